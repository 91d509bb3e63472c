/*
 * Builds the SQL that installs a server agent job for the scheduled backup, and sends it on a
 * connection. schedulePieces turns the dialog settings into the argument texts for
 * sp_add_jobschedule. procedureText places them, together with the statement from
 * BackupStatement::build, in a CREATE PROCEDURE text. That procedure drops a local job of the same
 * name, then adds the job, its step, its schedule and its target server in one transaction,
 * rolling back on the first failure. commands puts a drop of any existing procedure before that
 * text and an EXECUTE after it, and WriteScript sends them in that order.
 */
#include "maintenance/schedule/BackupJobScript.h"

#include "maintenance/backup/BackupStatement.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "shell/MdlCommon.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace qensys::BackupJobScript {

namespace {

// Indexed by box position, Monday first: position 0 (Monday) is 2 and position 6 (Sunday) is 1.
// Every value is a distinct bit, so a sum of them keeps each day apart.
constexpr std::array<int, 7> WeekdayBits{2, 4, 8, 16, 32, 64, 1};
// One code per occurrence position, first through last, each a distinct bit; position 4 gives 16.
constexpr std::array<int, 5> OccurrenceCodes{1, 2, 4, 8, 16};
// The same Monday-first order as WeekdayBits, but as day numbers rather than bits.
constexpr std::array<int, 7> WeekdayCodes{2, 3, 4, 5, 6, 7, 1};

// The interval texts go into the script as typed, so only whole numbers are let through.
const QString& wholeNumber(const QString& text, const QString& what) {
    // Static, so the pattern is compiled once. Surrounding spaces and one sign pass: " -3 "
    // matches, while "2.5" and the empty text do not. The text is returned as typed, spaces
    // included.
    static const QRegularExpression number(u"^\\s*[+-]?\\d+\\s*$"_s);
    if (!number.match(text).hasMatch()) {
        throw ComError(ErrorNumber::Application, u"%1必须是整数: \"%2\""_s.arg(what, text), u"WriteScript"_s);
    }
    return text;
}

QString yyyymmdd(const QDate& date) {
    // For example, 2027-01-21 gives "20270121".
    return date.toString(u"yyyyMMdd"_s);
}

} // namespace

// Mon, Wed and Fri ticked give 2 + 8 + 32 = 42. A day is only added when its box is ticked, so no
// bit is counted twice.
int weekdaySum(const std::array<bool, 7>& days) {
    int sum = 0;
    for (std::size_t day = 0; day < days.size(); ++day) {
        if (days.at(day)) {
            sum += WeekdayBits.at(day);
        }
    }
    return sum;
}

// .at throws std::out_of_range for a position outside 0..4, rather than reading past the table.
int occurrenceCode(int position) {
    return OccurrenceCodes.at(static_cast<std::size_t>(position));
}

int weekdayCode(int position) {
    return WeekdayCodes.at(static_cast<std::size_t>(position));
}

// The start date, start time and end date are built the same way for every kind; the other four
// pieces depend on BackupType. Any interval text that is not a whole number throws from
// wholeNumber before the pieces are returned.
SchedulePieces schedulePieces(const BackupSettings& settings) {
    SchedulePieces pieces;
    pieces.startDate = u"@active_start_date = "_s + yyyymmdd(settings.StartDate);
    // A StartTime of 02:30:00 gives "023000".
    pieces.startTime = u"@active_start_time = "_s + settings.StartTime.toString(u"HHmmss"_s);
    pieces.endDate = settings.EndDateEnabled ? u"@active_end_date = "_s + yyyymmdd(settings.EndDate)
                                             : u"@active_end_date =99991231"_s;
    switch (settings.BackupType) {
    case BackupSettings::Weekly:
        pieces.frequencyType = u"@freq_type=8"_s;
        pieces.interval = u"@freq_interval="_s + QString::number(weekdaySum(settings.WeekDays));
        pieces.relativeInterval = u"@freq_relative_interval=0"_s;
        pieces.recurrence = u"@freq_recurrence_factor="_s + wholeNumber(settings.WeeklyEvery, u"每几星期"_s);
        break;
    case BackupSettings::Monthly:
        // MonthMode 0 schedules by day number; any other value schedules by the n-th weekday.
        if (settings.MonthMode == 0) {
            pieces.frequencyType = u"@freq_type=16"_s;
            pieces.interval = u"@freq_interval="_s + wholeNumber(settings.DaySN, u"每月的第几天"_s);
            pieces.relativeInterval = u"@freq_relative_interval=1"_s;
            pieces.recurrence = u"@freq_recurrence_factor="_s + wholeNumber(settings.Months1, u"每几月"_s);
        } else {
            pieces.frequencyType = u"@freq_type=32"_s;
            // weekdayCode and occurrenceCode use .at, so a position outside their tables throws
            // here.
            pieces.interval = u"@freq_interval="_s + QString::number(weekdayCode(settings.Week));
            pieces.relativeInterval =
                u"@freq_relative_interval="_s + QString::number(occurrenceCode(settings.WeekSN));
            pieces.recurrence = u"@freq_recurrence_factor="_s + wholeNumber(settings.Months2, u"每几月"_s);
        }
        break;
    // Any BackupType other than Weekly or Monthly ends here and is scheduled daily.
    default:
        pieces.frequencyType = u"@freq_type=4"_s;
        pieces.interval = u"@freq_interval="_s + wholeNumber(settings.DailyEvery, u"每几天"_s);
        pieces.relativeInterval = u"@freq_relative_interval=0"_s;
        pieces.recurrence = u"@freq_recurrence_factor = 0"_s;
        break;
    }
    return pieces;
}

QString procedureText(const BackupSettings& settings, const QString& operatorName, const QString& database) {
    // Built first, so a bad interval throws before any text is assembled.
    const SchedulePieces pieces = schedulePieces(settings);
    // A line break in the operator's name would end the comment it sits in.
    QString author = operatorName;
    author.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString command = BackupStatement::build(database, settings.BackupFile.trimmed(), false);
    // This follows every sp_ call. A nonzero @@ERROR or return code jumps to QuitWithRollback,
    // which also undoes the deletion of the old job done earlier in the same transaction.
    const QString next = u"    IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback"_s;
    const QString indent(24, u' ');
    // The order matters: sp_add_job fills @JobID through its OUTPUT parameter, and every later
    // call needs it. If a job with the same name is a multi-server job, the whole script is
    // abandoned instead of deleting that job.
    const QStringList lines{
        u"CREATE PROCEDURE P_BackupData AS "_s,
        u"-- By: "_s + author,
        u"--SERVER: SERVER"_s,
        u"BEGIN TRANSACTION"_s,
        u"DECLARE @JobID BINARY(16)"_s,
        u"DECLARE @ReturnCode INT"_s,
        u"SELECT @ReturnCode = 0"_s,
        u"IF (SELECT COUNT(*) FROM msdb.dbo.syscategories WHERE name = N'[Uncategorized (Local)]') < 1"_s,
        u"EXECUTE msdb.dbo.sp_add_category @name = N'[Uncategorized (Local)]'"_s,
        u"-- Delete the job with the same name (if it exists)"_s,
        u"SELECT @JobID = job_id From msdb.dbo.sysjobs WHERE (name = N'Backup by ZelkorSoft')"_s,
        u"IF (@JobID IS NOT NULL)"_s,
        u"BEGIN"_s,
        u"    -- Check if the job is a multi-server job"_s,
        u"    IF (EXISTS (SELECT * From msdb.dbo.sysjobservers WHERE (job_id=@JobID) AND (server_id <> 0)))"_s,
        u"    BEGIN"_s,
        u"        -- There is, so abort the script"_s,
        u"        GOTO QuitWithRollback"_s,
        u"    END"_s,
        u"ELSE"_s,
        u"    -- Delete the [local] job"_s,
        u"    EXECUTE msdb.dbo.sp_delete_job @job_name = N'Backup by ZelkorSoft'"_s,
        u"    SELECT @JobID = NULL"_s,
        u"END"_s,
        u"BEGIN"_s,
        u"    -- Add the job"_s,
        u"    EXECUTE @ReturnCode = msdb.dbo.sp_add_job"_s,
        indent + u"@job_id = @JobID OUTPUT ,"_s,
        indent + u"@job_name = N'Backup by ZelkorSoft',"_s,
        indent + u"@owner_login_name = NULL, "_s,
        indent + u"@description = N'No description available.',"_s,
        indent + u"@category_name = N'[Uncategorized (Local)]',"_s,
        indent + u"@enabled = 1,"_s,
        indent + u"@notify_level_email = 0,"_s,
        indent + u"@notify_level_page = 0,"_s,
        indent + u"@notify_level_netsend = 0,"_s,
        indent + u"@notify_level_eventlog = 2,"_s,
        indent + u"@delete_level= 0"_s,
        next,
        u"    -- Add the job steps"_s,
        u"    EXECUTE @ReturnCode = msdb.dbo.sp_add_jobstep"_s,
        indent + u"@job_id = @JobID,"_s,
        indent + u"@step_id = 1,"_s,
        indent + u"@step_name = N'Step 1',"_s,
        indent + u"@command = N'"_s + command + u"',"_s,
        indent + u"@database_name = N'master',"_s,
        indent + u"@server = N'',"_s,
        indent + u"@database_user_name = N'',"_s,
        indent + u"@subsystem = N'TSQL',"_s,
        indent + u"@cmdexec_success_code = 0,"_s,
        indent + u"@flags = 0,"_s,
        indent + u"@retry_attempts = 0,"_s,
        indent + u"@retry_interval = 0,"_s,
        indent + u"@output_file_name = N'',"_s,
        indent + u"@on_success_step_id = 0,"_s,
        indent + u"@on_success_action = 1,"_s,
        indent + u"@on_fail_step_id = 0,"_s,
        indent + u"@on_fail_action = 2"_s,
        next + u' ',
        u"    EXECUTE @ReturnCode = msdb.dbo.sp_update_job"_s,
        indent + u"@job_id = @JobID,"_s,
        indent + u"@start_step_id = 1"_s,
        next,
        u"    -- Add the job schedules"_s,
        u"    EXECUTE @ReturnCode = msdb.dbo.sp_add_jobschedule"_s,
        indent + u"@job_id = @JobID,"_s,
        indent + u"@name = N'Schedule(Backup)',"_s,
        indent + u"@enabled = 1,"_s,
        pieces.frequencyType + u',',
        pieces.startDate + u',',
        pieces.startTime + u',',
        pieces.interval + u',',
        u"@freq_subday_type=1"_s + u',',
        u"@freq_subday_interval=0"_s + u',',
        pieces.relativeInterval + u',',
        pieces.recurrence + u',',
        pieces.endDate + u',',
        u"@active_end_time = 235959"_s,
        next,
        u"    -- Add the Target Servers"_s,
        u"    EXECUTE @ReturnCode = msdb.dbo.sp_add_jobserver"_s,
        indent + u"@job_id = @JobID,"_s,
        indent + u"@server_name = N'(local)'"_s,
        next,
        u"END"_s,
        u"COMMIT TRANSACTION"_s,
        u"GoTo EndSave"_s,
        u"QuitWithRollback:"_s,
        u"IF (@@TRANCOUNT > 0) ROLLBACK TRANSACTION"_s,
        u"EndSave:"_s,
        u"RETURN"_s,
    };
    // Every line, the last included, ends in CR LF.
    QString text;
    for (const QString& line : lines) {
        text += line + u"\r\n"_s;
    }
    return text;
}

// CREATE PROCEDURE has to be the first statement of its batch, so it is sent alone. The drop
// before it lets a second install replace the procedure instead of failing. The SET options that
// are in force when the procedure is created are stored with it.
QStringList commands(const BackupSettings& settings, const QString& operatorName, const QString& database) {
    return {
        u"if exists (select * from sysobjects where id = object_id(N'[dbo].[P_BackupData]') and "
        "OBJECTPROPERTY(id, N'IsProcedure') = 1) "_s +
            u" drop procedure [dbo].[P_BackupData] "_s +
            u" SET QUOTED_IDENTIFIER  ON    SET ANSI_NULLS  ON"_s,
        procedureText(settings, operatorName, database),
        u"SET QUOTED_IDENTIFIER  OFF    SET ANSI_NULLS  ON"_s,
        u"EXECUTE P_BackupData"_s,
    };
}

void WriteScript(Connection& connection, const BackupSettings& settings, const QString& operatorName,
                 const QString& database) {
    // catch (...) also catches the ComError thrown just below and the one from wholeNumber, so
    // both reach RaiseError. Commands already executed before a failure are not undone here.
    try {
        if (connection.backend() == Connection::Backend::Embedded) {
            throw ComError(ErrorNumber::Application,
                           u"嵌入式数据库没有作业代理,不支持定时备份作业;请使用立即备份。"_s,
                           u"EmbeddedDatabase"_s);
        }
        for (const QString& command : commands(settings, operatorName, database)) {
            connection.execute(command);
        }
    } catch (...) {
        RaiseError(u"WriteScript"_s);
    }
}

} // namespace qensys::BackupJobScript
