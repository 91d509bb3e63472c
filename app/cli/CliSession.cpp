#include "CliSession.h"

#include "platform/db/OdbcConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "sample/SampleDatabase.h"
#include "sample/SampleLocation.h"
#include "shell/HostContext.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace qensys::cli {

CliSession::CliSession(const SessionOptions& options) {
    if (!options.odbcConnection.isEmpty()) {
        m_connection = std::make_unique<OdbcConnection>(options.odbcConnection);
    } else {
        m_connection = sample::openOrCreate(options.databaseFile.isEmpty() ? sample::defaultDatabaseFile()
                                                                           : options.databaseFile);
    }
    m_appPath =
        options.appFolder.isEmpty() ? sample::defaultAppFolder() : QDir(options.appFolder).absolutePath();
    if (!m_appPath.endsWith(u'/')) {
        m_appPath += u'/';
    }
    if (!QDir().mkpath(m_appPath)) {
        throw ComError(ErrorNumber::Application, u"无法创建文件夹 %1"_s.arg(m_appPath), u"qensys"_s);
    }
    HostContext& context = HostContext::instance();
    context.Connect = m_connection.get();
    context.DBName = m_connection->databaseName();
    context.AppPath = m_appPath;
    context.Operator = options.operatorNo;
    context.Language = 1;
    InitServices();
}

CliSession::~CliSession() {
    HostContext::instance().Connect = nullptr;
}

} // namespace qensys::cli
