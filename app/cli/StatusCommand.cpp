/*
 * Implements the status command, which reports how well the current database is protected. A
 * ProtectionStatus is computed from the session's location and the database's identity. Its JSON
 * members are copied into the output, and its sentence becomes the printed line. The status level
 * becomes the process exit code, so a monitoring program can read it.
 */
#include "CliSession.h"
#include "Commands.h"
#include "Output.h"
#include "maintenance/backup/DatabaseIdentity.h"
#include "maintenance/backup/ProtectionStatus.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace qensys::cli {

namespace {

// A monitoring check reads the exit code and the first line: a database that cannot be opened
// is a status that cannot be told, not a failed command.
void status(CommandContext& context) {
    const QDateTime now = QDateTime::currentDateTime();
    // Any ComError raised while connecting or reading the database becomes an unknown status
    // carrying the error's description, instead of escaping as a failed command.
    const ProtectionStatus result = [&] {
        try {
            Connection& connection = context.session.connection();
            const DatabaseIdentity database = DatabaseIdentity::of(connection, HostContext::instance().DBName,
                                                                   DatabaseIdentity::Use::ReadOnly);
            return ProtectionStatus::of(context.session.appPath(), context.session.backend(),
                                        context.session.location(), database, now);
        } catch (const ComError& error) {
            return ProtectionStatus::unknown(error.description());
        }
    }();
    const QJsonObject json = result.toJson();
    // Every member of the status's JSON is copied unchanged into the command's JSON object.
    for (auto it = json.begin(); it != json.end(); ++it) {
        context.output.set(it.key(), it.value());
    }
    context.output.line(result.sentence());
    // The level's numeric value becomes the exit code. Going by the command's help text, this is 0
    // to 3 for normal, warning, severe and unknown.
    context.exitCode = static_cast<int>(result.level());
}

} // namespace

QList<Command> statusCommands() {
    return {
        {{u"status"_s,
          {},
          u"显示此数据库的保护状态:正常、警告、严重或未知及其原因;退出码 0、1、2、3 与之对应,供监控程序读取。"_s,
          {},
          0,
          0},
         status,
         false,
         {},
         3,
         3},
    };
}

} // namespace qensys::cli
