/*
 * Builds the host's working state in a fixed order. It opens the database (ODBC when a connection
 * string is given, else a file through the sample helper) and makes the application folder. It
 * then loads the component, creates System and then Options through the factory, and sets System's
 * properties. The other methods call the objects' invokable methods by name with direct
 * connections, so each call runs synchronously on the caller's thread.
 */
#include "HostSession.h"

#include "component/ComponentEntry.h"
#include "platform/component/ClassFactory.h"
#include "platform/component/ComponentRegistry.h"
#include "platform/db/OdbcConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/ui/MessageService.h"
#include "sample/SampleDatabase.h"
#include "sample/SampleLocation.h"

#include <QDir>
#include <QMetaObject>

namespace qensys::host {

using namespace Qt::StringLiterals;

namespace {

const QString source = u"qensys-host"_s;

// The factory's raw pointer is taken into a unique_ptr here; a null result becomes a ComError
// naming the ProgID.
std::unique_ptr<QObject> create(ClassFactory& factory, const char* progId) {
    std::unique_ptr<QObject> object(factory.createInstance(QString::fromLatin1(progId)));
    if (!object) {
        throw ComError(ErrorNumber::Application, u"组件不提供类 %1"_s.arg(QString::fromLatin1(progId)),
                       source);
    }
    return object;
}

} // namespace

QString HostSession::dataFolder() {
    return sample::demoDataFolder();
}

HostSession::HostSession(const HostCommandLine& commandLine)
    : m_loader(commandLine.registryFile.isEmpty() ? ComponentRegistry::defaultPath()
                                                  : commandLine.registryFile),
      m_appPath(sample::defaultAppFolder()) {
    // A non-empty ODBC string wins; otherwise databaseFile, possibly empty, goes to
    // sample::openDatabase. The label is the server's database name for ODBC but the connection's
    // location for a file.
    if (!commandLine.odbcConnection.isEmpty()) {
        m_connection = std::make_unique<OdbcConnection>(commandLine.odbcConnection);
        m_databaseLabel = m_connection->databaseName();
    } else {
        m_connection = sample::openDatabase(commandLine.databaseFile, commandLine.createSample);
        m_databaseLabel = m_connection->location();
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(m_appPath)) {
        throw ComError(ErrorNumber::Application, u"无法创建文件夹 %1"_s.arg(m_appPath), source);
    }

    // Loaded only after the database has opened and the folder exists, so those errors are raised
    // before any library is touched.
    ClassFactory& factory = m_loader.load();
    // System first: creating it resets the operator, language and folder.
    m_system = create(factory, SystemProgId);
    m_options = create(factory, OptionsProgId);
    // Connect receives a plain pointer; the session keeps ownership through m_connection.
    m_system->setProperty("Connect", QVariant::fromValue<QObject*>(m_connection.get()));
    m_system->setProperty("Operator", commandLine.operatorNo);
    m_system->setProperty("DBName", m_connection->databaseName());
    m_system->setProperty("AppPath", m_appPath);
    m_system->setProperty("SoftType", commandLine.softType);
    m_system->setProperty("Language", commandLine.language);
}

// Members are destroyed in reverse order of declaration, so Options and System go before the
// loader and the connection they were handed.
HostSession::~HostSession() = default;

void HostSession::readOptions() {
    try {
        // A ComError from ReadOptions becomes a critical box with description, source and number;
        // SysOptions is set either way.
        QMetaObject::invokeMethod(m_options.get(), "ReadOptions", Qt::DirectConnection);
    } catch (const ComError& error) {
        Messages::critical(
            u"读取系统选项失败:\n%1\n\n来源: %2\n错误号: %3"_s.arg(error.description(), error.source())
                .arg(error.number()),
            u"系统选项"_s);
    }
    m_system->setProperty("SysOptions", QVariant::fromValue<QObject*>(m_options.get()));
}

// If the invocation does not take place, the empty map is returned.
QVariantMap HostSession::protectionState() {
    QVariantMap state;
    QMetaObject::invokeMethod(m_system.get(), "ProtectionState", Qt::DirectConnection,
                              Q_RETURN_ARG(QVariantMap, state));
    return state;
}

void HostSession::showSystem(qint32 code) {
    QMetaObject::invokeMethod(m_system.get(), "ShowSystem", Qt::DirectConnection, Q_ARG(qint32, code));
}

} // namespace qensys::host
