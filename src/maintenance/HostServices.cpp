#include "maintenance/HostServices.h"

#include "platform/error/ComError.h"
#include "shell/HostContext.h"

namespace qensys {

namespace {
[[noreturn]] void raiseNotSet(const QString& what) {
    throw ComError(ErrorNumber::ObjectNotSet, QStringLiteral("Object variable not set: ") + what,
                   QStringLiteral("HostContext"));
}
} // namespace

Connection& hostConnection() {
    Connection* connection = HostContext::instance().connection();
    if (connection == nullptr) {
        raiseNotSet(QStringLiteral("Connect"));
    }
    return *connection;
}

TableTools& hostTableTools() {
    TableTools* tools = HostContext::instance().tableTools.get();
    if (tools == nullptr) {
        raiseNotSet(QStringLiteral("TableTools"));
    }
    return *tools;
}

} // namespace qensys
