/*
 * Tests the scheduled backup from install to run: ScheduledBackup writes a schedule file into the
 * app folder and a daily task into a DailyTimer, here FakeDailyTimer, and a run checks the day,
 * writes a timestamped file named by BackupRotation, copies it to each CopyDestination, drills it
 * when due, rotates old files, and logs and journals the outcome. Each call builds a fresh
 * ScheduledBackup, so everything a later call sees must come from those files and the timer. The
 * sftp tests skip themselves when SshServer reports it is not installed.
 */
#include "maintenance/schedule/ScheduledBackup.h"

#include "QtPrinters.h"
#include "SshServer.h"
#include "maintenance/backup/BackupRecord.h"
#include "maintenance/schedule/BackupRotation.h"
#include "maintenance/schedule/CopyDestination.h"
#include "maintenance/schedule/ProtectionJournal.h"
#include "platform/services/CommonFuncs.h"
#include "schedule/FakeDailyTimer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

// fileFor inserts _yyyyMMdd-HHmmss before the last suffix of the file name only: a dot in a folder
// such as v1.2 is ignored, prod.tar.bak keeps .tar in the base, and a name that begins with its
// only dot gets the stamp at its end.
TEST(BackupRotationTest, EachRunGetsItsOwnFileNamedAfterTheConfiguredOne) {
    const QDateTime run(QDate(2027, 1, 21), QTime(2, 30, 5));
    const struct {
        const char* configured;
        const char* stamped;
    } cases[]{
        {"/srv/bak/prod.bak", "/srv/bak/prod_20270121-023005.bak"},
        {"/srv/bak/prod", "/srv/bak/prod_20270121-023005"},
        {"/srv/v1.2/prod.tar.bak", "/srv/v1.2/prod.tar_20270121-023005.bak"},
        {"D:\\bak\\prod.bak", "D:\\bak\\prod_20270121-023005.bak"},
        {"/srv/bak/.hidden", "/srv/bak/.hidden_20270121-023005"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(BackupRotation(QString::fromLatin1(example.configured)).fileFor(run),
                  QString::fromLatin1(example.stamped));
    }
}

// The record of a backup of database beside file, as it is now.
void writeRecord(const QString& file, const QString& database, BackupRecord::Kind kind) {
    // The record notes the file's current size and modification time, so a file changed after this
    // call no longer fits it.
    BackupRecord record;
    record.when = QDateTime::currentDateTime();
    record.file = file;
    record.verified = true;
    record.kind = kind;
    record.database = {database, database, u"/data/"_s + database + u".db"_s};
    const QFileInfo info(file);
    record.size = info.size();
    record.modified = info.lastModified();
    ASSERT_TRUE(record.writeBeside());
}

// A file as a run of database leaves it: the file, and beside it the record of that kind.
void writeBackup(const QString& file, const QString& database,
                 BackupRecord::Kind kind = BackupRecord::Kind::Scheduled) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Five bytes, which is the size the run log shows for these backups.
    out.write("12345");
    out.close();
    writeRecord(file, database, kind);
}

// Which files a run's rotation deletes from a folder that holds more than this database's
// scheduled backups: only its own older scheduled backups, never the file the run just wrote.
TEST(BackupRotationTest, DeletesOnlyThisDatabasesOlderScheduledBackups) {
    // The file this run wrote, stamped with the run's own time, 2027-01-10 02:30.
    const QString written = u"prod_20270110-023000.bak"_s;
    const struct {
        const char* name;
        int keep;
        QString writtenBy; // "" writes no record beside the new file
        QStringList deleted;
    } cases[]{
        {"keep 1: a name from the future does not count as newer",
         1,
         u"prod"_s,
         {u"prod_20270101-023000.bak"_s, u"prod_20270102-023000.bak"_s, u"prod_20270102-023000-2.bak"_s,
          u"prod_20991231-235959.bak"_s}},
        {"keep 0 keeps what was just written",
         0,
         u"prod"_s,
         {u"prod_20270101-023000.bak"_s, u"prod_20270102-023000.bak"_s, u"prod_20270102-023000-2.bak"_s,
          u"prod_20991231-235959.bak"_s}},
        {"keep 2",
         2,
         u"prod"_s,
         {u"prod_20270101-023000.bak"_s, u"prod_20270102-023000.bak"_s, u"prod_20270102-023000-2.bak"_s}},
        {"keep 4", 4, u"prod"_s, {u"prod_20270101-023000.bak"_s}},
        {"keep 5", 5, u"prod"_s, {}},
        {"the other database's run", 1, u"test"_s, {u"prod_20270103-023000.bak"_s}},
        {"a run whose record could not be written", 1, QString(), {}},
    };
    // Prod has five candidates (0101, 0102, 0102-2, the 2099 file and the written one); keep n
    // leaves n of them with the written file always among them, so keep 0 and keep 1 both delete
    // the other four. The database comes from the record beside the written file: test's run
    // deletes only test's 0103, and a written file without a record deletes nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const auto at = [&](const QString& name) { return dir.filePath(name); };
        // Besides prod's own scheduled backups the folder gets files prod's rotation must never
        // delete: test's backup, an immediate backup, a file with no record, a link, a folder and
        // a file changed after its record.
        writeBackup(at(u"prod_20270101-023000.bak"_s), u"prod"_s);
        writeBackup(at(u"prod_20270102-023000-2.bak"_s), u"prod"_s); // a second run in that second
        writeBackup(at(u"prod_20270102-023000.bak"_s), u"prod"_s);
        writeBackup(at(u"prod_20270103-023000.bak"_s), u"test"_s);
        writeBackup(at(u"prod_20270104-023000.bak"_s), u"prod"_s, BackupRecord::Kind::Immediate);
        QFile users(at(u"prod_20270105-023000.bak"_s));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("a user's file");
        users.close();
        // A link to a scheduled backup of this database, with a record that fits what it points to.
        writeBackup(at(u"elsewhere.bak"_s), u"prod"_s);
        // The link's target is a real prod backup with a fitting record, and the link gets its own
        // record too, so being a link is all that keeps it out.
        ASSERT_TRUE(QFile::link(at(u"elsewhere.bak"_s), at(u"prod_20270106-023000.bak"_s)));
        writeRecord(at(u"prod_20270106-023000.bak"_s), u"prod"_s, BackupRecord::Kind::Scheduled);
        // A directory bearing a backup's name, with no record.
        QDir().mkpath(at(u"prod_20270107-023000.bak"_s));
        // Replaced after its record was written.
        writeBackup(at(u"prod_20270108-023000.bak"_s), u"prod"_s);
        QFile replaced(at(u"prod_20270108-023000.bak"_s));
        ASSERT_TRUE(replaced.open(QIODevice::Append));
        // Appending after writeRecord makes size and time differ from the record, so the file
        // stops counting as this system's backup.
        replaced.write("more");
        replaced.close();
        writeBackup(at(u"prod_20991231-235959.bak"_s), u"prod"_s); // written while the clock was wrong
        if (c.writtenBy.isEmpty()) {
            // A plain copy with no record beside it, so the written file belongs to no database.
            ASSERT_TRUE(QFile::copy(at(u"elsewhere.bak"_s), at(written)));
        } else {
            writeBackup(at(written), c.writtenBy);
        }
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const QStringList deleted = BackupRotation(at(u"prod.bak"_s))
                                        .rotate(BackupRetention::keepOnly(c.keep), at(written),
                                                QDateTime(QDate(2027, 1, 10), QTime(2, 30)));

        QStringList deletedNames;
        QStringList expected = before;
        for (const QString& file : deleted) {
            deletedNames << QFileInfo(file).fileName();
        }
        for (const QString& name : c.deleted) {
            expected.removeAll(name);
            // Each deleted backup takes its .qensys.json record with it; nothing else in the
            // folder changes.
            expected.removeAll(name + u".qensys.json"_s);
        }
        EXPECT_EQ(deletedNames.join(u' ').toStdString(), c.deleted.join(u' ').toStdString());
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString(),
            expected.join(u' ').toStdString());
    }
}

TEST(BackupRotationTest, ARunNeverTakesANameThatIsThere) {
    QTemporaryDir dir;
    const BackupRotation rotation(dir.filePath(u"prod.bak"_s));
    const QDateTime run(QDate(2027, 1, 21), QTime(2, 30, 5));
    // While free, the stamped name itself is returned; a folder at that name and a dangling link
    // at -2 both count as taken, so -3 comes next.
    EXPECT_EQ(rotation.freeFileFor(run), dir.filePath(u"prod_20270121-023005.bak"_s));
    QDir().mkpath(dir.filePath(u"prod_20270121-023005.bak"_s));
    ASSERT_TRUE(QFile::link(dir.filePath(u"nowhere"_s), dir.filePath(u"prod_20270121-023005-2.bak"_s)));
    EXPECT_EQ(rotation.freeFileFor(run), dir.filePath(u"prod_20270121-023005-3.bak"_s));
}

class ScheduledBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_settings.BackupFile = m_dir.filePath(u"bak/prod.bak"_s);
        m_settings.BackupType = BackupSettings::Weekly;
        // Weekly on Mondays at 02:30; the end date equal to the start date does not stop the
        // January runs below.
        m_settings.WeekDays.at(0) = true; // Mondays
        m_settings.StartTime = QTime(2, 30);
        m_settings.StartDate = QDate(2027, 1, 1);
        m_settings.EndDate = m_settings.StartDate;
        QDir().mkpath(m_dir.filePath(u"bak"_s));
        QDir().mkpath(app());
    }
    QString app() const { return m_dir.path() + u"/app/"_s; }
    // A new object for each call, sharing only the app folder and m_timer.
    ScheduledBackup schedule() { return {app(), Connection::Backend::Embedded, u"/data/prod.db"_s, m_timer}; }
    QStringList logLines() const {
        QFile log(app() + u"ScheduledBackup.log"_s);
        // The run log is a UTF-8 file of tab-separated lines in the app folder; when it does not
        // exist, there are no lines.
        return log.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList();
    }
    // The back-up step of a run: writes a small file and its record, or fails.
    ScheduledBackup::BackUp writer(QStringList& written, bool fail = false) {
        // Holds written by reference, so it must not outlive the test's list; the failing form
        // throws before any file exists.
        return [&written, fail](const QString& file) {
            if (fail) {
                throw ComError(ErrorNumber::CommandRefused, u"disk full"_s, u"test"_s);
            }
            writeBackup(file, u"prod"_s);
            written.append(file);
        };
    }
    QStringList backups() const {
        return QDir(m_dir.filePath(u"bak"_s)).entryList({u"*.bak"_s}, QDir::Files);
    }

    QTemporaryDir m_dir;
    FakeDailyTimer m_timer;
    BackupSettings m_settings;
};

TEST_F(ScheduledBackupTest, InstallKeepsTheSettingsAndOneDailyTaskPerDatabase) {
    const QString program = QCoreApplication::applicationFilePath();
    schedule().install(m_settings, QDate(2027, 1, 6), program);
    m_settings.StartTime = QTime(4, 0);
    // Installing twice with another start time leaves one task, named by taskName, at the new
    // time.
    schedule().install(m_settings, QDate(2027, 1, 6), program);

    ASSERT_EQ(m_timer.tasks.size(), 1U);
    const DailyTask& task = m_timer.tasks.begin()->second;
    EXPECT_EQ(task.name, schedule().taskName());
    EXPECT_EQ(task.at, QTime(4, 0));
    // The command line carries only the program, the app folder and the task name; the rest comes
    // from the schedule file at run time.
    EXPECT_EQ(task.command,
              (QStringList{program, u"--app-dir"_s, app(), u"schedule"_s, u"run"_s, u"--task"_s, task.name}));
    const auto installed = schedule().installed();
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->installedOn, QDate(2027, 1, 6));
    EXPECT_EQ(installed->settings.StartTime, QTime(4, 0));
    EXPECT_TRUE(installed->entry);

    // Another database gets its own task.
    ScheduledBackup other(app(), Connection::Backend::Embedded, u"/data/other.db"_s, m_timer);
    EXPECT_NE(other.taskName(), schedule().taskName());

    EXPECT_TRUE(schedule().remove());
    EXPECT_TRUE(m_timer.tasks.empty());
    EXPECT_FALSE(schedule().installed());
    // A second remove finds nothing and returns false.
    EXPECT_FALSE(schedule().remove());
    // Without an install the status says 此数据库没有安装定时备份。, no scheduled backup is installed for this
    // database.
    EXPECT_EQ(schedule().status(QDateTime::currentDateTime()), u"此数据库没有安装定时备份。"_s);
    // On SQL Server the agent's job may be installed: only the local timer is known here.
    EXPECT_TRUE(ScheduledBackup(app(), Connection::Backend::SqlServer, u"DSN=prod"_s, m_timer)
                    .status(QDateTime::currentDateTime())
                    .startsWith(u"本机没有此数据库的定时器"_s));
}

TEST_F(ScheduledBackupTest, TheConnectionStaysInTheOwnerOnlyScheduleFileNeverOnTheCommandLine) {
    const QString odbc = u"DRIVER={FreeTDS};SERVER=db01;UID=trel;PWD=s3cret"_s;
    ScheduledBackup server(app(), Connection::Backend::SqlServer, odbc, m_timer);
    const QString program = QCoreApplication::applicationFilePath();
    // Under umask 022 a plain write would leave the file readable by others, so the owner-only
    // check below is down to install itself.
    const mode_t mask = umask(022);
    server.install(m_settings, QDate(2027, 1, 6), program);
    umask(mask);

    const DailyTask& task = m_timer.tasks.at(server.taskName());
    EXPECT_EQ(task.command, (QStringList{program, u"--app-dir"_s, app(), u"schedule"_s, u"run"_s, u"--task"_s,
                                         server.taskName()}));
    const QFileDevice::Permissions others(QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther);
    EXPECT_EQ(QFile::permissions(server.settingsPath()) & others, 0);

    // The run finds its database in the schedule file, and only while others cannot read it.
    const ScheduledBackup::Database database = ScheduledBackup::scheduledDatabase(app(), server.taskName());
    EXPECT_EQ(database.backend, Connection::Backend::SqlServer);
    EXPECT_EQ(database.location, odbc);
    schedule().install(m_settings, QDate(2027, 1, 6), program);
    EXPECT_EQ(ScheduledBackup::scheduledDatabase(app(), schedule().taskName()).location, u"/data/prod.db"_s);
    // Once others can read the file, scheduledDatabase throws ComError instead of returning the
    // connection.
    QFile::setPermissions(server.settingsPath(),
                          QFile::permissions(server.settingsPath()) | QFileDevice::ReadOther);
    EXPECT_THROW(ScheduledBackup::scheduledDatabase(app(), server.taskName()), ComError);
    // A task name with no schedule file and one whose path leads back into the folder are both
    // refused.
    for (const QString& name : {u"qensys-backup-000000000000"_s, u"../app/"_s + server.taskName()}) {
        EXPECT_THROW(ScheduledBackup::scheduledDatabase(app(), name), ComError) << name.toStdString();
    }
}

// The task's name stands on the timer's command line and in file names: no hash of a password.
TEST_F(ScheduledBackupTest, TheTaskNameOfAServerDatabaseDoesNotDependOnItsPassword) {
    const auto task = [&](const QString& odbc) {
        return ScheduledBackup(app(), Connection::Backend::SqlServer, odbc, m_timer).taskName();
    };
    const QString named = task(u"DRIVER={FreeTDS};SERVER=db01;UID=trel;PWD=s3cret"_s);
    // These change the password value, the key's case, spacing and a braced value holding ; and
    // }}, or put PASSWORD before UID; none changes the name, while another SERVER does.
    for (const QString& odbc : {u"DRIVER={FreeTDS};SERVER=db01;UID=trel;PWD=other"_s,
                                u"DRIVER={FreeTDS};SERVER=db01;UID=trel;pwd = {a;b}}c}"_s,
                                u"DRIVER={FreeTDS};SERVER=db01;PASSWORD=x;UID=trel"_s}) {
        EXPECT_EQ(task(odbc), named) << odbc.toStdString();
    }
    EXPECT_NE(task(u"DRIVER={FreeTDS};SERVER=db02;UID=trel;PWD=s3cret"_s), named);
}

// A schedule installed while the name still followed the whole string is found, replaced and removed.
TEST_F(ScheduledBackupTest, AScheduleNamedAfterTheWholeConnectionStringIsStillFound) {
    const QString odbc = u"DRIVER={FreeTDS};SERVER=db01;UID=trel;PWD=s3cret"_s;
    // The older name form: qensys-backup- and the first 12 hex digits of the SHA-1 of the whole
    // connection string, password included.
    const QString legacy =
        u"qensys-backup-"_s +
        QString::fromLatin1(
            QCryptographicHash::hash(odbc.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    ScheduledBackup server(app(), Connection::Backend::SqlServer, odbc, m_timer);
    const QString program = QCoreApplication::applicationFilePath();
    server.install(m_settings, QDate(2027, 1, 6), program);
    // Moving the schedule file and the timer task to the older name sets up such an install.
    ASSERT_TRUE(QFile::rename(server.settingsPath(), app() + legacy + u".ini"_s));
    m_timer.tasks[legacy] = m_timer.tasks.at(server.taskName());
    m_timer.tasks.erase(server.taskName());

    ASSERT_TRUE(server.installed());
    EXPECT_TRUE(server.installed()->entry);
    // The reinstall moves it to the current name: one task left and the older file gone.
    server.install(m_settings, QDate(2027, 1, 7), program);
    EXPECT_EQ(m_timer.tasks.size(), 1U);
    EXPECT_FALSE(QFileInfo::exists(app() + legacy + u".ini"_s));
    EXPECT_EQ(server.installed()->installedOn, QDate(2027, 1, 7));

    ASSERT_TRUE(QFile::rename(server.settingsPath(), app() + legacy + u".ini"_s));
    m_timer.tasks[legacy] = m_timer.tasks.at(server.taskName());
    m_timer.tasks.erase(server.taskName());
    // remove also finds the schedule under the older name and removes both task and file.
    EXPECT_TRUE(server.remove());
    EXPECT_TRUE(m_timer.tasks.empty());
    EXPECT_FALSE(server.installed());
}

TEST_F(ScheduledBackupTest, ADatabaseWithALineBreakIsRefusedWithoutShowingTheConnectionString) {
    const QString program = QCoreApplication::applicationFilePath();
    const struct {
        Connection::Backend backend;
        QString location;
        QString shown;
    } cases[]{
        {Connection::Backend::Embedded, u"/data/a\nb.db"_s, u"/data/a\nb.db"_s},
        {Connection::Backend::SqlServer, u"DSN=x;PWD=s3cret\r\n"_s, u"ODBC"_s},
    };
    // A line break in the location is refused; the message shows an embedded path as is, but for
    // an ODBC string only the word ODBC, never the password.
    for (const auto& example : cases) {
        ScheduledBackup backup(app(), example.backend, example.location, m_timer);
        try {
            backup.install(m_settings, QDate(2027, 1, 6), program);
            FAIL() << "installed";
        } catch (const ComError& error) {
            EXPECT_TRUE(error.description().contains(example.shown)) << error.description().toStdString();
            EXPECT_FALSE(error.description().contains(u"s3cret"_s)) << error.description().toStdString();
        }
        EXPECT_FALSE(backup.installed());
    }
    EXPECT_TRUE(m_timer.tasks.empty());
}

TEST_F(ScheduledBackupTest, AFailedInstallLeavesNothingBehind) {
    // The fake timer throws on install, and no schedule file may remain.
    m_timer.failure = u"crontab: command not found"_s;
    EXPECT_THROW(schedule().install(m_settings, QDate(2027, 1, 6), QCoreApplication::applicationFilePath()),
                 ComError);
    EXPECT_FALSE(schedule().installed());
    m_timer.failure.clear();
    // An entry that no daemon reads is no schedule.
    m_timer.inactive = u"cron 守护进程没有运行"_s;
    try {
        schedule().install(m_settings, QDate(2027, 1, 6), QCoreApplication::applicationFilePath());
        FAIL() << "installed";
    } catch (const ComError& error) {
        // The install fails with the timer's own reason as description, and the task it had just
        // added is gone again.
        EXPECT_EQ(error.description(), m_timer.inactive);
    }
    EXPECT_FALSE(schedule().installed());
    EXPECT_TRUE(m_timer.tasks.empty());
    m_timer.inactive.clear();
    // A program path that does not exist is refused and adds no task.
    EXPECT_THROW(schedule().install(m_settings, QDate(2027, 1, 6), m_dir.filePath(u"no-such-program"_s)),
                 ComError);
    EXPECT_TRUE(m_timer.tasks.empty());
}

TEST_F(ScheduledBackupTest, RunsOnlyOnRunDaysKeepsTheNewestFilesAndLogsEachRun) {
    // Keep=2 in Setting.ini leaves the two newest local files.
    ASSERT_TRUE(CommonFuncs::WriteIni(u"2"_s, u"Keep"_s, u"ScheduledBackup"_s, app() + u"Setting.ini"_s));
    schedule().install(m_settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());
    QStringList written;
    // 2027-01-04 and 01-11 are Mondays.
    EXPECT_EQ(schedule().run(QDateTime(QDate(2027, 1, 5), QTime(2, 30)), writer(written)),
              ScheduledBackup::RunResult::NotToday);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_TRUE(logLines().isEmpty());
    for (const QDate day : {QDate(2027, 1, 4), QDate(2027, 1, 11), QDate(2027, 1, 18)}) {
        EXPECT_EQ(schedule().run(QDateTime(day, QTime(2, 30)), writer(written)),
                  ScheduledBackup::RunResult::Done);
    }
    EXPECT_EQ(written.first(), m_dir.filePath(u"bak/prod_20270104-023000.bak"_s));
    // After three Monday runs only the last two files remain.
    EXPECT_EQ(backups(), (QStringList{u"prod_20270111-023000.bak"_s, u"prod_20270118-023000.bak"_s}));
    ASSERT_EQ(logLines().size(), 3);
    // A log line holds the time, the file, its size in bytes and 成功 (success), separated by tabs.
    EXPECT_EQ(logLines().last(), u"2027-01-18 02:30:00\t"_s + written.last() + u"\t5\t成功"_s);

    // A failing back-up step throws ComError and still logs the stamped name, with - as size and
    // 失败: (failed) plus the reason.
    EXPECT_THROW(schedule().run(QDateTime(QDate(2027, 1, 25), QTime(2, 30)), writer(written, true)),
                 ComError);
    EXPECT_EQ(logLines().last(), u"2027-01-25 02:30:00\t"_s +
                                     m_dir.filePath(u"bak/prod_20270125-023000.bak"_s) +
                                     u"\t-\t失败: disk full"_s);
    // A failed run deletes none of the kept files.
    EXPECT_EQ(backups().size(), 2);
}

// The copies in a folder with an awkward name: each checked under its temporary name, then
// named as its backup with the backup's record beside it, and rotated there as at home without
// touching what this system did not write there.
TEST_F(ScheduledBackupTest, CopiesToAFolderAreCheckedAndRotatedThereLikeTheBackups) {
    // Quotes, % and # in the folder name must pass unchanged through the copy.
    const QString folder = m_dir.filePath(u"copy to 'a' \"b\" 100%d #1"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString ini = app() + u"Setting.ini"_s;
    ASSERT_TRUE(CommonFuncs::WriteIni(u"2"_s, u"Keep"_s, u"ScheduledBackup"_s, ini));
    // The setting is split on ; and trimmed, so this string yields exactly one destination.
    ASSERT_TRUE(CopyDestination::storeSetting(u" ; "_s + folder + u" ;"_s, ini));
    schedule().install(m_settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());
    ASSERT_EQ(schedule().destinations().size(), 1);
    // Another database's copy and a user's file, both named like this schedule's.
    writeBackup(folder + u"/prod_20270101-023000.bak"_s, u"test"_s);
    QFile users(folder + u"/prod_20270102-023000.bak"_s);
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.write("mine");
    users.close();

    QStringList written;
    QStringList checked;
    // The check sees each copy under its temporary name; an empty string means the copy is good,
    // any text is its problem.
    const CopyTarget::Check check = [&](const QString& file) {
        checked.append(QFileInfo(file).fileName());
        EXPECT_TRUE(QFileInfo(file).isFile());
        return QString();
    };
    for (const QDate day : {QDate(2027, 1, 4), QDate(2027, 1, 11), QDate(2027, 1, 18)}) {
        ASSERT_EQ(schedule().run(QDateTime(day, QTime(2, 30)), writer(written), check),
                  ScheduledBackup::RunResult::Done);
    }

    ASSERT_EQ(checked.size(), 3);
    // A copy is written as <name>.partial-... first and gets the backup's name only after the
    // check passes.
    EXPECT_TRUE(checked.first().startsWith(u"prod_20270104-023000.bak.partial-"_s))
        << checked.first().toStdString();
    // The other database's copy with its record and the user's file stay; of this schedule's
    // copies Keep=2 leaves 0111 and 0118, each with its record.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"prod_20270101-023000.bak"_s, u"prod_20270101-023000.bak.qensys.json"_s,
                           u"prod_20270102-023000.bak"_s, u"prod_20270111-023000.bak"_s,
                           u"prod_20270111-023000.bak.qensys.json"_s, u"prod_20270118-023000.bak"_s,
                           u"prod_20270118-023000.bak.qensys.json"_s}));
    const QString copy = folder + u"/prod_20270118-023000.bak"_s;
    const std::optional<BackupRecord> record = BackupRecord::readBeside(copy);
    ASSERT_TRUE(record);
    // The record beside the copy fits the copy's own size and time and keeps the Scheduled kind.
    EXPECT_TRUE(record->describes(QFileInfo(copy)));
    EXPECT_EQ(record->kind, BackupRecord::Kind::Scheduled);
    // For a copy the log names the copied file and ends with 已复制到 (copied to) and the folder.
    EXPECT_EQ(logLines().last(), u"2027-01-18 02:30:00\t"_s + copy + u"\t5\t已复制到 "_s + folder);
}

TEST_F(ScheduledBackupTest, AFailedCopyKeepsTheBackupAndIsRetriedWithEveryFileStillMissing) {
    const QString folder = m_dir.filePath(u"usb"_s);
    ASSERT_TRUE(CopyDestination::storeSetting(folder, app() + u"Setting.ini"_s));
    schedule().install(m_settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());
    QStringList written;
    QString damaged;
    // The check returns whatever damaged holds at the time of the run.
    const CopyTarget::Check check = [&](const QString&) { return damaged; };

    // The disk is not there: its mount point is not written into.
    try {
        schedule().run(QDateTime(QDate(2027, 1, 4), QTime(2, 30)), writer(written), check);
        FAIL() << "no failure";
    } catch (const ComError& error) {
        // The description begins 备份成功,但复制到以下位置失败 (the backup succeeded, but copying to these
        // places failed) and names the folder.
        EXPECT_TRUE(error.description().startsWith(u"备份成功,但复制到以下位置失败"_s))
            << error.description().toStdString();
        EXPECT_TRUE(error.description().contains(folder)) << error.description().toStdString();
    }
    // The run does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(logLines().last().contains(u"复制到 "_s + folder + u" 失败: "_s))
        << logLines().last().toStdString();
    // A copy that fails its check never gets the backup's name.
    ASSERT_TRUE(QDir().mkpath(folder));
    damaged = u"damaged"_s;
    EXPECT_THROW(schedule().run(QDateTime(QDate(2027, 1, 11), QTime(2, 30)), writer(written), check),
                 ComError);
    // After a failed check neither the temporary file nor a named copy is left.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    damaged.clear();
    // A file of that name that this system did not write is not replaced: it fails that copy.
    QFile users(folder + u"/prod_20270104-023000.bak"_s);
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    users.write("mine");
    users.close();
    // The user's file has the name of the 0104 backup, which this run tries to copy again; the
    // file stays as it was and that copy fails.
    EXPECT_THROW(schedule().run(QDateTime(QDate(2027, 1, 18), QTime(2, 30)), writer(written), check),
                 ComError);
    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    EXPECT_EQ(users.readAll(), "mine");
    users.close();
    ASSERT_TRUE(QFile::remove(users.fileName()));

    // With the folder clear, the 0125 run copies every local backup still missing, so both sides
    // hold the same four .bak files.
    schedule().run(QDateTime(QDate(2027, 1, 25), QTime(2, 30)), writer(written), check);
    EXPECT_EQ(QDir(folder).entryList({u"*.bak"_s}, QDir::Files), backups());
    EXPECT_EQ(backups().size(), 4);
    const ProtectionJournal::State state = ProtectionJournal(schedule()).read();
    const ProtectionJournal::Track copies = state.copies.value(folder);
    ASSERT_TRUE(copies.lastGood && copies.lastFailure);
    // The journal keeps the copy's bare file name; the last failure is the 0118 run, its reason
    // containing 没有覆盖 (not overwritten).
    EXPECT_EQ(copies.lastGood->file, u"prod_20270125-023000.bak"_s);
    EXPECT_EQ(copies.lastFailure->when, QDateTime(QDate(2027, 1, 18), QTime(2, 30)));
    EXPECT_TRUE(copies.lastFailure->reason.contains(u"没有覆盖"_s))
        << copies.lastFailure->reason.toStdString();
}

// Through the system's sftp to a real server: each copy renamed once complete, its size
// compared, its record beside it, and rotated there among this system's copies only; a file
// there of the same name that this system did not write stays as it is.
TEST_F(ScheduledBackupTest, CopiesToAServerAreCheckedAndRotatedThereAmongThisSystemsOnly) {
    const SshServer server;
    if (server.notInstalled()) {
        GTEST_SKIP() << server.problem().toStdString();
    }
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    // The test reads this folder directly as a local path, while the run reaches it only through
    // server.url.
    const QString remote = server.folder(u"srv/bak 'x' \"y\" 100%d #1"_s);
    const QString ini = app() + u"Setting.ini"_s;
    ASSERT_TRUE(CommonFuncs::WriteIni(u"2"_s, u"Keep"_s, u"ScheduledBackup"_s, ini));
    ASSERT_TRUE(CopyDestination::storeSetting(server.url(remote), ini));
    schedule().install(m_settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());
    QFile users(remote + u"/prod_20270102-023000.bak"_s);
    ASSERT_TRUE(users.open(QIODevice::WriteOnly));
    // With the size equal to a copy's, only the missing record marks this file as not this
    // system's.
    users.write("12345"); // as large as this test's backups
    users.close();

    QStringList written;
    for (const QDate day : {QDate(2027, 1, 4), QDate(2027, 1, 11), QDate(2027, 1, 18)}) {
        ASSERT_EQ(schedule().run(QDateTime(day, QTime(2, 30)), writer(written)),
                  ScheduledBackup::RunResult::Done);
    }

    // Rotation removed only the 0104 copy; the user's file has no record and stays.
    EXPECT_EQ(QDir(remote).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"prod_20270102-023000.bak"_s, u"prod_20270111-023000.bak"_s,
                           u"prod_20270111-023000.bak.qensys.json"_s, u"prod_20270118-023000.bak"_s,
                           u"prod_20270118-023000.bak.qensys.json"_s}));
    EXPECT_EQ(QFileInfo(remote + u"/prod_20270118-023000.bak"_s).size(), 5);
    const QString place = server.url(remote) + u"/prod_20270118-023000.bak"_s;
    // For sftp the log names the copy by its URL and the file name.
    EXPECT_EQ(logLines().last(),
              u"2027-01-18 02:30:00\t"_s + place + u"\t5\t已复制到 "_s + server.url(remote));
}

// The server's key is checked against known_hosts: one that is not there, or differs, fails the
// copy with the key's fingerprint and is not taken; the next run copies every file still missing.
TEST_F(ScheduledBackupTest, AnUnknownOrChangedHostKeyFailsTheCopyWithItsFingerprintAndTheNextRunCatchesUp) {
    const SshServer server;
    if (server.notInstalled()) {
        GTEST_SKIP() << server.problem().toStdString();
    }
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    const QString remote = server.folder(u"bak"_s);
    ASSERT_TRUE(CopyDestination::storeSetting(server.url(remote), app() + u"Setting.ini"_s));
    schedule().install(m_settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());
    QStringList written;
    const struct {
        SshServer::KnownHost key;
        QString says;
    } refusals[]{{SshServer::KnownHost::Unknown, u"不在 known_hosts 中"_s},
                 {SshServer::KnownHost::Changed, u"与 known_hosts 中记录的不同"_s}};
    QDate day(2027, 1, 4);
    for (const auto& refusal : refusals) {
        // Each refused run is a week after the last, and neither leaves anything on the server.
        server.setKnownHost(refusal.key);
        try {
            schedule().run(QDateTime(day, QTime(2, 30)), writer(written));
            ADD_FAILURE() << "copied";
        } catch (const ComError& error) {
            EXPECT_TRUE(error.description().contains(refusal.says)) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(server.fingerprint()))
                << error.description().toStdString();
        }
        EXPECT_TRUE(QDir(remote).isEmpty());
        day = day.addDays(7);
    }
    server.setKnownHost(SshServer::KnownHost::Known);
    // With the key known, one run copies all three backups still missing.
    schedule().run(QDateTime(day, QTime(2, 30)), writer(written));
    EXPECT_EQ(QDir(remote).entryList({u"*.bak"_s}, QDir::Files), backups());
    EXPECT_EQ(backups().size(), 3);
}

TEST(CopyDestinationTest, ReadsFoldersAndServersAndRefusesWhatCannotBeOne) {
    // The list is split on ;, each entry trimmed and empty entries dropped; the sftp scheme
    // matches in any case, the user runs up to the last @, a missing port reads as 0, and spaces
    // and % stay in user and folder.
    const QList<CopyDestination> parsed = CopyDestination::parseList(
        u" /mnt/usb b ; sftp://backup user@nas.local:2222/srv/bak 100% ;;SFTP://a@b@host/x"_s);
    ASSERT_EQ(parsed.size(), 3);
    EXPECT_EQ(parsed.at(0).kind, CopyDestination::Kind::Folder);
    EXPECT_EQ(parsed.at(0).folder, u"/mnt/usb b"_s);
    EXPECT_EQ(parsed.at(1).kind, CopyDestination::Kind::Sftp);
    EXPECT_EQ(parsed.at(1).user, u"backup user"_s);
    EXPECT_EQ(parsed.at(1).host, u"nas.local"_s);
    EXPECT_EQ(parsed.at(1).port, 2222);
    EXPECT_EQ(parsed.at(1).folder, u"/srv/bak 100%"_s);
    EXPECT_EQ(parsed.at(2).user, u"a@b"_s);
    EXPECT_EQ(parsed.at(2).host, u"host"_s);
    EXPECT_EQ(parsed.at(2).port, 0);
    // Refused: a relative path, a line break, another scheme, no user, no folder, a port of 0 or
    // 99999, an empty host, and a user or host beginning with -; every message starts with 异地备份位置
    // (offsite backup location).
    for (const QString& bad : {u"relative/folder"_s, u"/a\nb"_s, u"ftp://h/x"_s, u"sftp://host/x"_s,
                               u"sftp://u@host"_s, u"sftp://u@host:0/x"_s, u"sftp://u@host:99999/x"_s,
                               u"sftp://u@:22/x"_s, u"sftp://-oProxyCommand=x@h/x"_s, u"sftp://u@-h/x"_s}) {
        try {
            CopyDestination::parse(bad);
            ADD_FAILURE() << "taken: " << bad.toStdString();
        } catch (const ComError& error) {
            EXPECT_TRUE(error.description().startsWith(u"异地备份位置 "_s))
                << error.description().toStdString();
        }
    }
}

// An install takes the retention into the schedule's file; a schedule installed before there were
// generations keeps Keep alone, read from Setting.ini at each run, until the administrator sets one.
TEST_F(ScheduledBackupTest, AnInstallTakesTheRetentionInAndAnEarlierScheduleKeepsWhatItKept) {
    const QString settings = app() + u"Setting.ini"_s;
    const auto setRetention = [&](const QString& key, const QString& value) {
        ASSERT_TRUE(CommonFuncs::WriteIni(value, key, u"ScheduledBackup"_s, settings));
    };
    // What an earlier version installed: the schedule's file without the retention.
    const auto installAsBefore = [&] {
        schedule().install(m_settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());
        QFile file(schedule().settingsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        file.close();
        // Drops every line starting with Keep, leaving a schedule file without any retention.
        lines.removeIf([](const QString& line) { return line.startsWith(u"Keep"_s); });
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(u'\n').toUtf8());
    };
    const auto install = [&] {
        schedule().install(m_settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());
    };

    install();
    // With no retention keys in Setting.ini the installed retention is the default one.
    EXPECT_EQ(schedule().retention(), BackupRetention());
    setRetention(u"KeepMonthly"_s, u"24"_s);
    EXPECT_EQ(schedule().retention(), BackupRetention()) << "Setting.ini changes no installed schedule";
    install();
    // Only the reinstall takes KeepMonthly 24 into the schedule file.
    EXPECT_EQ(schedule().retention(), (BackupRetention{7, 7, 4, 24}));

    ASSERT_TRUE(QFile::remove(settings));
    installAsBefore();
    // A schedule file without retention falls back to keeping 7, or to Keep from Setting.ini once
    // set, read at each call.
    EXPECT_EQ(schedule().retention(), BackupRetention::keepOnly(7));
    setRetention(u"Keep"_s, u"3"_s);
    EXPECT_EQ(schedule().retention(), BackupRetention::keepOnly(3)) << "read at the run, as before";
    install();
    EXPECT_EQ(schedule().retention(), BackupRetention::keepOnly(3));

    ASSERT_TRUE(QFile::remove(settings));
    installAsBefore();
    install();
    // Reinstalling such a schedule keeps the Keep-only form even without Setting.ini; after remove
    // and install it gets the default retention.
    EXPECT_EQ(schedule().retention(), BackupRetention::keepOnly(7)) << "a reinstall keeps what it kept";
    ASSERT_TRUE(schedule().remove());
    install();
    EXPECT_EQ(schedule().retention(), BackupRetention());
}

// The run drills the file it wrote once the last drill is a week old (or dated in the future);
// every drill is logged and kept, and a failed one fails the run after the backup is kept.
TEST_F(ScheduledBackupTest, ARunDrillsWeeklyAndAFailedDrillFailsTheRun) {
    m_settings.BackupType = BackupSettings::Daily;
    schedule().install(m_settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());
    QStringList written;
    QStringList drilled;
    bool passes = true;
    QDateTime now;
    QStringList originals;
    // The fake drill notes the file and the original, and reports an outcome one minute after now,
    // failing with a fixed reason when passes is false.
    const ScheduledBackup::Drill drill = [&](const QString& file, const QString& original) {
        drilled.append(QFileInfo(file).fileName());
        originals.append(original);
        return BackupDrill::Outcome{now.addSecs(60), passes, file,
                                    passes ? QString() : u"完整检查未通过: bad"_s};
    };
    const auto runOn = [&](int day) {
        now = QDateTime(QDate(2027, 1, day), QTime(2, 30));
        return schedule().run(now, writer(written), {}, drill);
    };
    // Drills happen on day 1, with none before, and day 8, seven days later; days 2 and 7 fall
    // within the week.
    for (const int day : {1, 2, 7, 8}) {
        runOn(day);
    }
    EXPECT_EQ(drilled, (QStringList{u"prod_20270101-023000.bak"_s, u"prod_20270108-023000.bak"_s}));
    EXPECT_EQ(schedule().lastDrill().file, written.last());

    // A last drill dated after the run is one of a wrong clock: the next run drills again.
    ASSERT_TRUE(
        ProtectionJournal(schedule()).recordDrill({QDateTime(QDate(2030, 1, 1), QTime()), true, {}, {}}));
    passes = false;
    try {
        runOn(9);
        FAIL() << "a failed drill passed";
    } catch (const ComError& error) {
        // The run throws only after keeping the backup, with 备份成功,但恢复演练失败: (backup succeeded, but
        // the restore drill failed) and the drill's reason.
        EXPECT_EQ(error.description(), u"备份成功,但恢复演练失败: 完整检查未通过: bad"_s);
    }
    EXPECT_EQ(drilled.size(), 3);
    EXPECT_TRUE(QFile::exists(written.last()));
    EXPECT_FALSE(schedule().lastDrill().ok);
    EXPECT_TRUE(logLines().last().endsWith(u"\t恢复演练失败: 完整检查未通过: bad"_s))
        << logLines().last().toStdString();

    // Then in turn the copy at each folder destination, compared with the backup's own record;
    // the journal holds one drill, failed when any of them failed.
    const QString share = m_dir.filePath(u"share"_s);
    QDir().mkpath(share);
    // CopyTo names the share, and the reinstall takes it in.
    ASSERT_TRUE(CommonFuncs::WriteIni(share, u"CopyTo"_s, u"ScheduledBackup"_s, app() + u"Setting.ini"_s));
    schedule().install(m_settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());
    now = QDateTime(QDate(2027, 1, 16), QTime(2, 30));
    const ScheduledBackup::Drill copyFails = [&](const QString& file, const QString& original) {
        // Passes only for the backup's own drill, whose original is empty; the copy's drill gets
        // the backup's path as original and fails.
        passes = original.isEmpty();
        return drill(file, original);
    };
    EXPECT_THROW(schedule().run(
                     now, writer(written), [](const QString&) { return QString(); }, copyFails),
                 ComError);
    // Day 16 is seven days after day 9, so it drills twice: the backup, then its copy under the
    // same name in the share.
    EXPECT_EQ(drilled.mid(3), (QStringList{u"prod_20270116-023000.bak"_s, u"prod_20270116-023000.bak"_s}));
    EXPECT_EQ(originals.mid(3), (QStringList{QString(), written.last()}));
    EXPECT_FALSE(schedule().lastDrill().ok);
    EXPECT_EQ(schedule().lastDrill().file, written.last());
    // The journal holds one failed drill naming the backup, its reason starting with the share
    // path.
    EXPECT_TRUE(schedule().lastDrill().reason.startsWith(share + u'/'))
        << schedule().lastDrill().reason.toStdString();

    ASSERT_TRUE(
        CommonFuncs::WriteIni(u"0"_s, u"DrillDays"_s, u"ScheduledBackup"_s, app() + u"Setting.ini"_s));
    runOn(30);
    EXPECT_EQ(drilled.size(), 5) << "DrillDays=0 drills never";
}

TEST_F(ScheduledBackupTest, EachRunIsRecordedInTheJournalWhichCannotFailTheRun) {
    schedule().install(m_settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());
    QStringList written;
    const QDateTime first(QDate(2027, 1, 4), QTime(2, 30));
    const QDateTime second = first.addDays(7);
    ASSERT_EQ(schedule().run(first, writer(written)), ScheduledBackup::RunResult::Done);
    // The failure of the second run still reaches the journal as its last run, with its reason.
    EXPECT_THROW(schedule().run(second, writer(written, true)), ComError);

    const ProtectionJournal::State state = ProtectionJournal(schedule()).read();
    ASSERT_TRUE(state.runs.last && state.runs.lastGood);
    EXPECT_EQ(state.runs.lastGood->when, first);
    EXPECT_EQ(state.runs.lastGood->file, written.first());
    EXPECT_EQ(state.runs.last->when, second);
    EXPECT_FALSE(state.runs.last->ok);
    EXPECT_EQ(state.runs.last->reason, u"disk full"_s);

    // A journal that cannot be replaced (a folder stands in its place) leaves the run as it is.
    const QString journal = ProtectionJournal(schedule()).path();
    ASSERT_TRUE(QFile::remove(journal));
    // A folder at the journal's path makes replacing the journal fail.
    ASSERT_TRUE(QDir().mkpath(journal));
    EXPECT_EQ(schedule().run(second.addDays(7), writer(written)), ScheduledBackup::RunResult::Done);
    EXPECT_EQ(written.size(), 2);
    // The log's fourth column still reads 成功 (success).
    EXPECT_EQ(logLines().last().section(u'\t', 3), u"成功"_s);
}

TEST_F(ScheduledBackupTest, RunWithoutAnInstalledScheduleSaysSo) {
    QStringList written;
    try {
        // Without an install, run throws with the same text the status shows.
        schedule().run(QDateTime::currentDateTime(), writer(written));
        FAIL() << "ran";
    } catch (const ComError& error) {
        EXPECT_EQ(error.description(), u"此数据库没有安装定时备份。"_s);
    }
}

} // namespace
} // namespace qensys::test
