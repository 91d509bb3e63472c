#pragma once

#include <QString>

namespace qensys {

// The key the user table's passwords are enciphered with: the "CipherKey" entry of section
// "Password" in Setting.ini of the application folder, "MarbleWick" when there is none. Every
// program that reads or writes those passwords must use the same key.
QString PasswordCipherKey();

// The operator's password, deciphered from the user table ([Right]).
QString OperatorPassword(const QString& operatorNo);

// Raises, saying so, when the user table has no row for the operator.
void RequireOperator(const QString& operatorNo);

// Whether the cipher hides every character of password: it enciphers printable ASCII only (blank
// to "~") and would leave any other character as typed.
bool IsCipherablePassword(const QString& password);

// What the user is told of a new password with other characters.
QString PasswordCharactersMessage();

// Stores the password enciphered in the operator's row of the user table only; refuses (with
// PasswordCharactersMessage) a password that would not be wholly enciphered. Both values go as
// statement parameters, so no password shows in a statement trace.
void SetOperatorPassword(const QString& operatorNo, const QString& password);

} // namespace qensys
