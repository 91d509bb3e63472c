#include "tools/OperatorPassword.h"

#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"
#include "platform/services/DataTools.h"
#include "shell/HostContext.h"

namespace qensys {

namespace {

[[noreturn]] void raiseNotSet() {
    throw ComError(ErrorNumber::ObjectNotSet, QStringLiteral("对象变量或 With 块变量未设置"),
                   QStringLiteral("QenSystemForTrel63"));
}

} // namespace

QString PasswordCipherKey() {
    const QString key = CommonFuncs::ReadIni(QStringLiteral("CipherKey"), QStringLiteral("Password"),
                                             HostContext::instance().AppPath + QStringLiteral("Setting.ini"));
    return key.isEmpty() ? QStringLiteral("MarbleWick") : key;
}

QString OperatorPassword(const QString& operatorNo) {
    DataTools* dataTools = HostContext::instance().dataTools.get();
    if (dataTools == nullptr) {
        raiseNotSet();
    }
    const QString stored =
        dataTools->LookupField(QStringLiteral("UserNo"), operatorNo, QStringLiteral("Password"), QString());
    return CommonFuncs::CipherText(stored, PasswordCipherKey());
}

void SetOperatorPassword(const QString& operatorNo, const QString& password) {
    Connection* connection = HostContext::instance().connection();
    if (connection == nullptr) {
        raiseNotSet();
    }
    connection->execute(QStringLiteral("UPDATE [Right] SET [Password] = ? WHERE UserNo = ?"),
                        {CommonFuncs::CipherText(password, PasswordCipherKey()), operatorNo});
}

} // namespace qensys
