#include "CliSession.h"

#include "platform/db/OdbcConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "sample/SampleDatabase.h"
#include "sample/SampleLocation.h"
#include "shell/HostContext.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qensys::cli {

CliSession::CliSession(SessionOptions options) : m_options(std::move(options)) {
    m_appPath =
        m_options.appFolder.isEmpty() ? sample::defaultAppFolder() : QDir(m_options.appFolder).absolutePath();
    if (!m_appPath.endsWith(u'/')) {
        m_appPath += u'/';
    }
}

CliSession::~CliSession() {
    if (m_connection) {
        HostContext::instance().Connect = nullptr;
    }
}

void CliSession::open() {
    if (m_connection) {
        return;
    }
    std::unique_ptr<Connection> connection;
    if (backend() == Connection::Backend::SqlServer) {
        connection = std::make_unique<OdbcConnection>(m_options.odbcConnection);
    } else {
        connection = sample::openDatabase(m_options.databaseFile, m_options.createSample);
    }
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
    return QFileInfo(m_options.databaseFile.isEmpty() ? sample::defaultDatabaseFile()
                                                      : m_options.databaseFile)
        .absoluteFilePath();
}

} // namespace qensys::cli
