/*
 * Holds the shared host state in a function-local singleton and builds the service components from
 * it. InitServices first applies the busy wait from the settings file to the connection. It then
 * creates each service through the replaceable factory and configures it from the context, so the
 * host's values must be set before it runs. The require functions turn a missing connection or
 * service into an ObjectNotSet error.
 */
#include "shell/HostContext.h"

#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"

namespace qensys {

HostContext::HostContext() : m_factory(std::make_unique<ServiceFactory>()) {}

HostContext& HostContext::instance() {
    static HostContext context;
    return context;
}

void HostContext::setServiceFactory(std::unique_ptr<ServiceFactory> factory) {
    // A null factory falls back to a fresh default, so serviceFactory() never dereferences null.
    m_factory = factory ? std::move(factory) : std::make_unique<ServiceFactory>();
}

namespace {

[[noreturn]] void raiseNotSet(const QString& what) {
    throw ComError(ErrorNumber::ObjectNotSet, QStringLiteral("未设置") + what, QStringLiteral("HostContext"));
}

} // namespace

Connection& HostContext::requireConnection() const {
    // connection() casts Connect, so an object that is not a Connection also raises here.
    Connection* current = connection();
    if (current == nullptr) {
        raiseNotSet(QStringLiteral("数据库连接"));
    }
    return *current;
}

DataTools& HostContext::requireDataTools() const {
    if (!dataTools) {
        raiseNotSet(QStringLiteral("服务组件 DataTools"));
    }
    return *dataTools;
}

TableTools& HostContext::requireTableTools() const {
    if (!tableTools) {
        raiseNotSet(QStringLiteral("服务组件 TableTools"));
    }
    return *tableTools;
}

void HostContext::reset() {
    Connect.clear();
    ServerConnect.clear();
    Operator.clear();
    DBName.clear();
    Language = 0;
    SoftType = 0;
    AppPath.clear();
    SysOptions.clear();
    // The services go too, so the require functions raise until the next InitServices.
    dataTools.reset();
    tableTools.reset();
    auxTools.reset();
    setServiceFactory(nullptr);
}

void configureService(ServiceComponent& service) {
    const HostContext& context = HostContext::instance();
    service.SetConnection(context.connection());
    service.SetLanguage(context.Language);
    service.SetAppPath(context.AppPath);
    service.SetOperator(context.Operator);
}

namespace {

template <typename Service>
void replaceService(std::unique_ptr<Service>& slot, std::unique_ptr<Service> created, const char* name) {
    // A failed creation raises before the slot is touched, so the previous component stays in
    // place; components created earlier in the same InitServices call are already replaced.
    if (!created) {
        throw ComError(ErrorNumber::Application,
                       QStringLiteral("无法创建服务组件 %1").arg(QLatin1String(name)),
                       QStringLiteral("InitServices"));
    }
    slot = std::move(created);
    configureService(*slot);
}

} // namespace

namespace {

// Without a valid setting the connection keeps its own busy wait.
void applyBusyWait(const HostContext& context) {
    Connection* connection = context.connection();
    if (connection == nullptr) {
        return;
    }
    if (const std::optional<int> seconds = ReadBusyWait(context.AppPath)) {
        connection->setBusyWait(*seconds);
    }
}

} // namespace

std::optional<int> ReadBusyWait(const QString& appPath) {
    bool valid = false;
    const int seconds = CommonFuncs::ReadIni(QStringLiteral("BusyWait"), QStringLiteral("Database"),
                                             appPath + QStringLiteral("Setting.ini"))
                            .trimmed()
                            .toInt(&valid);
    // "30" gives 30 and "0" gives 0; an empty, non-numeric or negative value gives nothing.
    if (!valid || seconds < 0) {
        return std::nullopt;
    }
    return seconds;
}

void InitServices() {
    HostContext& context = HostContext::instance();
    applyBusyWait(context);
    ServiceFactory& factory = context.serviceFactory();
    replaceService(context.dataTools, factory.createDataTools(), "DataTools");
    replaceService(context.tableTools, factory.createTableTools(), "TableTools");
    replaceService(context.auxTools, factory.createAuxTools(), "AuxTools");
}

} // namespace qensys
