#pragma once

#include <QString>

namespace qensys {

// The key the user table's passwords are enciphered with: the "CipherKey" entry of section
// "Password" in Setting.ini of the application folder, "MarbleWick" when there is none. Every
// program that reads or writes those passwords must use the same key.
QString PasswordCipherKey();

// The operator's password, deciphered from the user table ([Right]).
QString OperatorPassword(const QString& operatorNo);

// Stores the password enciphered in the operator's row of the user table only. Both values go
// as statement parameters, so any character works and no password shows in a statement trace.
void SetOperatorPassword(const QString& operatorNo, const QString& password);

} // namespace qensys
