#pragma once

#include "platform/db/Connection.h"
#include "shell/ServiceFactory.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace qensys {

// The one process-wide state of the component, shared by every System and Options object and
// every dialog. The connection and the options object are the host's: held, never owned.
class HostContext {
public:
    static HostContext& instance();

    QPointer<QObject> Connect;
    QPointer<QObject> ServerConnect;
    QString Operator;
    QString DBName;
    qint16 Language = 0;
    qint32 SoftType = 0;
    QString AppPath;
    QPointer<QObject> SysOptions;

    std::unique_ptr<DataTools> dataTools;
    std::unique_ptr<TableTools> tableTools;
    std::unique_ptr<AuxTools> auxTools;

    // The connection, if Connect holds one.
    Connection* connection() const { return qobject_cast<Connection*>(Connect.data()); }

    // What a dialog or the options need from the host; raise ObjectNotSet when it was not handed
    // over (no connection, or no ShowSystem/ReadOptions yet to create the services).
    Connection& requireConnection() const;
    DataTools& requireDataTools() const;
    TableTools& requireTableTools() const;

    ServiceFactory& serviceFactory() { return *m_factory; }
    void setServiceFactory(std::unique_ptr<ServiceFactory> factory); // nullptr: the default one

    // Back to the values the component has when it is loaded (tests).
    void reset();

private:
    HostContext();
    std::unique_ptr<ServiceFactory> m_factory;
};

// Hands a freshly created service component the context, through the four setters in their
// fixed order: SetConnection, SetLanguage, SetAppPath, SetOperator.
void configureService(ServiceComponent& service);

// Creates DataTools, TableTools and AuxTools anew and hands each the context, replacing the
// previous ones, and gives the connection the busy wait of the settings file. Raises when a
// component cannot be created.
void InitServices();

// "BusyWait" of section "Database" in the settings file in appPath: the seconds a statement waits
// for another program that holds the database locked; nothing when it holds no valid value.
std::optional<int> ReadBusyWait(const QString& appPath);

} // namespace qensys
