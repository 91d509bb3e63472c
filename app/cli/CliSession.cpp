/*
 * Builds SessionOptions from the global options and opens the database lazily for a CliSession,
 * publishing it in the HostContext singleton. fromArguments settles where the ODBC connection
 * string comes from. open chooses ODBC when a string is present and otherwise the embedded sample
 * database, creates the application folder, fills the context and calls InitServices. The
 * destructor clears the context's connection before the owned connection is freed. backend and
 * location answer without opening anything.
 */
#include "CliSession.h"

#include "CliArguments.h"
#include "Terminal.h"
#include "platform/db/OdbcConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/os/OwnerOnlyFile.h"
#include "sample/SampleDatabase.h"
#include "sample/SampleLocation.h"
#include "shell/HostContext.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qensys::cli {

SessionOptions SessionOptions::fromArguments(const ParsedArguments& global) {
    // The operator defaults to "0001" only when --operator is absent.
    SessionOptions options{global.value(u"db"_s), global.value(u"odbc"_s), global.value(u"app-dir"_s),
                           global.isSet(u"operator"_s) ? global.value(u"operator"_s) : u"0001"_s,
                           global.isSet(u"create-sample"_s)};
    if (options.odbcConnection == u"-"_s) {
        options.odbcConnection = Terminal::readSecret(u"ODBC 连接字符串:"_s).trimmed();
        if (options.odbcConnection.isEmpty()) {
            throw UsageError(u"标准输入中没有 ODBC 连接字符串"_s);
        }
    } else if (global.isSet(u"odbc-file"_s)) {
        const QString file = global.value(u"odbc-file"_s);
        options.odbcConnection = QString::fromUtf8(OwnerOnlyFile::read(file, u"qensys"_s)).trimmed();
        if (options.odbcConnection.isEmpty()) {
            throw ComError(ErrorNumber::Application, u"%1 中没有 ODBC 连接字符串!"_s.arg(file), u"qensys"_s);
        }
    }
    return options;
}

CliSession::CliSession(SessionOptions options)
    : m_options(std::move(options)), m_appPath(appPathFor(m_options)) {}

QString CliSession::appPathFor(const SessionOptions& options) {
    QString path =
        options.appFolder.isEmpty() ? sample::defaultAppFolder() : QDir(options.appFolder).absolutePath();
    // The trailing slash lets settingsFile() append "Setting.ini" directly.
    if (!path.endsWith(u'/')) {
        path += u'/';
    }
    return path;
}

CliSession::~CliSession() {
    // The context is reset only when this session opened a connection and so set it.
    if (m_connection) {
        HostContext::instance().Connect = nullptr;
    }
}

void CliSession::open() {
    // A second call does nothing, so connection() can call open freely.
    if (m_connection) {
        return;
    }
    // The busy wait is set as the default before the connection is created.
    if (const std::optional<int> busyWait = ReadBusyWait(m_appPath)) {
        Connection::setDefaultBusyWait(*busyWait);
    }
    std::unique_ptr<Connection> connection;
    if (backend() == Connection::Backend::SqlServer) {
        connection = std::make_unique<OdbcConnection>(m_options.odbcConnection);
    } else {
        connection = sample::openDatabase(m_options.databaseFile, m_options.createSample);
    }
    // The folder is made after the connection opens but before it is kept. On failure the local
    // pointer frees the connection, m_connection stays null and a later open retries.
    if (!QDir().mkpath(m_appPath)) {
        throw ComError(ErrorNumber::Application, u"无法创建文件夹 %1"_s.arg(m_appPath), u"qensys"_s);
    }
    m_connection = std::move(connection);
    HostContext& context = HostContext::instance();
    context.Connect = m_connection.get();
    context.DBName = m_connection->databaseName();
    context.AppPath = m_appPath;
    context.Operator = m_options.operatorNo;
    context.Language = 1;
    // InitServices runs only after every context field above is set.
    InitServices();
}

Connection& CliSession::connection() {
    open();
    return *m_connection;
}

Connection::Backend CliSession::backend() const {
    return m_options.odbcConnection.isEmpty() ? Connection::Backend::Embedded
                                              : Connection::Backend::SqlServer;
}

QString CliSession::location() const {
    if (m_connection) {
        return m_connection->location();
    }
    if (backend() == Connection::Backend::SqlServer) {
        return m_options.odbcConnection;
    }
    // Without --db this is the sample's default file, made absolute.
    return QFileInfo(m_options.databaseFile.isEmpty() ? sample::defaultDatabaseFile()
                                                      : m_options.databaseFile)
        .absoluteFilePath();
}

} // namespace qensys::cli
