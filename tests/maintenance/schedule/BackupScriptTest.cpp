/*
 * Checks the text the backup code sends to the database server: the plain BACKUP and RESTORE
 * statements with their name escaping, the schedule parameters that BackupJobScript derives from
 * BackupSettings, and the exact four commands WriteScript sends through a RecordingConnection.
 * Each schedule case starts from dailyEveryThreeDays and applies one change, so an expectation
 * differs from the daily one only in what that change touches. The procedure tests compare whole
 * strings, spacing and CRLF line ends included, because the server receives the text exactly as
 * built.
 */
#include "maintenance/backup/BackupStatement.h"
#include "maintenance/schedule/BackupJobScript.h"
#include "platform/db/RecordingConnection.h"
#include "platform/error/ComError.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys {
namespace {

// One BackupStatement::build input and the exact statement expected; direct picks the form run as
// is (true) or the form embedded in a quoted N'...' literal (false), where every single quote is
// doubled once more.
struct StatementCase {
    const char16_t* database;
    const char16_t* file;
    bool direct;
    const char16_t* expected;
};

TEST(BackupStatement, IsExactForOrdinaryNamesAndEscapesBracketsAndQuotes) {
    // Worked case four: the name A]'B becomes [A]]'B] when run directly, the bracket doubled
    // inside the brackets, and [A]]''B] when embedded; the file o'k becomes o''k and then o''''k,
    // as each level of quoting doubles the quotes again.
    const StatementCase cases[] = {
        {u"Prod", u"D:\\bak\\prod.bak", true,
         u"BACKUP DATABASE  [Prod] TO DISK=N'D:\\bak\\prod.bak' WITH  DESCRIPTION=N'Backup by "
         u"ZelkorSoft',INIT,"
         u"NOUNLOAD,NAME = N'Backup by ZelkorSoft',SKIP,STATS=10,NOFORMAT"},
        {u"Prod", u"D:\\bak\\prod.bak", false,
         u"BACKUP DATABASE  [Prod] TO DISK=N''D:\\bak\\prod.bak'' WITH  DESCRIPTION=N''Backup by "
         u"ZelkorSoft'',INIT,"
         u"NOUNLOAD,NAME = N''Backup by ZelkorSoft'',SKIP,STATS=10,NOFORMAT"},
        {u"A]'B", u"/srv/o'k.bak", true,
         u"BACKUP DATABASE  [A]]'B] TO DISK=N'/srv/o''k.bak' WITH  DESCRIPTION=N'Backup by ZelkorSoft',INIT,"
         u"NOUNLOAD,NAME = N'Backup by ZelkorSoft',SKIP,STATS=10,NOFORMAT"},
        {u"A]'B", u"/srv/o'k.bak", false,
         u"BACKUP DATABASE  [A]]''B] TO DISK=N''/srv/o''''k.bak'' WITH  DESCRIPTION=N''Backup by "
         u"ZelkorSoft'',INIT,"
         u"NOUNLOAD,NAME = N''Backup by ZelkorSoft'',SKIP,STATS=10,NOFORMAT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            BackupStatement::build(QString::fromUtf16(c.database), QString::fromUtf16(c.file), c.direct),
            QString::fromUtf16(c.expected));
    }
    // restore escapes as the direct form does: ] doubled inside the brackets and ' doubled inside
    // the N'' literal.
    EXPECT_EQ(BackupStatement::restore(u"Pr]od"_s, u"/b/it's.bak"_s),
              u"RESTORE DATABASE [Pr]]od] FROM DISK = N'/b/it''s.bak' WITH REPLACE"_s);
}

// Base settings for the schedule cases: the start date and time give 20270115 and 023000, and the
// padded BackupFile shows that the procedure uses it trimmed. EndDate is set, yet the expected end
// date stays 99991231; only the case that sets EndDateEnabled gets 20271231.
BackupSettings dailyEveryThreeDays() {
    BackupSettings settings;
    settings.BackupFile = u"  D:\\bak\\prod.bak "_s;
    settings.BackupType = BackupSettings::Daily;
    settings.DailyEvery = u"3"_s;
    settings.StartDate = QDate(2027, 1, 15);
    settings.StartTime = QTime(2, 30, 0);
    settings.EndDate = QDate(2027, 12, 31);
    return settings;
}

// A named variation on the daily base settings and the schedule pieces it must produce.
struct ScheduleCase {
    const char* name;
    std::function<void(BackupSettings&)> change;
    BackupJobScript::SchedulePieces expected;
};

// The freq_type values follow the server's job schedule codes: 4 daily, 8 weekly, 16 monthly on a
// day of the month, 32 monthly on a weekday occurrence. Spacing around = differs between pieces
// and is compared exactly.
TEST(BackupJobScript, ScheduleLinesFollowTheKind) {
    const QString start = u"@active_start_date = 20270115"_s;
    const QString time = u"@active_start_time = 023000"_s;
    const QString noEnd = u"@active_end_date =99991231"_s;
    const ScheduleCase cases[] = {
        {"daily every 3 days",
         [](BackupSettings&) {},
         {u"@freq_type=4"_s, start, time, u"@freq_interval=3"_s, u"@freq_relative_interval=0"_s,
          u"@freq_recurrence_factor = 0"_s, noEnd}},
        {"weekly every 2 weeks on Monday, Wednesday, Sunday",
         [](BackupSettings& s) {
             s.BackupType = BackupSettings::Weekly;
             s.WeeklyEvery = u"2"_s;
             // WeekDays runs Monday first, so Monday, Wednesday and Sunday give the bit sum 2 + 8
             // + 1 = 11.
             s.WeekDays = {true, false, true, false, false, false, true};
         },
         {u"@freq_type=8"_s, start, time, u"@freq_interval=11"_s, u"@freq_relative_interval=0"_s,
          u"@freq_recurrence_factor=2"_s, noEnd}},
        {"weekly with no day ticked",
         [](BackupSettings& s) { s.BackupType = BackupSettings::Weekly; },
         {u"@freq_type=8"_s, start, time, u"@freq_interval=0"_s, u"@freq_relative_interval=0"_s,
          u"@freq_recurrence_factor=1"_s, noEnd}},
        {"monthly on day 31 every month",
         [](BackupSettings& s) {
             s.BackupType = BackupSettings::Monthly;
             s.DaySN = u"31"_s;
         },
         {u"@freq_type=16"_s, start, time, u"@freq_interval=31"_s, u"@freq_relative_interval=1"_s,
          u"@freq_recurrence_factor=1"_s, noEnd}},
        {"monthly on the last Friday every 2 months, with an end date",
         [](BackupSettings& s) {
             s.BackupType = BackupSettings::Monthly;
             // MonthMode 1 selects the relative form: WeekSN 4 maps to occurrence code 16 and Week
             // 4 to weekday code 6, giving freq_type 32, interval 6 and relative interval 16.
             s.MonthMode = 1;
             s.WeekSN = 4;
             s.Week = 4;
             s.Months2 = u"2"_s;
             s.EndDateEnabled = true;
         },
         {u"@freq_type=32"_s, start, time, u"@freq_interval=6"_s, u"@freq_relative_interval=16"_s,
          u"@freq_recurrence_factor=2"_s, u"@active_end_date = 20271231"_s}},
        {"first Sunday, a time before ten",
         [](BackupSettings& s) {
             s.BackupType = BackupSettings::Monthly;
             s.MonthMode = 1;
             s.WeekSN = 0;
             // Week 6 maps to weekday code 1 and WeekSN 0 to occurrence code 1; 09:05:07 must keep
             // its leading zero as 090507.
             s.Week = 6;
             s.StartTime = QTime(9, 5, 7);
         },
         {u"@freq_type=32"_s, start, u"@active_start_time = 090507"_s, u"@freq_interval=1"_s,
          u"@freq_relative_interval=1"_s, u"@freq_recurrence_factor=1"_s, noEnd}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BackupSettings settings = dailyEveryThreeDays();
        c.change(settings);
        // The schedule lines of the procedure as sent.
        RecordingConnection connection;
        BackupJobScript::WriteScript(connection, settings, u"admin"_s, u"Prod"_s);
        // The four commands are the drop-and-SET statement, the CREATE PROCEDURE text, the closing
        // SET statement and the EXECUTE; the schedule sits in the second.
        ASSERT_EQ(connection.statements().size(), 4);
        // After splitting the procedure on CRLF, the lines at index 68 through 77 are the ten
        // parameter lines of sp_add_jobschedule, from @freq_type to @active_end_time; any line
        // added or removed above them shifts this window.
        const QStringList sent = connection.statements().at(1).split(u"\r\n"_s).mid(68, 10);
        const auto& e = c.expected;
        // The subday lines and the end time are the same for every kind; each line but the last
        // ends with a comma because the parameter list goes on.
        const QStringList expected{e.frequencyType + u',',    e.startDate + u',',
                                   e.startTime + u',',        e.interval + u',',
                                   u"@freq_subday_type=1,"_s, u"@freq_subday_interval=0,"_s,
                                   e.relativeInterval + u',', e.recurrence + u',',
                                   e.endDate + u',',          u"@active_end_time = 235959"_s};
        EXPECT_EQ(sent, expected);
    }
}

TEST(BackupJobScript, CodesFollowTheListPositions) {
    // Occurrence position i maps to 1 shifted left by i; weekday positions start at Monday, which
    // maps to 2, and Sunday, last, maps to 1.
    const std::array<int, 5> occurrences{1, 2, 4, 8, 16};
    const std::array<int, 7> weekdays{2, 3, 4, 5, 6, 7, 1};
    for (int position = 0; position < 5; ++position) {
        EXPECT_EQ(BackupJobScript::occurrenceCode(position), occurrences.at(position));
    }
    for (int position = 0; position < 7; ++position) {
        EXPECT_EQ(BackupJobScript::weekdayCode(position), weekdays.at(position));
    }
    // All seven days ticked sum to 127, each bit from 1 to 64 once.
    EXPECT_EQ(BackupJobScript::weekdaySum({true, true, true, true, true, true, true}), 127);
}

TEST(BackupJobScript, RefusesAnIntervalThatIsNotAWholeNumber) {
    // The typed interval is pasted into the procedure text, so text with other characters, an
    // empty string or a fraction must throw ComError before any script exists.
    for (const QString& typed : {u"3; DROP TABLE Options"_s, u""_s, u"1.5"_s}) {
        BackupSettings settings = dailyEveryThreeDays();
        settings.DailyEvery = typed;
        EXPECT_THROW(BackupJobScript::schedulePieces(settings), ComError) << typed.toStdString();
    }
    BackupSettings spaced = dailyEveryThreeDays();
    spaced.DailyEvery = u" 3"_s;
    // A leading space still passes and is kept as typed after the = sign.
    EXPECT_EQ(BackupJobScript::schedulePieces(spaced).interval, u"@freq_interval= 3"_s);
}

// The job procedure, line by line, for a daily backup every 3 days of Prod.
const char* const DailyProcedure = R"(CREATE PROCEDURE P_BackupData AS 
-- By: admin
--SERVER: SERVER
BEGIN TRANSACTION
DECLARE @JobID BINARY(16)
DECLARE @ReturnCode INT
SELECT @ReturnCode = 0
IF (SELECT COUNT(*) FROM msdb.dbo.syscategories WHERE name = N'[Uncategorized (Local)]') < 1
EXECUTE msdb.dbo.sp_add_category @name = N'[Uncategorized (Local)]'
-- Delete the job with the same name (if it exists)
SELECT @JobID = job_id From msdb.dbo.sysjobs WHERE (name = N'Backup by ZelkorSoft')
IF (@JobID IS NOT NULL)
BEGIN
    -- Check if the job is a multi-server job
    IF (EXISTS (SELECT * From msdb.dbo.sysjobservers WHERE (job_id=@JobID) AND (server_id <> 0)))
    BEGIN
        -- There is, so abort the script
        GOTO QuitWithRollback
    END
ELSE
    -- Delete the [local] job
    EXECUTE msdb.dbo.sp_delete_job @job_name = N'Backup by ZelkorSoft'
    SELECT @JobID = NULL
END
BEGIN
    -- Add the job
    EXECUTE @ReturnCode = msdb.dbo.sp_add_job
                        @job_id = @JobID OUTPUT ,
                        @job_name = N'Backup by ZelkorSoft',
                        @owner_login_name = NULL, 
                        @description = N'No description available.',
                        @category_name = N'[Uncategorized (Local)]',
                        @enabled = 1,
                        @notify_level_email = 0,
                        @notify_level_page = 0,
                        @notify_level_netsend = 0,
                        @notify_level_eventlog = 2,
                        @delete_level= 0
    IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
    -- Add the job steps
    EXECUTE @ReturnCode = msdb.dbo.sp_add_jobstep
                        @job_id = @JobID,
                        @step_id = 1,
                        @step_name = N'Step 1',
                        @command = N'BACKUP DATABASE  [Prod] TO DISK=N''D:\bak\prod.bak'' WITH  DESCRIPTION=N''Backup by ZelkorSoft'',INIT,NOUNLOAD,NAME = N''Backup by ZelkorSoft'',SKIP,STATS=10,NOFORMAT',
                        @database_name = N'master',
                        @server = N'',
                        @database_user_name = N'',
                        @subsystem = N'TSQL',
                        @cmdexec_success_code = 0,
                        @flags = 0,
                        @retry_attempts = 0,
                        @retry_interval = 0,
                        @output_file_name = N'',
                        @on_success_step_id = 0,
                        @on_success_action = 1,
                        @on_fail_step_id = 0,
                        @on_fail_action = 2
    IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback 
    EXECUTE @ReturnCode = msdb.dbo.sp_update_job
                        @job_id = @JobID,
                        @start_step_id = 1
    IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
    -- Add the job schedules
    EXECUTE @ReturnCode = msdb.dbo.sp_add_jobschedule
                        @job_id = @JobID,
                        @name = N'Schedule(Backup)',
                        @enabled = 1,
@freq_type=4,
@active_start_date = 20270115,
@active_start_time = 023000,
@freq_interval=3,
@freq_subday_type=1,
@freq_subday_interval=0,
@freq_relative_interval=0,
@freq_recurrence_factor = 0,
@active_end_date =99991231,
@active_end_time = 235959
    IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
    -- Add the Target Servers
    EXECUTE @ReturnCode = msdb.dbo.sp_add_jobserver
                        @job_id = @JobID,
                        @server_name = N'(local)'
    IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
END
COMMIT TRANSACTION
GoTo EndSave
QuitWithRollback:
IF (@@TRANCOUNT > 0) ROLLBACK TRANSACTION
EndSave:
RETURN
)";

TEST(BackupJobScript, SendsTheFourCommandsInOrderWithTheExactProcedure) {
    RecordingConnection connection;
    BackupJobScript::WriteScript(connection, dailyEveryThreeDays(), u"admin"_s, u"Prod"_s);
    QString procedure = QString::fromUtf8(DailyProcedure);
    procedure.replace(u"\n"_s, u"\r\n"_s);
    // Guards the expected text itself: 91 line breaks after converting \n to CRLF, so an edit to
    // the raw string that adds or drops a line fails here before the comparison.
    ASSERT_EQ(procedure.count(u"\r\n"_s), 91);
    // The first command drops an existing P_BackupData and sets QUOTED_IDENTIFIER; the EXECUTE at
    // the end runs the procedure that creates the job.
    const QStringList expected{
        u"if exists (select * from sysobjects where id = object_id(N'[dbo].[P_BackupData]') and "
        u"OBJECTPROPERTY(id, N'IsProcedure') = 1)  drop procedure [dbo].[P_BackupData]  SET "
        u"QUOTED_IDENTIFIER  ON"
        u"    SET ANSI_NULLS  ON"_s,
        procedure,
        u"SET QUOTED_IDENTIFIER  OFF    SET ANSI_NULLS  ON"_s,
        u"EXECUTE P_BackupData"_s,
    };
    ASSERT_EQ(connection.statements().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(connection.statements().at(i), expected.at(i)) << "command " << i;
    }
}

TEST(BackupJobScript, AFailingCommandPassesOnAsWriteScript) {
    RecordingConnection connection;
    // The connection is told to fail the command containing CREATE PROCEDURE, the second one sent.
    connection.scriptFailure(u"CREATE PROCEDURE"_s,
                             ComError(ErrorNumber::CommandRefused, u"denied"_s, u"Server"_s));
    try {
        BackupJobScript::WriteScript(connection, dailyEveryThreeDays(), u"admin"_s, u"Prod"_s);
        FAIL() << "no error";
    } catch (const ComError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::CommandRefused);
        // WriteScript rethrows with the same error number and prefixes the source with "Server -->
        // WriteScript[".
        EXPECT_TRUE(error.source().startsWith(u"Server --> WriteScript["_s)) << error.source().toStdString();
    }
    // Only the first command and the failing one reach the connection; the SET and EXECUTE after
    // it are never sent.
    EXPECT_EQ(connection.statements().size(), 2);
}

TEST(BackupJobScript, ALineBreakInTheOperatorCannotEndTheComment) {
    const QString text =
        BackupJobScript::procedureText(dailyEveryThreeDays(), u"x\r\nDROP TABLE Options"_s, u"Prod"_s);
    // The operator name lands on a -- comment line, so each of \r and \n becomes a space:
    // "x\r\nDROP" turns into "x  DROP" with two spaces and stays inside the comment.
    EXPECT_TRUE(text.contains(u"\r\n-- By: x  DROP TABLE Options\r\n"_s));
}

} // namespace
} // namespace qensys
