/*
 * Decides whether the scheduled backup runs from an operating-system daily timer instead of a
 * server agent, and installs that timer through ScheduledBackup.
 */
#include "maintenance/schedule/AgentlessSchedule.h"

#include "maintenance/schedule/ScheduledBackup.h"
#include "platform/db/Connection.h"
#include "platform/os/OsServices.h"
#include "platform/ui/MessageService.h"

using namespace Qt::StringLiterals;

namespace qensys::AgentlessSchedule {

namespace {
constexpr int ExpressEdition = 4;
}

bool serverHasNoAgent(Connection& connection) {
    const Recordset edition =
        connection.execute(u"SELECT SERVERPROPERTY('EngineEdition') AS EngineEdition"_s);
    // An empty result, or any edition value other than ExpressEdition, counts as having an agent.
    return !edition.eof() && edition.text(u"EngineEdition"_s).trimmed() == QString::number(ExpressEdition);
}

bool chosen(Connection& connection) {
    switch (connection.backend()) {
    case Connection::Backend::Embedded:
        return true;
    case Connection::Backend::SqlServer:
        // The && short-circuits, so the user is only asked on an edition without the agent;
        // declining returns false.
        return serverHasNoAgent(connection) &&
               Messages::ask(u"此 SQL Server 版本没有 SQL Server 代理,定时备份作业安装后不会运行。\n"
                             "是否改用本机的操作系统定时器执行定时备份?"_s,
                             u"询问?"_s);
    default:
        return false;
    }
}

void install(Connection& connection, const BackupSettings& settings, const QString& appPath) {
    ScheduledBackup(appPath, connection.backend(), connection.location(), OsServices::dailyTimer())
        .install(settings, QDate::currentDate(), ScheduledBackup::program());
}

} // namespace qensys::AgentlessSchedule
