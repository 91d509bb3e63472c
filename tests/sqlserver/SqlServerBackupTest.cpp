/*
 * Tests backup, restore and the scheduled backup job against the fixture's scratch database.
 * BackupOnSqlServer picks a backup file in the server's backup folder and adds an Orders table
 * with one row; backUp runs a verified backup inside a transaction, as the dialog does.
 * JobOnSqlServer also needs SQL Server Agent running and no job of the same name on the server. It
 * installs the job through BackupJobScript and removes it in TearDown only when this test
 * installed it. Restore tests compare row counts and the database's access mode afterwards.
 */
#include "SqlServerFixture.h"
#include "maintenance/backup/BackupService.h"
#include "maintenance/backup/BackupSettings.h"
#include "maintenance/backup/BackupStatement.h"
#include "maintenance/schedule/BackupJobScript.h"
#include "platform/error/ComError.h"
#include "platform/services/SqlIdentifier.h"

#include <QDateTime>

namespace qensys::test {
namespace {

// The job is installed under this name, and the backup header is expected to show it as
// BackupName.
const QString JobName = QStringLiteral("Backup by ZelkorSoft");

class BackupOnSqlServer : public SqlServerFixture {
protected:
    void SetUp() override {
        SqlServerFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        m_file = serverBackupFile();
        // Without a writable folder no backup can be made, so the test is skipped before any table
        // is created.
        if (m_file.isEmpty()) {
            GTEST_SKIP() << "the server names no default backup folder: set QENSYS_TEST_BACKUP_DIR to a "
                            "folder on the server that its service account may write";
        }
        db().execute(QStringLiteral("CREATE TABLE Orders (Id int PRIMARY KEY, Note nvarchar(50))"));
        db().execute(QStringLiteral("INSERT INTO Orders VALUES (1, N'裁床')"));
    }

    // The immediate backup as the backup dialog sends it: inside the OK action's transaction.
    BackupRecord backUp() {
        // The transaction is committed only after backUpVerified returns; if it throws, the test
        // fails with the transaction still open.
        db().beginTrans();
        BackupRecord record = BackupService(db(), database()).backUpVerified(m_file);
        db().commitTrans();
        return record;
    }

    QString m_file;
};

TEST_F(BackupOnSqlServer, ImmediateBackupWritesAVerifiedBackupOfTheDatabase) {
    const BackupRecord record = backUp();
    EXPECT_TRUE(record.verified) << qPrintable(record.reason);
    // RESTORE HEADERONLY lists one row per backup set in the file; the path is passed as a Unicode
    // literal.
    Recordset header = db().execute(QStringLiteral("RESTORE HEADERONLY FROM DISK = ") +
                                    BackupStatement::unicodeLiteral(m_file));
    ASSERT_FALSE(header.eof());
    EXPECT_EQ(header.text(QStringLiteral("DatabaseName")), database());
    EXPECT_EQ(header.text(QStringLiteral("BackupName")), JobName);
    EXPECT_EQ(header.recordCount(), 1) << "INIT replaces earlier backups in the file";
    // inspect reads the file back and should name the same database.
    const BackupContents contents = BackupService(db(), database()).inspect(m_file);
    EXPECT_TRUE(contents.restorable()) << qPrintable(contents.reason);
    EXPECT_EQ(contents.databaseName, database());
}

TEST_F(BackupOnSqlServer, RestoreBringsBackTheBackedUpRowsAndReturnsToTheDatabase) {
    // The backup holds only row 1; row 2 is added afterwards, so a restore should bring the count
    // back to 1.
    backUp();
    db().execute(QStringLiteral("INSERT INTO Orders VALUES (2, N'after the backup')"));
    BackupService service(db(), database());
    // restore returns a record whose file is the safety copy made before the database is replaced.
    const QString safetyCopy = service.restore(service.inspect(m_file)).file;
    EXPECT_FALSE(safetyCopy.isEmpty());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Orders")), 1);
    // After the restore the connection should be back in the scratch database, and the database
    // open to all users again.
    Recordset state = db().execute(QStringLiteral("SELECT DB_NAME() AS Current, user_access_desc AS Access "
                                                  "FROM sys.databases WHERE name = DB_NAME()"));
    EXPECT_EQ(state.text(QStringLiteral("Current")), database());
    EXPECT_EQ(state.text(QStringLiteral("Access")), QStringLiteral("MULTI_USER"));
    // The safety copy holds the rows from before the restore.
    EXPECT_TRUE(service.inspect(safetyCopy).restorable());
}

TEST_F(BackupOnSqlServer, AMissingFileIsNotRestorableAndTheDatabaseStaysInUse) {
    BackupService service(db(), database());
    // The name points to a file that does not exist next to the real backup file.
    const BackupContents contents = service.inspect(m_file + QStringLiteral(".missing"));
    EXPECT_FALSE(contents.restorable());
    // A restore from contents judged not restorable must throw, and the checks after it show the
    // row and the access mode were left as they were.
    EXPECT_THROW(service.restore(contents), ComError);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Orders")), 1);
    Recordset access = db().execute(
        QStringLiteral("SELECT user_access_desc AS Access FROM sys.databases WHERE name = DB_NAME()"));
    EXPECT_EQ(access.text(QStringLiteral("Access")), QStringLiteral("MULTI_USER"));
}

class JobOnSqlServer : public BackupOnSqlServer {
protected:
    void SetUp() override {
        BackupOnSqlServer::SetUp();
        if (IsSkipped()) {
            return;
        }
        // The check looks for a session whose program name starts with SQLAgent; with none
        // visible, the job could not run.
        if (number(QStringLiteral(
                "SELECT COUNT(*) FROM master.dbo.sysprocesses WHERE program_name LIKE N'SQLAgent%'")) == 0) {
            GTEST_SKIP() << "SQL Server Agent is not running on the server (or this login may not see its "
                            "sessions): the scheduled backup needs it";
        }
        // The job's name is fixed and server-wide: never replace a job someone else installed.
        if (jobCount() != 0) {
            GTEST_SKIP() << "the server already has a job named \"" << qPrintable(JobName)
                         << "\"; the test would replace it";
        }
    }
    void TearDown() override {
        // m_installed keeps this from removing a job the test did not install. The count check
        // covers a test that has already removed the job itself, since removeJob would fail on a
        // missing procedure.
        if (m_installed && jobCount() != 0) {
            removeJob();
        }
        BackupOnSqlServer::TearDown();
    }

    int jobCount() {
        // The job name is put straight into the N'...' literal.
        return number(QStringLiteral("SELECT COUNT(*) FROM msdb.dbo.sysjobs WHERE name = N'") + JobName +
                      QStringLiteral("'"));
    }
    // What the administrator's guide says to run to stop the scheduled backup.
    void removeJob() {
        db().execute(QStringLiteral("EXECUTE msdb.dbo.sp_delete_job @job_name = N'") + JobName +
                     QStringLiteral("'"));
        // The procedure dbo.P_BackupData is dropped along with the job.
        db().execute(QStringLiteral("DROP PROCEDURE dbo.P_BackupData"));
    }
    void install(const BackupSettings& settings) {
        // The flag is set before the script runs, so TearDown also cleans up after a script that
        // fails partway.
        m_installed = true;
        db().beginTrans();
        BackupJobScript::WriteScript(db(), settings, QStringLiteral("0001"), database());
        db().commitTrans();
    }

    bool m_installed = false;
};

TEST_F(JobOnSqlServer, InstallsOneWeeklyJobReplacesItAndRemovesIt) {
    // The schedule starts at 02:30, which the test reads back as active_start_time.
    BackupSettings settings = BackupSettings::defaults(QDateTime(QDate(2026, 1, 15), QTime(2, 30)));
    settings.BackupFile = m_file;
    settings.BackupType = BackupSettings::Weekly;
    settings.WeeklyEvery = QStringLiteral("2");
    settings.WeekDays = {true, false, true, false, false, false, true}; // Monday, Wednesday, Sunday

    install(settings);
    // A second install with the same settings must replace the job rather than add another.
    install(settings);
    ASSERT_EQ(jobCount(), 1);
    // %1 is filled with the msdb table to join to the job by job_id.
    const QString job =
        QStringLiteral(" FROM msdb.dbo.sysjobs AS j JOIN msdb.dbo.%1 AS x ON x.job_id = j.job_id "
                       "WHERE j.name = N'") +
        JobName + QStringLiteral("'");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*)") + job.arg(QStringLiteral("sysjobsteps"))), 1);
    Recordset schedule = db().execute(
        QStringLiteral(
            "SELECT s.freq_type, s.freq_interval, s.freq_recurrence_factor, s.active_start_time "
            "FROM msdb.dbo.sysjobs AS j JOIN msdb.dbo.sysjobschedules AS js ON js.job_id = j.job_id "
            "JOIN msdb.dbo.sysschedules AS s ON s.schedule_id = js.schedule_id WHERE j.name = N'") +
        JobName + QStringLiteral("'"));
    ASSERT_EQ(schedule.recordCount(), 1);
    // 8 is the weekly frequency type.
    EXPECT_EQ(schedule.text(QStringLiteral("freq_type")), QStringLiteral("8"));
    // The weekly day mask counts Sunday 1, Monday 2 and Wednesday 8, so Monday, Wednesday and
    // Sunday give 2 + 8 + 1 = 11.
    EXPECT_EQ(schedule.text(QStringLiteral("freq_interval")), QStringLiteral("11"));
    // WeeklyEvery "2" becomes a recurrence factor of 2, that is every second week.
    EXPECT_EQ(schedule.text(QStringLiteral("freq_recurrence_factor")), QStringLiteral("2"));
    // The start time is stored as the integer HHMMSS, so 02:30:00 is 023000, which reads as 23000.
    EXPECT_EQ(schedule.text(QStringLiteral("active_start_time")), QStringLiteral("23000"));
    Recordset step =
        db().execute(QStringLiteral("SELECT x.command") + job.arg(QStringLiteral("sysjobsteps")));
    // The step's command must be exactly the backup statement built for this database and file.
    EXPECT_EQ(step.text(QStringLiteral("command")), BackupStatement::build(database(), m_file, true));

    removeJob();
    EXPECT_EQ(jobCount(), 0);
}

} // namespace
} // namespace qensys::test
