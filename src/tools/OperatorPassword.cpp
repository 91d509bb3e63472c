/*
 * Reads and writes operators' passwords in the [Right] table through CommonFuncs::CipherText,
 * which is called on the stored text to read it and on the typed text to store it, with the key
 * from PasswordCipherKey. SetOperatorPassword checks the characters, then that the operator's row
 * exists, before it updates.
 */
#include "tools/OperatorPassword.h"

#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"
#include "platform/services/DataTools.h"
#include "shell/HostContext.h"

#include <algorithm>

namespace qensys {

QString PasswordCipherKey() {
    const QString key = CommonFuncs::ReadIni(QStringLiteral("CipherKey"), QStringLiteral("Password"),
                                             HostContext::instance().AppPath + QStringLiteral("Setting.ini"));
    // An empty or absent entry falls back to the fixed default key.
    return key.isEmpty() ? QStringLiteral("MarbleWick") : key;
}

QString OperatorPassword(const QString& operatorNo) {
    const QString stored = HostContext::instance().requireDataTools().LookupField(
        QStringLiteral("UserNo"), operatorNo, QStringLiteral("Password"), QString());
    return CommonFuncs::CipherText(stored, PasswordCipherKey());
}

void RequireOperator(const QString& operatorNo) {
    Recordset users = HostContext::instance().requireConnection().execute(
        QStringLiteral("SELECT COUNT(*) AS [Users] FROM [Right] WHERE UserNo = ?"), {operatorNo});
    // COUNT(*) always returns one row; only a count of exactly zero refuses.
    if (users.text(QStringLiteral("Users")) == QStringLiteral("0")) {
        throw ComError(ErrorNumber::Application, QStringLiteral("用户 %1 不存在,密码未修改").arg(operatorNo),
                       QStringLiteral("SetOperatorPassword"));
    }
}

bool IsCipherablePassword(const QString& password) {
    // An empty password passes. Each character must lie between blank (0x20) and tilde (0x7E), so
    // "é" or a tab fails.
    return std::all_of(password.cbegin(), password.cend(), [](QChar c) { return c >= u' ' && c <= u'~'; });
}

QString PasswordCharactersMessage() {
    return QStringLiteral("新密码只能使用英文字母、数字、空格和键盘上的英文符号,请重新输入!");
}

void SetOperatorPassword(const QString& operatorNo, const QString& password) {
    if (!IsCipherablePassword(password)) {
        throw ComError(ErrorNumber::Application, PasswordCharactersMessage(),
                       QStringLiteral("SetOperatorPassword"));
    }
    // Without a user row the update would change nothing and the dialog would still report
    // success: refuse instead, so the operator is not told of a password that does not exist.
    RequireOperator(operatorNo);
    HostContext::instance().requireConnection().execute(
        QStringLiteral("UPDATE [Right] SET [Password] = ? WHERE UserNo = ?"),
        {CommonFuncs::CipherText(password, PasswordCipherKey()), operatorNo});
}

} // namespace qensys
