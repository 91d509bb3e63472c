/*
 * Hands out the HostContext's connection and TableTools, raising ObjectNotSet with HostContext as
 * the source when either is absent, so a caller gets a reference and never a null pointer.
 */
#include "maintenance/HostServices.h"

#include "platform/error/ComError.h"
#include "shell/HostContext.h"

namespace qensys {

namespace {
// The description is a fixed prefix followed by the name of the missing service.
[[noreturn]] void raiseNotSet(const QString& what) {
    throw ComError(ErrorNumber::ObjectNotSet, QStringLiteral("未设置") + what, QStringLiteral("HostContext"));
}
} // namespace

Connection& hostConnection() {
    Connection* connection = HostContext::instance().connection();
    if (connection == nullptr) {
        raiseNotSet(QStringLiteral("数据库连接"));
    }
    return *connection;
}

TableTools& hostTableTools() {
    TableTools* tools = HostContext::instance().tableTools.get();
    if (tools == nullptr) {
        raiseNotSet(QStringLiteral("服务组件 TableTools"));
    }
    return *tools;
}

} // namespace qensys
