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

using namespace Qt::StringLiterals;

namespace qensys::cli {

CliSession::CliSession(const SessionOptions& options) {
    if (!options.odbcConnection.isEmpty()) {
        m_connection = std::make_unique<OdbcConnection>(options.odbcConnection);
    } else {
        m_connection = sample::openOrCreate(options.databaseFile.isEmpty() ? sample::defaultDatabaseFile()
                                                                           : options.databaseFile);
    }
    m_appPath = appPathFor(options);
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

QString CliSession::appPathFor(const SessionOptions& options) {
    QString path =
        options.appFolder.isEmpty() ? sample::defaultAppFolder() : QDir(options.appFolder).absolutePath();
    if (!path.endsWith(u'/')) {
        path += u'/';
    }
    return path;
}

SessionOptions SessionOptions::fromArguments(const ParsedArguments& global) {
    const int named = static_cast<int>(global.isSet(u"db"_s)) + static_cast<int>(global.isSet(u"odbc"_s)) +
                      static_cast<int>(global.isSet(u"odbc-file"_s));
    if (named > 1) {
        throw UsageError(u"--db、--odbc 和 --odbc-file 只能使用其中一个"_s);
    }
    SessionOptions options{global.value(u"db"_s), global.value(u"odbc"_s), global.value(u"app-dir"_s),
                           global.isSet(u"operator"_s) ? global.value(u"operator"_s) : u"0001"_s};
    if (options.odbcConnection == u"-"_s) {
        options.odbcConnection = Terminal::readSecret(u"ODBC 连接字符串:"_s).trimmed();
    } else if (global.isSet(u"odbc-file"_s)) {
        const QString file = global.value(u"odbc-file"_s);
        options.odbcConnection = QString::fromUtf8(OwnerOnlyFile::read(file, u"qensys"_s)).trimmed();
        if (options.odbcConnection.isEmpty()) {
            throw ComError(ErrorNumber::Application, u"%1 中没有 ODBC 连接字符串!"_s.arg(file), u"qensys"_s);
        }
    }
    if (global.isSet(u"odbc"_s) && options.odbcConnection.isEmpty()) {
        throw UsageError(u"--odbc 需要 ODBC 连接字符串"_s);
    }
    return options;
}

CliSession::~CliSession() {
    HostContext::instance().Connect = nullptr;
}

} // namespace qensys::cli
