/*
 * Hands service components their database connection; when none was set, or the QPointer has since
 * cleared it, it raises an ObjectNotSet ComError.
 */
#include "platform/services/ServiceComponent.h"

#include "platform/db/Connection.h"
#include "platform/error/ComError.h"

namespace qensys {

Connection& ServiceComponent::requireConnection() const {
    if (m_connection.isNull()) {
        throw ComError(ErrorNumber::ObjectNotSet, QStringLiteral("未设置数据库连接"),
                       QStringLiteral("HostServices"));
    }
    return *m_connection;
}

} // namespace qensys
