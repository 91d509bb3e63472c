/*
 * Implements the drill and schedule commands: show, install, copy-to, remove and run. Each one
 * builds a ScheduledBackup from the session's app path, backend, location and the operating
 * system's daily timer. Results go both into lines for a person and into members of the JSON
 * object. install first stores any retention options in the settings file, then loads the backup
 * settings from that file. If no agent is used, it installs an OS timer; otherwise it writes an
 * SQL Server agent job. run is called by the timer and hands callbacks to ScheduledBackup for the
 * backup, the copy check and the drills. chooseScheduledDatabase lets run's --task choose the
 * database.
 */
#include "CliSession.h"
#include "Commands.h"
#include "DatabaseBackup.h"
#include "Output.h"
#include "maintenance/schedule/AgentlessSchedule.h"
#include "maintenance/schedule/BackupJobScript.h"
#include "maintenance/schedule/BackupSchedule.h"
#include "maintenance/schedule/CopyDestination.h"
#include "maintenance/schedule/ScheduledBackup.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/error/ComError.h"
#include "platform/os/OsServices.h"
#include "platform/services/CommonFuncs.h"
#include "shell/HostContext.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <array>

using namespace Qt::StringLiterals;

namespace qensys::cli {

namespace {

// The number of upcoming run times listed by describe.
constexpr int RunsShown = 5;

// Found by where the database is, without opening it: a database that has gone keeps its schedule.
ScheduledBackup scheduledBackup(CommandContext& context) {
    return {context.session.appPath(), context.session.backend(), context.session.location(),
            OsServices::dailyTimer()};
}

QString timeText(const QDateTime& moment) {
    return moment.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// The sentence and the next runs of a schedule installed on installedOn.
void describe(CommandContext& context, const BackupSettings& settings, const QDate& installedOn) {
    const BackupSchedule schedule(settings, installedOn);
    context.output.set(u"summary"_s, schedule.summary());
    context.output.set(u"file"_s, settings.BackupFile.trimmed());
    context.output.line(schedule.summary());
    context.output.line(u"备份文件: "_s + settings.BackupFile.trimmed());
    QJsonArray runs;
    // The JSON always gets the next runs. The printed lines only show them for a valid schedule.
    for (const QDateTime& run : schedule.nextRuns(QDateTime::currentDateTime(), RunsShown)) {
        runs.append(timeText(run));
    }
    context.output.set(u"nextRuns"_s, runs);
    if (schedule.valid()) {
        context.output.line(runs.isEmpty() ? u"之后没有执行时间。"_s : u"接下来的执行时间:"_s);
        for (const QJsonValue run : runs) {
            context.output.line(u"    "_s + run.toString());
        }
    }
}

void show(CommandContext& context) {
    const ScheduledBackup backup = scheduledBackup(context);
    // When nothing is installed, the JSON holds only installed=false, and show returns before
    // retention, log or timer details.
    const std::optional<ScheduledBackup::Installed> installed = backup.installed();
    context.output.set(u"installed"_s, installed.has_value());
    if (!installed) {
        context.output.line(u"此数据库没有安装定时备份。"_s);
        return;
    }
    describe(context, installed->settings, installed->installedOn);
    const BackupRetention retention = backup.retention();
    context.output.set(u"keep"_s, retention.keep);
    context.output.set(u"keepDaily"_s, retention.daily);
    context.output.set(u"keepWeekly"_s, retention.weekly);
    context.output.set(u"keepMonthly"_s, retention.monthly);
    context.output.set(u"log"_s, backup.logPath());
    // An installed schedule that has no timer entry is reported with an empty timer string.
    context.output.set(u"timer"_s, installed->entry.value_or(QString()));
    context.output.line(u"%1;日志: %2"_s.arg(retention.sentence(), backup.logPath()));
    QJsonArray copies;
    for (const CopyDestination& destination : backup.destinations()) {
        copies.append(destination.text);
        context.output.line(u"异地备份: "_s + destination.text);
    }
    context.output.set(u"copyTo"_s, copies);
    // If the timer holds the entry, its kind and the entry are printed. If not, the user is told
    // to install again.
    context.output.line(installed->entry
                            ? u"%1:\n%2"_s.arg(OsServices::dailyTimer().kind(), *installed->entry)
                            : u"%1 中没有此定时备份,请重新安装。"_s.arg(OsServices::dailyTimer().kind()));
    if (const QString inactive = OsServices::dailyTimer().inactiveReason(); !inactive.isEmpty()) {
        context.output.set(u"inactive"_s, inactive);
        context.output.line(inactive);
    }
}

// Maps a command-line retention option to its key in the ScheduledBackup section and gives the
// smallest value it may take.
struct RetentionOption {
    const char16_t* option;
    const char16_t* key;
    int least;
};
// keep must be at least 1. The daily, weekly and monthly options may be 0.
constexpr std::array<RetentionOption, 4> RetentionOptions{{
    {u"keep", u"Keep", 1},
    {u"keep-daily", u"KeepDaily", 0},
    {u"keep-weekly", u"KeepWeekly", 0},
    {u"keep-monthly", u"KeepMonthly", 0},
}};

// The retention given on the command line goes into Setting.ini, from where the install takes it.
void storeRetention(CommandContext& context) {
    QList<std::pair<QString, QString>> values;
    for (const RetentionOption& option : RetentionOptions) {
        const QString name = QString::fromUtf16(option.option);
        // An option that is not given leaves the value already in the settings file as it is.
        if (!context.arguments.isSet(name)) {
            continue;
        }
        bool ok = false;
        // The value is trimmed and must parse whole. For example, "--keep 0" or "--keep-daily -1"
        // is below its minimum and raises UsageError.
        const int value = context.arguments.value(name).trimmed().toInt(&ok);
        if (!ok || value < option.least) {
            throw UsageError(u"--%1 的值必须是不小于 %2 的整数"_s.arg(name).arg(option.least));
        }
        values.append({QString::fromUtf16(option.key), QString::number(value)});
    }
    // The file is written only when at least one option was given. All given values are written in
    // one call.
    if (!values.isEmpty() &&
        !CommonFuncs::WriteIni(values, u"ScheduledBackup"_s, context.session.settingsFile())) {
        throw ComError(ErrorNumber::Application,
                       u"无法写入设置文件: %1"_s.arg(context.session.settingsFile()), u"schedule install"_s);
    }
}

// No backup is taken here: the output says what was installed and when it first runs.
void install(CommandContext& context) {
    // Retention is stored first, so it is kept even when the checks below refuse the install.
    storeRetention(context);
    const QDateTime now = QDateTime::currentDateTime();
    // Defaults based on the current time are overwritten by whatever the settings file holds.
    BackupSettings settings = BackupSettings::defaults(now);
    settings.load(context.session.settingsFile());
    if (settings.BackupFile.trimmed().isEmpty()) {
        throw ComError(ErrorNumber::Application, u"请选择备份的文件名!"_s, u"schedule install"_s);
    }
    const BackupSchedule schedule(settings, now.date());
    // noRunAfter is non-empty when the schedule never runs again after now. Refusing in that case
    // also ensures that nextRuns(now, 1) below has a first element.
    if (const QString never = schedule.noRunAfter(now); !never.isEmpty()) {
        throw ComError(ErrorNumber::Application, never, u"schedule install"_s);
    }
    Connection& connection = context.session.connection();
    QString timer;
    QString retention;
    // The agentless path installs an OS timer and also yields a retention sentence. The agent path
    // writes the job script inside a transaction, so the retention line is printed only for the OS
    // timer.
    if (AgentlessSchedule::chosen(connection)) {
        ScheduledBackup backup = scheduledBackup(context);
        backup.install(settings, now.date(), QCoreApplication::applicationFilePath());
        timer = OsServices::dailyTimer().kind();
        retention = backup.retention().sentence();
    } else {
        Transaction transaction(connection);
        BackupJobScript::WriteScript(connection, settings, HostContext::instance().Operator,
                                     HostContext::instance().DBName);
        transaction.commit();
        timer = u"SQL Server 代理作业"_s;
    }
    const QString firstRun = timeText(schedule.nextRuns(now, 1).constFirst());
    context.output.set(u"timer"_s, timer);
    context.output.set(u"firstRun"_s, firstRun);
    context.output.line(u"定时备份已安装(%1),第一次执行: %2"_s.arg(timer, firstRun));
    describe(context, settings, now.date());
    if (!retention.isEmpty()) {
        context.output.set(u"retention"_s, retention);
        context.output.line(retention);
    }
}

void remove(CommandContext& context) {
    // remove returns false when no schedule was installed, and both cases are reported.
    const bool removed = scheduledBackup(context).remove();
    context.output.set(u"removed"_s, removed);
    context.output.line(removed ? u"定时备份已删除。"_s : u"此数据库没有安装定时备份。"_s);
}

// What a schedule installed from now on copies to; no destination given: none. An installed
// schedule keeps what it was installed with.
void copyTo(CommandContext& context) {
    QStringList destinations;
    for (const QString& given : context.arguments.positional()) {
        // Destinations are stored joined with ';' at the end, so a semicolon inside one would
        // split it in two.
        if (given.contains(u';')) {
            throw ComError(ErrorNumber::Application, u"异地备份位置 %1 含有分号,无法保存"_s.arg(given),
                           u"schedule copy-to"_s);
        }
        // What is stored is the text that CopyDestination::parse gives back for the trimmed
        // argument.
        destinations.append(CopyDestination::parse(given.trimmed()).text);
    }
    // With no arguments an empty string is stored, which stops copying.
    if (!CopyDestination::storeSetting(destinations.join(u';'), context.session.settingsFile())) {
        throw ComError(ErrorNumber::Application, u"无法写入设置文件: "_s + context.session.settingsFile(),
                       u"schedule copy-to"_s);
    }
    context.output.set(u"copyTo"_s, QJsonArray::fromStringList(destinations));
    for (const QString& destination : destinations) {
        context.output.line(u"异地备份: "_s + destination);
    }
    if (destinations.isEmpty()) {
        context.output.line(u"定时备份不再复制到其他位置。"_s);
    }
    context.output.line(u"重新安装定时备份(qensys schedule install)后生效。"_s);
}

// The timer's run names its schedule; the database is the one in the schedule's file.
void chooseScheduledDatabase(const ParsedArguments& arguments, SessionOptions& options) {
    // Without --task, the options stay as the user gave them.
    if (!arguments.isSet(u"task"_s)) {
        return;
    }
    // --task already chooses the database, so combining it with any other database choice is a
    // usage error.
    if (!options.databaseFile.isEmpty() || !options.odbcConnection.isEmpty() || options.createSample) {
        throw UsageError(u"--task 不能与 --db、--odbc、--odbc-file 或 --create-sample 同时使用"_s);
    }
    const ScheduledBackup::Database database =
        ScheduledBackup::scheduledDatabase(CliSession::appPathFor(options), arguments.value(u"task"_s));
    (database.backend == Connection::Backend::SqlServer ? options.odbcConnection : options.databaseFile) =
        database.location;
}

// Says how the drill went, as a line and as the JSON object returned.
QJsonObject report(CommandContext& context, const BackupDrill::Outcome& outcome) {
    context.output.line(outcome.ok ? u"恢复演练成功: "_s + outcome.file
                                   : u"恢复演练失败: %1: %2"_s.arg(outcome.file, outcome.reason));
    return {{u"file"_s, outcome.file},
            {u"ok"_s, outcome.ok},
            {u"reason"_s, outcome.reason},
            {u"when"_s, timeText(outcome.when)}};
}

void drill(CommandContext& context) {
    // The optional FILE argument. If it is missing, the last backup recorded for the current
    // database is drilled.
    QString file = context.arguments.positional().value(0).trimmed();
    if (file.isEmpty()) {
        file = BackupRecord::load(context.session.settingsFile(), HostContext::instance().DBName).file;
    }
    if (file.isEmpty()) {
        throw ComError(ErrorNumber::Application, u"此数据库还没有备份,请给出要演练的备份文件!"_s, u"drill"_s);
    }
    DatabaseBackup backups(context.session, !context.output.json());
    QJsonArray drills;
    // Without a file named, the newest backup and in turn its copy at each folder destination.
    const BackupDrill::Outcome all = scheduledBackup(context).drillAll(
        file,
        [&](const QString& drilled, const QString& original) {
            // Each drill is reported as soon as it ends and collected into drills.
            BackupDrill::Outcome outcome = backups.drill(drilled, original);
            drills.append(report(context, outcome));
            return outcome;
        },
        context.arguments.positional().isEmpty());
    // The drills are placed in the output before a failure is raised, so the JSON lists each one
    // that ran.
    context.output.set(u"drills"_s, drills);
    if (!all.ok) {
        throw ComError(ErrorNumber::Application, u"恢复演练失败: "_s + all.reason, u"drill"_s);
    }
}

void run(CommandContext& context) {
    const QDateTime now = QDateTime::currentDateTime();
    QString written;
    QJsonArray drills;
    // The database is opened only for the backup, so that a database that is missing or cannot
    // be read is a failed run in the log, which then deletes none of the kept files.
    const ScheduledBackup::RunResult result = scheduledBackup(context).run(
        now,
        [&](const QString& file) {
            // The file is recorded before the database is opened. This lets a later failure still
            // know which file was meant.
            written = file;
            context.session.open();
            DatabaseBackup backups(context.session, false);
            // Nobody is there to answer: another database's backup on the server is never replaced.
            if (const BackupTarget target = backups.prepare(file); target.needsConsent()) {
                // needsConsent cannot be answered by a timer run, so the backup is refused with
                // the target's own explanation.
                throw ComError(ErrorNumber::Application, target.refusal(), u"schedule run"_s);
            }
            backups.backUp(file, BackupRecord::Kind::Scheduled);
        },
        [&](const QString& copy) {
            // A copy in a folder gets the check its backup got.
            return BackupService(context.session.connection(), HostContext::instance().DBName)
                .verify(copy)
                .reason;
        },
        [&](const QString& file, const QString& original) {
            // The JSON's drills member is updated after each drill.
            BackupDrill::Outcome outcome = DatabaseBackup(context.session, false).drill(file, original);
            drills.append(report(context, outcome));
            context.output.set(u"drills"_s, drills);
            return outcome;
        });
    // Any result other than Done is reported as a day without a scheduled run.
    const bool ran = result == ScheduledBackup::RunResult::Done;
    context.output.set(u"ran"_s, ran);
    if (ran) {
        context.output.set(u"file"_s, written);
        context.output.line(u"备份成功!"_s);
        context.output.line(written);
    } else {
        context.output.line(u"今天不是定时备份的执行日。"_s);
    }
}

} // namespace

// Only schedule run carries chooseScheduledDatabase, so --task changes the session options for
// that command alone.
QList<Command> scheduleCommands() {
    return {
        {{u"drill"_s,
          u"[FILE]"_s,
          u"恢复演练:把备份(默认最近一次的备份,以及它在各文件夹目的地的副本)恢复到临时数据库,"
          u"完整检查并核对各表行数,"
          u"然后删除临时数据库;结果写入日志。"_s,
          {},
          0,
          1},
         drill},
        {{u"schedule show"_s, {}, u"显示此数据库的定时备份:执行计划、接下来的执行时间和定时器。"_s, {}, 0, 0},
         show,
         false},
        {{u"schedule install"_s,
          {},
          u"按备份对话框中保存的设置安装定时备份;嵌入式数据库和没有代理的服务器使用操作系统定时器。"_s,
          {yesOption(u"服务器没有代理时直接改用操作系统定时器"_s),
           {u"keep"_s, u"N"_s, u"保留最近的 N 个备份文件(存入 Setting.ini)"_s},
           {u"keep-daily"_s, u"N"_s, u"另外保留最近 N 个有备份的日子各自最新的一个;0 不按天保留"_s},
           {u"keep-weekly"_s, u"N"_s, u"另外保留最近 N 个有备份的星期(ISO 周)各自最新的一个"_s},
           {u"keep-monthly"_s, u"N"_s, u"另外保留最近 N 个有备份的月份各自最新的一个"_s}},
          0,
          0},
         install},
        {{u"schedule copy-to"_s,
          u"[DESTINATION...]"_s,
          u"设置定时备份的异地备份位置(文件夹或 sftp://用户@主机[:端口]/路径),重新安装后生效;不给位置则不再复制。"_s,
          {},
          0,
          100},
         copyTo,
         false},
        {{u"schedule remove"_s, {}, u"删除此数据库的定时备份。"_s, {}, 0, 0}, remove, false},
        {{u"schedule run"_s,
          {},
          u"定时器每天调用:今天是执行日时备份到带日期时间的新文件,按保留规则删除旧的,再复制到异地备份位置。"_s,
          {{u"task"_s, u"NAME"_s, u"定时器安装的定时备份:数据库连接从其设置文件读取,代替 --db 和 --odbc"_s}},
          0,
          0},
         run,
         false,
         chooseScheduledDatabase},
    };
}

} // namespace qensys::cli
