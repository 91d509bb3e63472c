/*
 * Drives the backup dialog opened by trelSysDataBackup through the BackupDialogTest fixture. Each
 * test fills controls in a callback, presses OK, and then checks the message shown, the values
 * kept in Setting.ini's Backup section, and the files left in the test folder. For a server
 * backend it also checks the statements a RecordingConnection received. The embedded SQLite
 * connection or a scripted SQL Server connection is put in place with system().setConnect.
 * Scheduled backups go to a FakeDailyTimer handed to OsServices::setDailyTimer. Tests that set a
 * timer or a program clear both with setDailyTimer(nullptr) and setProgram({}), because those
 * static settings would otherwise carry into later tests.
 */
#include "backup/BackupDialogTest.h"
#include "maintenance/backup/BackupProgressBar.h"
#include "maintenance/backup/BackupRecord.h"
#include "maintenance/backup/BackupService.h"
#include "maintenance/backup/ProtectionStatusLine.h"
#include "maintenance/schedule/ProtectionJournal.h"
#include "maintenance/schedule/ScheduleSummaryPanel.h"
#include "maintenance/schedule/ScheduledBackup.h"
#include "platform/db/RecordingConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/os/OsServices.h"
#include "platform/services/CommonFuncs.h"
#include "sample/SampleDatabase.h"
#include "schedule/FakeDailyTimer.h"
#include "shell/System.h"
#include "shell/trelSystemType.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iterator>
#include <map>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

// Fixture helpers around the dialog: where the settings file lives, reading and writing its Backup
// section, one call that runs a whole backup through the dialog, and a check of the last message
// shown.
class FrmBackupTest : public BackupDialogTest {
protected:
    // The settings file sits in the fixture's folder, so each test starts without one unless it
    // writes it first.
    QString iniPath() const { return folder() + u"Setting.ini"_s; }
    // Reads one key from the Backup section, the section the dialog loads from and stores to on
    // OK.
    QString stored(const QString& key) const { return CommonFuncs::ReadIni(key, u"Backup"_s, iniPath()); }
    // Writes each pair into the Backup section before the dialog opens. An ASSERT inside this void
    // helper returns only from the helper, so the calling test goes on after a failed write.
    void store(const std::map<QString, QString>& values) const {
        for (const auto& [key, value] : values) {
            ASSERT_TRUE(CommonFuncs::WriteIni(value, key, u"Backup"_s, iniPath()));
        }
    }

    // Opens the backup dialog, fills the file name and the kind, presses OK.
    void backUp(const QString& file, bool scheduled, const std::function<void(QDialog&)>& more = {}) {
        // Everything runs inside the open dialog's callback. When backUp returns, the OK press has
        // been handled and its messages and files can be checked.
        open(trelSysDataBackup, [&](QDialog& dialog) {
            setText(dialog, u"TxtFileName"_s, file);
            // OptBackup_1 picks a scheduled backup and OptBackup_0 an immediate one.
            control<QRadioButton>(dialog, scheduled ? u"OptBackup_1"_s : u"OptBackup_0"_s)->setChecked(true);
            // The extra callback runs after the file name and kind are set, so it can change them
            // again, as the copy-destination test does with the radio buttons.
            if (more) {
                more(dialog);
            }
            // OK is pressed last, so every control set above is part of what is stored and sent.
            click(dialog, u"CmdOK"_s);
        });
    }

    // Only the last message is checked, and its text only by prefix, because failures append an
    // error description under the headline.
    void expectLastMessage(const QString& textStart, const QString& title, MessageIcon icon) {
        // As in store, this ASSERT leaves only the helper. The EXPECTs below are skipped when
        // nothing was shown.
        ASSERT_FALSE(messages().shown().isEmpty());
        const MessageRequest& shown = messages().shown().last();
        EXPECT_TRUE(shown.text.startsWith(textStart)) << shown.text.toStdString();
        EXPECT_EQ(shown.title, title);
        EXPECT_EQ(shown.icon, icon);
    }
};

// With no settings file, every control shows its built-in default and no load error is reported.
TEST_F(FrmBackupTest, FirstOpeningWithoutSettingsShowsTheDefaults) {
    // Holds only while no earlier step in this test has stored anything.
    ASSERT_FALSE(QFile::exists(iniPath()));
    open(trelSysDataBackup, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"数据库备份"_s);
        EXPECT_TRUE(control<QRadioButton>(dialog, u"OptBackup_0"_s)->isChecked());
        EXPECT_EQ(control<QLineEdit>(dialog, u"TxtFileName"_s)->text(), QString());
        EXPECT_EQ(control<QComboBox>(dialog, u"CmbBackupType"_s)->currentText(), u"每天"_s);
        EXPECT_FALSE(control<QGroupBox>(dialog, u"FraBackupType_0"_s)->isHidden());
        EXPECT_TRUE(control<QGroupBox>(dialog, u"FraBackupType_1"_s)->isHidden());
        EXPECT_TRUE(control<QGroupBox>(dialog, u"FraBackupType_2"_s)->isHidden());
        // The start time defaults to the current time, so it is compared within five seconds
        // rather than exactly.
        EXPECT_LE(
            std::abs(control<QTimeEdit>(dialog, u"DTPStartTime"_s)->time().secsTo(QTime::currentTime())), 5);
        // All five interval boxes start at 1.
        for (const auto* box : {u"TxtDaily", u"TxtWeekly", u"TxtMonths1", u"TxtDaySN", u"TxtMonths2"}) {
            EXPECT_EQ(control<QLineEdit>(dialog, QString::fromUtf16(box))->text(), u"1"_s);
        }
        // No weekday is ticked at first. That is why a weekly plan without a ticked day is refused
        // elsewhere.
        for (int day = 0; day < 7; ++day) {
            EXPECT_FALSE(control<QCheckBox>(dialog, u"ChkWeek_"_s + QString::number(day))->isChecked());
        }
        EXPECT_TRUE(control<QRadioButton>(dialog, u"OptMonth_0"_s)->isChecked());
        EXPECT_EQ(control<QComboBox>(dialog, u"CmbWeekSN"_s)->currentText(), u"第一个"_s);
        EXPECT_EQ(control<QComboBox>(dialog, u"CmbWeek"_s)->currentText(), u"星期一"_s);
        EXPECT_EQ(control<QDateEdit>(dialog, u"DTPDate_0"_s)->date(), QDate::currentDate());
        EXPECT_EQ(control<QDateEdit>(dialog, u"DTPDate_1"_s)->date(), QDate::currentDate());
        // The end date is off by default, and its picker is disabled until the box is ticked.
        EXPECT_FALSE(control<QCheckBox>(dialog, u"ChkEndDate"_s)->isChecked());
        EXPECT_FALSE(control<QDateEdit>(dialog, u"DTPDate_1"_s)->isEnabled());
    });
    // No message means loading found nothing to complain about.
    EXPECT_TRUE(messages().shown().isEmpty());
}

// One stored-settings case: the keys written before opening, a check run inside the dialog, and
// whether loading must end with the Form_Load error.
struct StoredCase {
    const char* name;
    std::map<QString, QString> values;
    std::function<void(QDialog&)> check;
    bool loadError;
};

// Each stored value is loaded by its own rule. Some bad values are quietly replaced, and others
// end the loading with an error, leaving later controls at their defaults.
TEST_F(FrmBackupTest, StoredValuesLoadByTheirRules) {
    // Builds a check that the kind combo shows the expected index and that the frame of that kind
    // is visible.
    const auto kind = [](int expected) {
        return [expected](QDialog& dialog) {
            EXPECT_EQ(dialog.findChild<QComboBox*>(u"CmbBackupType"_s)->currentIndex(), expected);
            EXPECT_FALSE(
                dialog.findChild<QGroupBox*>(u"FraBackupType_"_s + QString::number(expected))->isHidden());
        };
    };
    // Kinds outside 0..2, such as 3 or -1, fall back to daily without an error. A refused end date
    // ends the loading quietly, after the start date is taken. Slash dates are still read. A zero
    // interval keeps the default 1 while 7 is taken.
    const StoredCase cases[] = {
        {"monthly kind", {{u"BackupType"_s, u"2"_s}}, kind(2), false},
        {"kind 3 leaves daily", {{u"BackupType"_s, u"3"_s}}, kind(0), false},
        {"negative kind leaves daily", {{u"BackupType"_s, u"-1"_s}}, kind(0), false},
        {"refused end date stops before the end-date box",
         {{u"EndDate"_s, u"1899-12-31"_s}, {u"EndDateEnabled"_s, u"1"_s}, {u"StartDate"_s, u"2027-01-15"_s}},
         [](QDialog& dialog) {
             // The start date, stored before the end date, was taken even though the end date was
             // refused.
             EXPECT_EQ(dialog.findChild<QDateEdit*>(u"DTPDate_0"_s)->date(), QDate(2027, 1, 15));
             // The refused end date leaves the picker at today and its box unticked, even though
             // EndDateEnabled is 1.
             EXPECT_EQ(dialog.findChild<QDateEdit*>(u"DTPDate_1"_s)->date(), QDate::currentDate());
             EXPECT_FALSE(dialog.findChild<QCheckBox*>(u"ChkEndDate"_s)->isChecked());
             EXPECT_FALSE(dialog.findChild<QDateEdit*>(u"DTPDate_1"_s)->isEnabled());
         },
         false},
        {"older short date form",
         {{u"StartDate"_s, u"2027/1/5"_s}, {u"EndDate"_s, u"2028/12/31"_s}, {u"EndDateEnabled"_s, u"1"_s}},
         [](QDialog& dialog) {
             // The older year/month/day form with slashes and no leading zeros loads like the ISO
             // form.
             EXPECT_EQ(dialog.findChild<QDateEdit*>(u"DTPDate_0"_s)->date(), QDate(2027, 1, 5));
             EXPECT_EQ(dialog.findChild<QDateEdit*>(u"DTPDate_1"_s)->date(), QDate(2028, 12, 31));
             EXPECT_TRUE(dialog.findChild<QDateEdit*>(u"DTPDate_1"_s)->isEnabled());
         },
         false},
        {"zero interval keeps the default",
         {{u"Daily"_s, u"0"_s}, {u"Weekly"_s, u"7"_s}},
         [](QDialog& dialog) {
             // Daily 0 is not a usable interval, so the box keeps 1. Weekly 7 is loaded as stored.
             EXPECT_EQ(dialog.findChild<QLineEdit*>(u"TxtDaily"_s)->text(), u"1"_s);
             EXPECT_EQ(dialog.findChild<QLineEdit*>(u"TxtWeekly"_s)->text(), u"7"_s);
         },
         false},
        {"an unreadable start time ends the loading",
         {{u"BackupType"_s, u"1"_s}, {u"StartTime"_s, u"25:61:00"_s}, {u"Daily"_s, u"9"_s}},
         [](QDialog& dialog) {
             // The kind was loaded before the start time failed. Daily 9, which comes after it,
             // was not, so the box still shows 1. This shows the order of loading.
             EXPECT_EQ(dialog.findChild<QComboBox*>(u"CmbBackupType"_s)->currentIndex(), 1);
             EXPECT_EQ(dialog.findChild<QLineEdit*>(u"TxtDaily"_s)->text(), u"1"_s);
             // The picker keeps its default rather than an empty time.
             EXPECT_LE(
                 std::abs(
                     dialog.findChild<QTimeEdit*>(u"DTPStartTime"_s)->time().secsTo(QTime::currentTime())),
                 5);
         },
         true},
        {"an unreadable start date ends the loading, the picker keeps today",
         {{u"StartDate"_s, u"2027-13-45"_s}},
         [](QDialog& dialog) {
             // 2027-13-45 has no thirteenth month, so loading stops and the picker stays at today.
             EXPECT_EQ(dialog.findChild<QDateEdit*>(u"DTPDate_0"_s)->date(), QDate::currentDate());
         },
         true},
        {"an interval that is not a number ends the loading", {{u"Daily"_s, u"abc"_s}}, kind(0), true},
    };
    // Every case starts from a removed settings file and cleared messages, so values and messages
    // from the previous case cannot leak in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniPath());
        store(c.values);
        messages().clear();
        open(trelSysDataBackup, c.check);
        if (c.loadError) {
            // A load failure is reported under the title Form_Load, and its text names LoadOption.
            expectLastMessage(u"程序错误,请重试!"_s, u"Form_Load"_s, MessageIcon::Critical);
            EXPECT_TRUE(messages().shown().last().text.contains(u"LoadOption"_s));
        } else {
            EXPECT_TRUE(messages().shown().isEmpty());
        }
    }
}

// What OK stores is exactly what the next opening shows, for every control, with the file name
// kept as typed.
TEST_F(FrmBackupTest, EveryEntryIsStoredOnOkAndComesBackOnTheNextOpening) {
    fillRows();
    const QString file = folder() + u"round trip.bak"_s;
    // Two leading spaces and one trailing space: the name is stored with them and used without
    // them.
    backUp(u"  "_s + file + u" "_s, false, [](QDialog& dialog) {
        dialog.findChild<QComboBox*>(u"CmbBackupType"_s)->setCurrentIndex(2);
        dialog.findChild<QTimeEdit*>(u"DTPStartTime"_s)->setTime(QTime(2, 30, 0));
        dialog.findChild<QLineEdit*>(u"TxtDaily"_s)->setText(u"5"_s);
        dialog.findChild<QLineEdit*>(u"TxtWeekly"_s)->setText(u"2"_s);
        // Ticks days 0, 2 and 6. The reopening checks that exactly these come back ticked.
        for (int day : {0, 2, 6}) {
            dialog.findChild<QCheckBox*>(u"ChkWeek_"_s + QString::number(day))->setChecked(true);
        }
        dialog.findChild<QRadioButton*>(u"OptMonth_1"_s)->setChecked(true);
        dialog.findChild<QLineEdit*>(u"TxtMonths1"_s)->setText(u"3"_s);
        dialog.findChild<QLineEdit*>(u"TxtDaySN"_s)->setText(u"15"_s);
        dialog.findChild<QLineEdit*>(u"TxtMonths2"_s)->setText(u"4"_s);
        dialog.findChild<QComboBox*>(u"CmbWeekSN"_s)->setCurrentIndex(4);
        dialog.findChild<QComboBox*>(u"CmbWeek"_s)->setCurrentIndex(6);
        dialog.findChild<QCheckBox*>(u"ChkEndDate"_s)->setChecked(true);
        dialog.findChild<QDateEdit*>(u"DTPDate_0"_s)->setDate(QDate(2027, 1, 15));
        dialog.findChild<QDateEdit*>(u"DTPDate_1"_s)->setDate(QDate(2027, 12, 31));
    });
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    // No override cursor is left once the backup has finished.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Stored as typed, sent trimmed.
    EXPECT_EQ(stored(u"BackupFile"_s), u"  "_s + file + u" "_s);
    // The backup file exists at the trimmed path, so the spaces were dropped before use.
    EXPECT_TRUE(QFile::exists(file));
    // Stored forms: the time as HH:mm:ss, dates as yyyy-MM-dd, and weekday boxes with a leading
    // space, " 1" for ticked day 0 and " 0" for unticked day 1.
    const std::map<QString, QString> forms{
        {u"BackupType"_s, u"2"_s},
        {u"StartTime"_s, u"02:30:00"_s},
        {u"Week0"_s, u" 1"_s},
        {u"Week1"_s, u" 0"_s},
        {u"MonthMode"_s, u"1"_s},
        {u"WeekSN"_s, u"4"_s},
        {u"Week"_s, u"6"_s},
        {u"EndDateEnabled"_s, u"1"_s},
        {u"StartDate"_s, u"2027-01-15"_s},
        {u"EndDate"_s, u"2027-12-31"_s},
    };
    for (const auto& [key, form] : forms) {
        EXPECT_EQ(stored(key), form) << key.toStdString();
    }

    // A fresh opening reads everything back from Setting.ini.
    open(trelSysDataBackup, [&](QDialog& dialog) {
        EXPECT_EQ(control<QLineEdit>(dialog, u"TxtFileName"_s)->text(), u"  "_s + file + u" "_s);
        EXPECT_EQ(control<QComboBox>(dialog, u"CmbBackupType"_s)->currentIndex(), 2);
        EXPECT_FALSE(control<QGroupBox>(dialog, u"FraBackupType_2"_s)->isHidden());
        EXPECT_EQ(control<QTimeEdit>(dialog, u"DTPStartTime"_s)->time(), QTime(2, 30, 0));
        EXPECT_EQ(control<QLineEdit>(dialog, u"TxtDaily"_s)->text(), u"5"_s);
        EXPECT_EQ(control<QLineEdit>(dialog, u"TxtWeekly"_s)->text(), u"2"_s);
        // Only days 0, 2 and 6 come back ticked. Any other day being set would show that the
        // weekday keys are mixed up.
        for (int day = 0; day < 7; ++day) {
            EXPECT_EQ(control<QCheckBox>(dialog, u"ChkWeek_"_s + QString::number(day))->isChecked(),
                      day == 0 || day == 2 || day == 6);
        }
        EXPECT_TRUE(control<QRadioButton>(dialog, u"OptMonth_1"_s)->isChecked());
        EXPECT_EQ(control<QLineEdit>(dialog, u"TxtMonths1"_s)->text(), u"3"_s);
        EXPECT_EQ(control<QLineEdit>(dialog, u"TxtDaySN"_s)->text(), u"15"_s);
        EXPECT_EQ(control<QLineEdit>(dialog, u"TxtMonths2"_s)->text(), u"4"_s);
        EXPECT_EQ(control<QComboBox>(dialog, u"CmbWeekSN"_s)->currentIndex(), 4);
        EXPECT_EQ(control<QComboBox>(dialog, u"CmbWeek"_s)->currentIndex(), 6);
        EXPECT_TRUE(control<QCheckBox>(dialog, u"ChkEndDate"_s)->isChecked());
        EXPECT_TRUE(control<QDateEdit>(dialog, u"DTPDate_1"_s)->isEnabled());
        EXPECT_EQ(control<QDateEdit>(dialog, u"DTPDate_0"_s)->date(), QDate(2027, 1, 15));
        EXPECT_EQ(control<QDateEdit>(dialog, u"DTPDate_1"_s)->date(), QDate(2027, 12, 31));
    });
}

// The embedded backup is a readable SQLite file with the same rows, under both journal modes.
TEST_F(FrmBackupTest, EmbeddedBackupIsACompleteCopyThatOpensAsTheSameDatabase) {
    fillRows();
    // A rollback journal lets the file be copied as it is; a WAL database goes page by page.
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        // Switches the live connection's journal mode, so each round backs up a database in that
        // mode.
        ASSERT_EQ(sqlite3_exec(connection().handle(),
                               QByteArray("PRAGMA journal_mode=").append(journal).constData(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        // The apostrophe and space in the name must not stop the backup, whichever way the file is
        // written.
        const QString file = folder() + u"it's a copy.bak"_s;
        // Marks the smallest Options row with the journal mode's name. The copy then has to hold
        // the write made in this very round.
        connection().execute(u"UPDATE Options SET Data = ? WHERE Name = (SELECT MIN(Name) FROM Options)"_s,
                             {QString::fromLatin1(journal)});
        // Messages are cleared each round, so the success checked below is this round's.
        messages().clear();
        backUp(file, false);
        expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);

        {
            // Opened in its own block, so the copy is closed before the folder is listed.
            SqliteConnection copy(file);
            for (const QString& sql :
                 {u"SELECT COUNT(*) AS N FROM Options"_s, u"SELECT COUNT(*) AS N FROM DictSize"_s,
                  u"SELECT Name, Data FROM Options ORDER BY Name"_s}) {
                // Counts and the full Options contents must match the live database row for row.
                EXPECT_EQ(copy.execute(sql).rows(), connection().execute(sql).rows()) << sql.toStdString();
            }
            // MIN over the matching rows gives back the mode's name only if this round's write
            // reached the copy.
            EXPECT_EQ(copy.execute(u"SELECT MIN(Data) AS D FROM Options WHERE Data = ?"_s,
                                   {QString::fromLatin1(journal)})
                          .text(u"D"_s),
                      QString::fromLatin1(journal));
        }
        // Nothing is left beside it but its record.
        EXPECT_EQ(QDir(folder()).entryList({u"it's a copy.bak*"_s}, QDir::Files),
                  (QStringList{u"it's a copy.bak"_s, u"it's a copy.bak.qensys.json"_s}));
    }
}

// A name made only of spaces is refused before anything is stored or sent.
TEST_F(FrmBackupTest, ABlankFileNameIsRefusedBeforeAnythingIsStoredOrSent) {
    // The recording connection keeps every statement sent to it, so an empty list proves nothing
    // reached the database.
    RecordingConnection recording;
    system().setConnect(&recording);
    backUp(u"   "_s, false);
    expectLastMessage(u"请选择备份的文件名!"_s, u"错误"_s, MessageIcon::Critical);
    // Not even the settings file is written when the name is blank.
    EXPECT_FALSE(QFile::exists(iniPath()));
    EXPECT_TRUE(recording.statements().isEmpty());
}

// On a server backend the backup is a sequence of statements, sent with the trimmed path.
TEST_F(FrmBackupTest, ImmediateBackupSendsTheTrimmedStatementInsideTheTransaction) {
    RecordingConnection recording;
    system().setConnect(&recording);
    // The database name set here is the one bracketed in the BACKUP DATABASE statement.
    system().setDBName(u"Prod"_s);
    // A leading space and two trailing spaces that must not appear in any statement.
    backUp(u" D:\\bak\\prod.bak  "_s, false);
    // Order: the existing file's header is read first, the backup is wrapped in a transaction, and
    // then the file is verified and its header read again.
    const QStringList expected{
        // What the file holds already: another database's backup is not replaced unasked.
        u"RESTORE HEADERONLY FROM DISK = N'D:\\bak\\prod.bak'"_s,
        u"BEGIN TRANSACTION"_s,
        u"BACKUP DATABASE  [Prod] TO DISK=N'D:\\bak\\prod.bak' WITH  DESCRIPTION=N'Backup by "
        u"ZelkorSoft',INIT,"
        u"NOUNLOAD,NAME = N'Backup by ZelkorSoft',SKIP,STATS=10,NOFORMAT"_s,
        u"COMMIT TRANSACTION"_s,
        u"RESTORE VERIFYONLY FROM DISK = N'D:\\bak\\prod.bak'"_s,
        u"RESTORE HEADERONLY FROM DISK = N'D:\\bak\\prod.bak'"_s,
    };
    EXPECT_EQ(recording.statements(), expected);
    // The recording connection keeps the command timeout it was given, and the backup sets it to
    // 3000.
    EXPECT_EQ(recording.commandTimeout(), 3000);
    // Exactly one message, the success. The header reads and the verification add no questions.
    ASSERT_EQ(messages().shown().size(), 1);
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
}

// One server failure: the statement text the scripted error is tied to, the error's description
// and number, the message expected, and whether the backup is scheduled.
struct FailureCase {
    const char* name;
    const char16_t* failOn;
    const char16_t* description;
    const char16_t* message;
    qint32 number;
    bool scheduled;
};

// Every failure rolls back, restores the cursor and keeps the settings stored on OK. Only the
// message depends on the error.
TEST_F(FrmBackupTest, FailuresRollBackRestoreThePointerAndKeepTheSettings) {
    // The file-name message comes only for a refused command whose description points at the file,
    // such as operating system error 3. The same file named in an application error, or in a
    // full-disk error, gets the general failure message.
    const FailureCase cases[] = {
        {"the server names the file", u"BACKUP DATABASE",
         u"Cannot open backup device 'D:\\bak\\prod.bak'. Operating system error 3.",
         u"备份文件名不正确，请重新设置！", ErrorNumber::CommandRefused, false},
        {"a refused command that does not name the file", u"BACKUP DATABASE",
         u"BACKUP DATABASE permission denied in database 'Prod'.", u"备份失败,请重新备份!",
         ErrorNumber::CommandRefused, false},
        {"another error naming the file", u"BACKUP DATABASE", u"D:\\bak\\prod.bak", u"备份失败,请重新备份!",
         ErrorNumber::Application, false},
        {"the job installation fails", u"EXECUTE P_BackupData", u"The specified @job_name does not exist.",
         u"备份失败,请重新备份!", ErrorNumber::CommandRefused, true},
        // Another file name would not help.
        {"the server's disk is full", u"BACKUP DATABASE",
         u"Write on \"D:\\bak\\prod.bak\" failed: 112(There is not enough space on the disk.)",
         u"备份失败,请重新备份!", ErrorNumber::CommandRefused, false},
    };
    // Each case uses its own recording connection and starts without a settings file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(iniPath());
        messages().clear();
        RecordingConnection recording;
        // As the ODBC backend raises it: the reason recognised in the server's words.
        const QString description = QString::fromUtf16(c.description);
        // The reason is derived from the description's words, as the backend does, so the dialog
        // chooses its message from that reason.
        recording.scriptFailure(
            QString::fromUtf16(c.failOn),
            ComError(c.number, description, u"Microsoft OLE DB"_s, FailureReason::ofWords(description)));
        system().setConnect(&recording);
        system().setDBName(u"Prod"_s);
        // The scheduled case fails on the job procedure, and the others fail on the backup
        // statement.
        backUp(u"D:\\bak\\prod.bak"_s, c.scheduled);

        ASSERT_EQ(messages().shown().size(), 1);
        expectLastMessage(QString::fromUtf16(c.message), u"错误"_s, MessageIcon::Critical);
        // ROLLBACK is the last statement and COMMIT never appears, whichever statement failed.
        EXPECT_EQ(recording.statements().last(), u"ROLLBACK TRANSACTION"_s);
        EXPECT_FALSE(recording.statements().contains(u"COMMIT TRANSACTION"_s));
        // Settings are stored before anything is sent, so they survive the failure.
        EXPECT_EQ(stored(u"BackupFile"_s), u"D:\\bak\\prod.bak"_s);
        // BackupType holds the kind combo's index, daily 0 by default, not the choice between
        // immediate and scheduled.
        EXPECT_EQ(stored(u"BackupType"_s), u"0"_s);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// An embedded database has no server agent, so a scheduled backup is installed as a daily task of
// the operating system timer.
TEST_F(FrmBackupTest, ScheduledBackupOnTheEmbeddedDatabaseInstallsAnOperatingSystemTimer) {
    // Keeps a reference before ownership passes to OsServices, so the test can script failures and
    // read the installed tasks.
    auto timer = std::make_unique<FakeDailyTimer>();
    FakeDailyTimer& tasks = *timer;
    OsServices::setDailyTimer(std::move(timer));
    ScheduledBackup::setProgram(QCoreApplication::applicationFilePath());
    const QString file = folder() + u"job.bak"_s;

    // The timer reports an install failure, which must appear in the error message.
    tasks.failure = u"crontab: command not found"_s;
    backUp(file, true);
    expectLastMessage(u"备份失败,请重新备份!"_s, u"错误"_s, MessageIcon::Critical);
    EXPECT_TRUE(messages().shown().last().text.contains(u"crontab: command not found"_s));
    // The failed install leaves no task behind, while the settings from the OK press are still
    // stored.
    EXPECT_TRUE(tasks.tasks.empty());
    EXPECT_EQ(stored(u"BackupFile"_s), file);

    // Without a failure the same backup installs one task.
    tasks.failure.clear();
    backUp(file, true, [](QDialog& dialog) {
        dialog.findChild<QTimeEdit*>(u"DTPStartTime"_s)->setTime(QTime(2, 30, 0));
    });
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    ASSERT_EQ(tasks.tasks.size(), 1U);
    const DailyTask& task = tasks.tasks.begin()->second;
    EXPECT_EQ(task.at, QTime(2, 30, 0));
    // The first element is the program and is skipped. The rest name the settings folder and the
    // installed task's own name.
    EXPECT_EQ(task.command.mid(1),
              (QStringList{u"--app-dir"_s, folder(), u"schedule"_s, u"run"_s, u"--task"_s, task.name}));
    // Installing a schedule leaves no transaction open on the live connection.
    EXPECT_FALSE(connection().inTransaction());
    // A scheduled backup only installs. No backup file is written now.
    EXPECT_FALSE(QFile::exists(file));

    OsServices::setDailyTimer(nullptr);
    ScheduledBackup::setProgram({});
}

// Where the copies go is set beside the plan, shown for a scheduled backup only, kept in
// Setting.ini and taken into the schedule installed; a destination that cannot be one is
// refused with the reason, and nothing is installed.
TEST_F(FrmBackupTest, CopyDestinationsAreSetBesideThePlanAndTakenIntoTheSchedule) {
    auto timer = std::make_unique<FakeDailyTimer>();
    FakeDailyTimer& tasks = *timer;
    OsServices::setDailyTimer(std::move(timer));
    ScheduledBackup::setProgram(QCoreApplication::applicationFilePath());
    const QString file = folder() + u"job.bak"_s;

    // The copy box is visible only while the scheduled option is chosen.
    backUp(file, true, [](QDialog& dialog) {
        auto* box = control<QLineEdit>(dialog, u"TxtCopyTo"_s);
        EXPECT_TRUE(box->isVisibleTo(&dialog));
        control<QRadioButton>(dialog, u"OptBackup_0"_s)->setChecked(true);
        EXPECT_FALSE(box->isVisibleTo(&dialog));
        control<QRadioButton>(dialog, u"OptBackup_1"_s)->setChecked(true);
        // An sftp address without a user is refused here, with the address in the message.
        setText(dialog, u"TxtCopyTo"_s, u"sftp://nas/srv"_s);
    });
    // The refusal is an information prompt, and nothing is installed.
    expectLastMessage(u"异地备份位置 sftp://nas/srv 无效"_s, u"提示!"_s, MessageIcon::Information);
    EXPECT_TRUE(tasks.tasks.empty());

    // Destinations are separated by semicolons: a folder whose name has a space, and an sftp
    // address with a user and a port.
    const QString destinations = folder() + u"usb 1;sftp://backup@nas:2222/srv/bak"_s;
    backUp(file, true, [&](QDialog& dialog) {
        // The refused value came back on reopening, so it was stored even though it was refused.
        EXPECT_EQ(control<QLineEdit>(dialog, u"TxtCopyTo"_s)->text(), u"sftp://nas/srv"_s);
        setText(dialog, u"TxtCopyTo"_s, destinations);
    });
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    ASSERT_EQ(tasks.tasks.size(), 1U);
    // The destinations are kept in the ScheduledBackup section as typed, not in the dialog's
    // Backup section.
    EXPECT_EQ(CommonFuncs::ReadIni(u"CopyTo"_s, u"ScheduledBackup"_s, iniPath()), destinations);
    // A ScheduledBackup built from the same folder, backend and location reads back what was
    // installed.
    const ScheduledBackup installed(folder(), connection().backend(), connection().location(),
                                    OsServices::dailyTimer());
    const QList<CopyDestination> copies = installed.destinations();
    ASSERT_EQ(copies.size(), 2);
    // The folder is taken as a path, and the host is parsed out of the sftp address.
    EXPECT_EQ(copies.at(0).folder, folder() + u"usb 1"_s);
    EXPECT_EQ(copies.at(1).host, u"nas"_s);

    OsServices::setDailyTimer(nullptr);
    ScheduledBackup::setProgram({});
}

// A SQL Server edition without an agent first asks whether to use the operating system timer. No
// keeps the agent job, and Yes installs a timer task instead.
TEST_F(FrmBackupTest, SqlServerWithoutAgentOffersTheTimerBeforeInstallingTheJob) {
    auto timer = std::make_unique<FakeDailyTimer>();
    FakeDailyTimer& tasks = *timer;
    OsServices::setDailyTimer(std::move(timer));
    ScheduledBackup::setProgram(QCoreApplication::applicationFilePath());
    for (const bool takeTimer : {false, true}) {
        SCOPED_TRACE(takeTimer);
        messages().clear();
        // A SQL Server whose edition has no agent.
        RecordingConnection recording;
        recording.setBackend(Connection::Backend::SqlServer);
        recording.setLocation(u"DRIVER={FreeTDS};Server=s;Database=Prod"_s);
        // The scripted edition value is the one the dialog treats as having no agent.
        recording.scriptResult(u"SERVERPROPERTY('EngineEdition')"_s, Recordset({u"EngineEdition"_s}, {{4}}));
        system().setConnect(&recording);
        system().setDBName(u"Prod"_s);
        // The pushed answer is taken by the question about the timer.
        messages().pushAnswer(takeTimer ? MessageAnswer::Yes : MessageAnswer::No);
        backUp(u"D:\\bak\\prod.bak"_s, true);
        ASSERT_GE(messages().shown().size(), 1);
        EXPECT_TRUE(messages().shown().first().text.contains(u"没有 SQL Server 代理"_s));
        // The job procedure is sent only when the timer is declined. When it is taken, the timer
        // holds the only task.
        EXPECT_EQ(recording.statements().contains(u"EXECUTE P_BackupData"_s), !takeTimer);
        EXPECT_EQ(tasks.tasks.size(), takeTimer ? 1U : 0U);
    }
    OsServices::setDailyTimer(nullptr);
    ScheduledBackup::setProgram({});
}

// A plan that never runs is refused with the reason, whichever keeps the schedule: nothing is
// installed or sent, and success is not claimed. The settings are stored, as on every OK.
TEST_F(FrmBackupTest, APlanThatNeverRunsIsRefusedWithTheReason) {
    auto timer = std::make_unique<FakeDailyTimer>();
    FakeDailyTimer& tasks = *timer;
    OsServices::setDailyTimer(std::move(timer));
    ScheduledBackup::setProgram(QCoreApplication::applicationFilePath());
    // Two plans with no run at all: a weekly plan without a ticked day, and an end date before the
    // start date.
    const struct {
        const char* what;
        std::function<void(QDialog&)> plan;
        QString reason;
    } plans[]{
        {"weekly, no day ticked",
         [](QDialog& dialog) { control<QComboBox>(dialog, u"CmbBackupType"_s)->setCurrentIndex(1); },
         u"没有选择星期几,此计划不会执行。"_s},
        {"end date before the start",
         [](QDialog& dialog) {
             control<QComboBox>(dialog, u"CmbBackupType"_s)->setCurrentIndex(0);
             control<QDateEdit>(dialog, u"DTPDate_0"_s)->setDate(QDate(2040, 1, 10));
             control<QCheckBox>(dialog, u"ChkEndDate"_s)->setChecked(true);
             control<QDateEdit>(dialog, u"DTPDate_1"_s)->setDate(QDate(2040, 1, 1));
         },
         u"结束日期 2040-01-01 早于开始日期 2040-01-10,此计划不会执行。"_s},
    };
    // A server backend with an agent, so the refusal is shown not to depend on where the schedule
    // would be kept.
    RecordingConnection agentServer;
    agentServer.setBackend(Connection::Backend::SqlServer);
    // The embedded connection goes first, so in that round the server's empty statement list is
    // trivially empty. The server round proves nothing is sent.
    for (Connection* database : std::initializer_list<Connection*>{&connection(), &agentServer}) {
        system().setConnect(database);
        for (const auto& example : plans) {
            SCOPED_TRACE(example.what);
            messages().clear();
            const QString file = folder() + u"never.bak"_s;
            backUp(file, true, example.plan);
            ASSERT_EQ(messages().shown().size(), 1);
            expectLastMessage(example.reason, u"提示!"_s, MessageIcon::Information);
            // The whole message is the reason, with no success or failure headline.
            EXPECT_EQ(messages().shown().last().text, example.reason);
            EXPECT_TRUE(tasks.tasks.empty());
            EXPECT_TRUE(agentServer.statements().isEmpty())
                << agentServer.statements().join(u'\n').toStdString();
            EXPECT_FALSE(QFile::exists(file));
            // The file name was still stored, as on every OK.
            EXPECT_EQ(stored(u"BackupFile"_s), file);
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        }
    }
    OsServices::setDailyTimer(nullptr);
    ScheduledBackup::setProgram({});
}

// Beside the plan it edits, the dialog shows what is installed for this database; a timer that
// would not start the task (no cron daemon) is a failure with the reason, not a success.
TEST_F(FrmBackupTest, ShowsWhatIsInstalledBesideThePlanAndNeverInstallsOnATimerThatWouldNotRun) {
    // The installed-schedule line reflects what the timer holds, not the plan being edited. A
    // timer that says it would not run counts as a failure.
    auto timer = std::make_unique<FakeDailyTimer>();
    FakeDailyTimer& tasks = *timer;
    OsServices::setDailyTimer(std::move(timer));
    ScheduledBackup::setProgram(QCoreApplication::applicationFilePath());
    const QString file = folder() + u"nightly.bak"_s;
    // Gives an empty string when the label does not exist, so the comparison fails without
    // dereferencing null.
    const auto installedLine = [this](QDialog& dialog) {
        auto* line = control<QLabel>(dialog, u"LblInstalledSchedule"_s);
        return line == nullptr ? QString() : line->text();
    };
    // A start date in 2040 makes the next run date fixed, whatever day the test runs.
    const auto dailyAtHalfPastTwo = [](QDialog& dialog) {
        control<QTimeEdit>(dialog, u"DTPStartTime"_s)->setTime(QTime(2, 30, 0));
        control<QDateEdit>(dialog, u"DTPDate_0"_s)->setDate(QDate(2040, 1, 10));
    };

    // The line is hidden for an immediate backup and appears once scheduled is chosen.
    open(trelSysDataBackup, [&](QDialog& dialog) {
        auto* line = control<QLabel>(dialog, u"LblInstalledSchedule"_s);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isHidden());
        control<QRadioButton>(dialog, u"OptBackup_1"_s)->setChecked(true);
        EXPECT_FALSE(line->isHidden());
        EXPECT_EQ(line->text(), u"此数据库没有安装定时备份。"_s);
    });

    // The timer accepts the task but reports it inactive, with the reason that must reach the
    // message.
    tasks.inactive = u"cron 守护进程没有运行"_s;
    backUp(file, true, dailyAtHalfPastTwo);
    expectLastMessage(u"备份失败,请重新备份!"_s, u"错误"_s, MessageIcon::Critical);
    EXPECT_TRUE(messages().shown().last().text.contains(u"cron 守护进程没有运行"_s));
    EXPECT_TRUE(tasks.tasks.empty());
    // No schedule settings file is written when the install is refused.
    EXPECT_FALSE(
        QFile::exists(ScheduledBackup(folder(), Connection::Backend::Embedded, connection().location(), tasks)
                          .settingsPath()));

    tasks.inactive.clear();
    QString afterInstall;
    // Opened by hand rather than with backUp, so the label can be read in the same dialog after
    // OK.
    open(trelSysDataBackup, [&](QDialog& dialog) {
        setText(dialog, u"TxtFileName"_s, file);
        control<QRadioButton>(dialog, u"OptBackup_1"_s)->setChecked(true);
        dailyAtHalfPastTwo(dialog);
        click(dialog, u"CmdOK"_s);
        afterInstall = installedLine(dialog);
    });
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    // The line names the timer and gives the plan, the file and the next run at the start date and
    // time.
    const QString installed =
        u"已安装的定时备份(test timer): 每天 02:30:00 执行备份,自 2040-01-10 起,无结束日期。\n"
        "备份文件: %1  下次执行: 2040-01-10 02:30:00"_s.arg(file);
    EXPECT_EQ(afterInstall, installed) << afterInstall.toStdString();

    // The installed schedule stays as it was while the plan is edited; the next opening shows it.
    open(trelSysDataBackup, [&](QDialog& dialog) {
        EXPECT_EQ(installedLine(dialog), installed);
        // Switching to monthly changes the plan shown, not the installed line.
        control<QComboBox>(dialog, u"CmbBackupType"_s)->setCurrentIndex(2);
        EXPECT_EQ(installedLine(dialog), installed);
    });
    // Clearing the fake timer's tasks makes the stored schedule point at an entry that no longer
    // exists.
    tasks.tasks.clear(); // the timer lost its entry
    open(trelSysDataBackup, [&](QDialog& dialog) {
        EXPECT_EQ(installedLine(dialog), u"已安装的定时备份在 test timer 中找不到,不会执行,请重新安装。"_s);
    });
    OsServices::setDailyTimer(nullptr);
    ScheduledBackup::setProgram({});
}

// The summary panel describes the plan as the controls change, and only for a scheduled backup.
TEST_F(FrmBackupTest, TheScheduleSummaryFollowsTheControlsForAScheduledBackupOnly) {
    open(trelSysDataBackup, [&](QDialog& dialog) {
        auto* summary = dialog.findChild<ScheduleSummaryPanel*>();
        ASSERT_NE(summary, nullptr);
        // A fixed clock of 2027-01-10 makes the upcoming runs predictable.
        summary->setClock([] { return QDateTime(QDate(2027, 1, 10), QTime(0, 0)); });
        EXPECT_TRUE(summary->isHidden());
        control<QRadioButton>(dialog, u"OptBackup_1"_s)->setChecked(true);
        EXPECT_FALSE(summary->isHidden());

        control<QDateEdit>(dialog, u"DTPDate_0"_s)->setDate(QDate(2027, 1, 15));
        control<QTimeEdit>(dialog, u"DTPStartTime"_s)->setTime(QTime(2, 30, 0));
        control<QComboBox>(dialog, u"CmbBackupType"_s)->setCurrentIndex(1);
        // Weekly with no day ticked starts with the never-runs reason.
        EXPECT_TRUE(summary->text().startsWith(u"没有选择星期几"_s)) << summary->text().toStdString();
        control<QCheckBox>(dialog, u"ChkWeek_0"_s)->setChecked(true);
        control<QCheckBox>(dialog, u"ChkWeek_2"_s)->setChecked(true);
        // The start 2027-01-15 is a Friday, so with an interval of one week the first Monday and
        // Wednesday after it are the 18th and 20th, followed by Monday the 25th.
        EXPECT_EQ(summary->text(), u"每周的星期一、星期三 02:30:00 执行备份,自 2027-01-15 起,无结束日期。\n"
                                   "接下来的执行时间:\n"
                                   "    2027-01-18 02:30:00 星期一\n"
                                   "    2027-01-20 02:30:00 星期三\n"
                                   "    2027-01-25 02:30:00 星期一"_s);
        // A non-numeric interval turns the summary into a message quoting the bad value.
        setText(dialog, u"TxtWeekly"_s, u"x"_s);
        EXPECT_TRUE(summary->text().startsWith(u"间隔周数“x”"_s));
        control<QRadioButton>(dialog, u"OptBackup_0"_s)->setChecked(true);
        EXPECT_TRUE(summary->isHidden());
    });
}

// An embedded backup to a place that cannot take the file fails with the file-name message and a
// reason, writes nothing, and leaves the database untouched.
TEST_F(FrmBackupTest, AnEmbeddedBackupPlaceThatCannotTakeTheFileAsksForAnotherFileName) {
    fillRows();
    // The row count before the attempts, compared after each one.
    const QString rows = scalar(u"SELECT COUNT(*) FROM Options"_s);
    // A file that is not a backup is somebody's document: never written over.
    const QString notes = folder() + u"notes.txt"_s;
    QFile document(notes);
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("minutes of the meeting");
    document.close();
    // A folder that does not exist, the folder itself, the live database file, and a plain
    // document.
    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {folder() + u"no such folder/x.bak"_s, u"文件夹不存在"_s},
        {folder(), u"这是一个文件夹,不是文件"_s},
        {connection().filePath(), u"这是数据库文件本身"_s},
        {notes, u"这个文件不是数据库备份,不会被覆盖"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        messages().clear();
        backUp(c.file, false);
        expectLastMessage(u"备份文件名不正确，请重新设置！"_s, u"错误"_s, MessageIcon::Critical);
        // The reason follows the file name at the end of the message.
        EXPECT_TRUE(messages().shown().last().text.endsWith(
            u"错误描述:备份文件'%1'无法写入:%2"_s.arg(c.file, c.reason)))
            << messages().shown().last().text.toStdString();
        // Refused before the transaction, so none is left open.
        EXPECT_FALSE(connection().inTransaction());
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Options"_s), rows);
    }
    // Neither the missing folder nor any .bak file was created.
    EXPECT_FALSE(QFile::exists(folder() + u"no such folder/x.bak"_s));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).filter(u".bak"_s), QStringList());
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    // The document's bytes are unchanged.
    EXPECT_EQ(document.readAll(), "minutes of the meeting");
}

// A backup written over another database's backup, or over a database, asks first; No, the
// default, leaves the file as it was.
TEST_F(FrmBackupTest, WritingOverAnotherDatabasesBackupOrADatabaseAsksFirst) {
    // Asks before writing over another database's backup, or over a database file that is not this
    // one. No is the default and changes nothing.
    fillRows();
    const QString otherBackup = folder() + u"other.bak"_s;
    const QString stranger = folder() + u"stranger.db"_s;
    // other.db is backed up to other.bak as database "other". stranger.db is left as a database,
    // with its own company name.
    for (const QString& file : {folder() + u"other.db"_s, stranger}) {
        SqliteConnection database(file, true);
        // Synchronous writes are off only to speed up filling these throwaway files.
        database.execute(u"PRAGMA synchronous = OFF"_s);
        sample::createSchema(database);
        database.beginTrans();
        sample::insertSampleRows(database);
        database.commitTrans();
        if (file == stranger) {
            database.execute(u"UPDATE Options SET Data = '别家公司' WHERE Name = 'CompanyName'"_s);
        } else {
            BackupService(database, u"other"_s).backUp(otherBackup);
        }
    }
    // Gives empty bytes for a file that cannot be opened.
    const auto bytesOf = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    for (const QString& file : {otherBackup, stranger}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = bytesOf(file);
        messages().clear();
        // Answering No must leave the target byte for byte as it was.
        messages().pushAnswer(MessageAnswer::No);
        backUp(file, false);
        ASSERT_EQ(messages().shown().size(), 1);
        const MessageRequest& question = messages().shown().first();
        EXPECT_TRUE(question.text.contains(file)) << question.text.toStdString();
        EXPECT_EQ(question.title, u"询问?"_s);
        EXPECT_EQ(question.icon, MessageIcon::Question);
        EXPECT_EQ(question.defaultAnswer, MessageAnswer::No);
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        messages().clear();
        messages().pushAnswer(MessageAnswer::Yes);
        backUp(file, false);
        // Two messages after Yes: the question, then the success.
        ASSERT_EQ(messages().shown().size(), 2);
        expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
        EXPECT_NE(bytesOf(file), before);
    }
    // Now this database's own backup: replaced without a question.
    messages().clear();
    // other.bak now holds this database's backup, so writing it again asks nothing.
    backUp(otherBackup, false);
    ASSERT_EQ(messages().shown().size(), 1);
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
}

// On the server the backup's header names its database.
TEST_F(FrmBackupTest, OnTheServerAFileHoldingAnotherDatabasesBackupIsNotReplacedUnasked) {
    RecordingConnection recording;
    // The scripted header names database Test while the connection's database is Prod.
    recording.scriptResult(u"RESTORE HEADERONLY"_s,
                           Recordset({u"DatabaseName"_s, u"BackupFinishDate"_s, u"BackupSize"_s},
                                     {{u"Test"_s, QDateTime(QDate(2026, 12, 1), QTime(2, 30)), 1024}}));
    system().setConnect(&recording);
    system().setDBName(u"Prod"_s);
    messages().pushAnswer(MessageAnswer::No);
    backUp(u"D:\\bak\\test.bak"_s, false);
    ASSERT_EQ(messages().shown().size(), 1);
    EXPECT_TRUE(messages().shown().first().text.contains(u"[Test]"_s));
    EXPECT_EQ(messages().shown().first().defaultAnswer, MessageAnswer::No);
    // Declining after the header read stops everything else: only that one statement was sent.
    EXPECT_EQ(recording.statements(), QStringList{u"RESTORE HEADERONLY FROM DISK = N'D:\\bak\\test.bak'"_s});
}

// The verified result line is shown right after OK and loaded again on the next opening.
TEST_F(FrmBackupTest, AVerifiedBackupShowsItsLineNowAndOnTheNextOpening) {
    fillRows();
    const QString file = folder() + u"verified.bak"_s;
    QString shown;
    backUp(file, false, [&](QDialog& dialog) {
        // Before any backup, the label says there is no record.
        EXPECT_EQ(control<QLabel>(dialog, u"LblBackupResult"_s)->text(), u"尚无备份记录"_s);
        // Connected after the dialog's own handler, and Qt calls slots in connection order. So
        // this lambda reads the label after OK has updated it.
        QObject::connect(control<QAbstractButton>(dialog, u"CmdOK"_s), &QAbstractButton::clicked, &dialog,
                         [&] { shown = dialog.findChild<QLabel*>(u"LblBackupResult"_s)->text(); });
    });
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    // The line holds the path, the size as BackupRecord formats it, the verified mark and today's
    // date.
    for (const QString& part : {file, BackupRecord::sizeText(QFileInfo(file).size()), u"已校验"_s,
                                QDate::currentDate().toString(u"yyyy-MM-dd"_s)}) {
        EXPECT_TRUE(shown.contains(part)) << shown.toStdString();
    }
    open(trelSysDataBackup, [&](QDialog& dialog) {
        EXPECT_EQ(control<QLabel>(dialog, u"LblBackupResult"_s)->text(), shown);
        // On reopening, the progress bar stays hidden.
        EXPECT_TRUE(control<QProgressBar>(dialog, u"PrgBackup"_s)->isHidden());
    });
}

// Under the last backup, the protection status in its level's colour: at first no backup, after
// the immediate backup a database that has one but no schedule.
TEST_F(FrmBackupTest, TheProtectionStatusSitsUnderTheLastBackupInItsLevelsColour) {
    fillRows();
    // Pairs the label's text with its text colour, so the level is checked by colour too.
    const auto shownIn = [](const QLabel& label) {
        return std::pair{label.text(), label.palette().color(QPalette::WindowText)};
    };
    std::pair<QString, QColor> before;
    std::pair<QString, QColor> after;
    backUp(folder() + u"protected.bak"_s, false, [&](QDialog& dialog) {
        before = shownIn(*control<QLabel>(dialog, u"LblProtectionStatus"_s));
        // The same connection-order trick captures the status right after OK.
        QObject::connect(control<QAbstractButton>(dialog, u"CmdOK"_s), &QAbstractButton::clicked, &dialog,
                         [&] { after = shownIn(*dialog.findChild<QLabel*>(u"LblProtectionStatus"_s)); });
    });
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    // Before: critical, with no verified backup and no schedule. After the immediate backup only
    // the missing schedule is left, as a warning.
    EXPECT_EQ(before.first, u"保护状态: 严重:没有已校验的备份;此数据库没有安装定时备份"_s);
    EXPECT_EQ(before.second, ProtectionStatusLine::colourOf(ProtectionStatus::Level::Critical));
    EXPECT_EQ(after.first, u"保护状态: 警告:此数据库没有安装定时备份"_s);
    EXPECT_EQ(after.second, ProtectionStatusLine::colourOf(ProtectionStatus::Level::Warning));
}

// A scheduled run backed up but could not copy to its destination: the dialog says so in the
// warning's colour.
TEST_F(FrmBackupTest, TheProtectionStatusNamesTheDestinationACopyFailedAt) {
    // The same static timer and program settings, cleared at the end.
    OsServices::setDailyTimer(std::make_unique<FakeDailyTimer>());
    ScheduledBackup::setProgram(QCoreApplication::applicationFilePath());
    const QString usb = folder() + u"usb disk"_s;
    // The copy destination is stored first, so the schedule installed on OK includes it.
    ASSERT_TRUE(CommonFuncs::WriteIni(usb, u"CopyTo"_s, u"ScheduledBackup"_s, iniPath()));
    backUp(folder() + u"nightly.bak"_s, true);
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    const ScheduledBackup schedule(folder(), Connection::Backend::Embedded, connection().location(),
                                   OsServices::dailyTimer());
    // An empty file that the run's record points at.
    const QString written = folder() + u"nightly_run.bak"_s;
    QFile backup(written);
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.close();
    const QDateTime now = QDateTime::currentDateTime();
    ProtectionJournal journal(schedule);
    // A successful run, then a failed copy of it to the usb folder with a reason.
    ASSERT_TRUE(journal.recordRun({now, true, written, {}}));
    ASSERT_TRUE(journal.recordCopy(usb, {now, false, u"nightly_run.bak"_s, u"权限不够"_s}));

    open(trelSysDataBackup, [&](QDialog& dialog) {
        const QLabel* status = control<QLabel>(dialog, u"LblProtectionStatus"_s);
        // The status names the destination, the time of the failure and its reason.
        EXPECT_EQ(status->text(), u"保护状态: 警告:复制到 %1 失败(%2): 权限不够"_s.arg(
                                      usb, now.toString(u"yyyy-MM-dd HH:mm:ss"_s)));
        EXPECT_EQ(status->palette().color(QPalette::WindowText),
                  ProtectionStatusLine::colourOf(ProtectionStatus::Level::Warning));
    });
    OsServices::setDailyTimer(nullptr);
    ScheduledBackup::setProgram({});
}

// A verification that fails after the backup was written is reported as a failure, and the stored
// record keeps the reason.
TEST_F(FrmBackupTest, AFailedVerificationIsAnErrorAndNotASuccess) {
    RecordingConnection recording;
    // Only the verification statement fails. The backup statement before it succeeds.
    recording.scriptFailure(u"RESTORE VERIFYONLY"_s,
                            ComError(ErrorNumber::CommandRefused,
                                     u"The media family on device is incorrectly formed."_s,
                                     u"Microsoft OLE DB"_s));
    system().setConnect(&recording);
    system().setDBName(u"Prod"_s);
    backUp(u"D:\\bak\\prod.bak"_s, false);
    ASSERT_EQ(messages().shown().size(), 1);
    expectLastMessage(u"备份失败,请重新备份!"_s, u"错误"_s, MessageIcon::Critical);
    EXPECT_TRUE(messages().shown().last().text.contains(u"incorrectly formed"_s));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The record kept for Prod in the settings file is loaded back and is marked unverified.
    const BackupRecord kept = BackupRecord::load(iniPath(), u"Prod"_s);
    EXPECT_FALSE(kept.verified);
    EXPECT_TRUE(kept.reason.contains(u"incorrectly formed"_s));
}

// A backup of more than a few megabytes moves the bar beside the result line while the pointer
// stays the hourglass, and the dialog keeps handling its events (here a timer) meanwhile.
TEST_F(FrmBackupTest, ALargeBackupShowsItsProgressAndKeepsTheDialogAlive) {
    // A database large enough for the progress bar must move it, with the wait cursor on, while
    // the dialog keeps handling events.
    fillRows();
    connection().execute(u"CREATE TABLE Ballast (Data BLOB)"_s);
    // 160 random 64 KiB blobs, about 10 MiB, which random data keeps from getting any smaller.
    connection().execute(
        u"INSERT INTO Ballast SELECT randomblob(65536) FROM (WITH RECURSIVE n(x) AS (SELECT 1 "
        u"UNION ALL SELECT x + 1 FROM n WHERE x < 160) SELECT x FROM n)"_s);
    // At least twice the size from which the bar shows, so several copying steps are reported.
    ASSERT_GT(QFileInfo(connection().filePath()).size(), BackupProgressBar::ShownFrom * 2);
    struct Seen {
        int value;
        bool visible;
        bool hourglass;
    };
    QList<Seen> seen;
    bool timerRan = false;
    const QString file = folder() + u"large.bak"_s;
    backUp(file, false, [&](QDialog& dialog) {
        auto* bar = control<QProgressBar>(dialog, u"PrgBackup"_s);
        // Records each value with whether the bar was visible and whether the override cursor was
        // the wait cursor at that moment.
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&seen, bar](int value) {
            const QCursor* pointer = QGuiApplication::overrideCursor();
            seen.append({value, bar->isVisible(), pointer != nullptr && pointer->shape() == Qt::WaitCursor});
        });
        // A zero-delay timer on the dialog. timerRan shows that its events were handled.
        QTimer::singleShot(0, &dialog, [&timerRan] { timerRan = true; });
    });
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    QList<Seen> copying;
    // Values of zero, from resets, are dropped, leaving only the copying steps.
    std::copy_if(seen.cbegin(), seen.cend(), std::back_inserter(copying),
                 [](const Seen& s) { return s.value > 0; });
    ASSERT_GE(copying.size(), 2);
    // The copying ends at 1000.
    EXPECT_EQ(copying.last().value, 1000);
    EXPECT_TRUE(std::all_of(copying.cbegin(), copying.cend(),
                            [](const Seen& s) { return s.visible && s.hourglass; }));
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The check tells no amount: the bar says what runs and for how long, which Qt's own busy bar
// leaves out; a wait for work done elsewhere shows the same way whatever its size.
TEST(BackupProgressBarTest, AStepWithoutAnAmountSaysWhatRunsAndForHowLong) {
    // The bar stays hidden for small work, shows a percentage for an amount, and for a step
    // without an amount switches to busy text with elapsed seconds.
    BackupProgressBar bar;
    const BackupService::Progress report = bar.callback();
    // A step without an amount before any sized step leaves the bar hidden.
    report(BackupService::Step::Verify, 0, 0);
    EXPECT_TRUE(bar.isHidden()); // a small backup shows no bar
    // ShownFrom of twice ShownFrom is half, so the text reads 50%.
    report(BackupService::Step::Backup, BackupProgressBar::ShownFrom, BackupProgressBar::ShownFrom * 2);
    EXPECT_EQ(bar.text(), u"备份 50%"_s);
    // A total of zero sets the maximum to 0. Once shown, the bar stays visible with the step's
    // busy text.
    report(BackupService::Step::Verify, 0, 0);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.maximum(), 0);
    EXPECT_EQ(bar.busyText(), u"校验中...(0秒)"_s);
    // finish hides the bar whatever it showed.
    bar.finish();
    EXPECT_TRUE(bar.isHidden());
    // wait shows the busy form with the verb it is given.
    bar.wait(u"读取"_s);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.busyText(), u"读取中...(0秒)"_s);
}

// The stored values are a convenience; neither a refused stored time or date nor a settings
// file that cannot be written stops the backup or stores an empty picker value.
TEST_F(FrmBackupTest, StoredValuesThatFailNeverStopTheBackupNorComeBackEmpty) {
    // Bad stored values and an unwritable settings file never stop the backup, and never make an
    // empty value be stored.
    fillRows();
    const QString file = folder() + u"kept.bak"_s;
    // An impossible stored time. After OK the stored time is the picker's default, near now.
    store({{u"StartTime"_s, u"25:61:00"_s}});
    backUp(file, false);
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    EXPECT_LE(std::abs(QTime::fromString(stored(u"StartTime"_s), u"HH:mm:ss"_s).secsTo(QTime::currentTime())),
              5);
    // An impossible stored date is replaced by today on OK.
    store({{u"StartDate"_s, u"2027-13-45"_s}});
    backUp(file, false);
    EXPECT_EQ(stored(u"StartDate"_s), QDate::currentDate().toString(u"yyyy-MM-dd"_s));

    QFile::remove(iniPath());
    // A folder named like the settings file makes every write to it fail.
    ASSERT_TRUE(QDir(folder()).mkdir(u"Setting.ini"_s)); // cannot be written as a file
    QFile::remove(file);
    messages().clear();
    backUp(file, false);
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    // The backup was still written despite the settings failure.
    EXPECT_TRUE(QFile::exists(file));
}

// A backup killed midway leaves its partial file; the next backup to the same file removes it,
// unless a backup that is still running holds it.
TEST_F(FrmBackupTest, LeftoversOfAKilledBackupGoWithTheNextOne) {
    // Partial files left by killed backups are removed by the next backup to the same file, unless
    // one is still locked.
    fillRows();
    const QString file = folder() + u"nightly.bak"_s;
    // Leftovers carry the backup's name with a partial suffix.
    const QString stale = file + u".partial-Ab12Cd"_s;
    const QString running = file + u".partial-Ef34Gh"_s;
    for (const QString& leftover : {stale, running}) {
        QFile partial(leftover);
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write(QByteArray(4096, '\0'));
    }
    // An exclusive non-blocking lock, as a running backup would hold on its partial file.
    const int held = ::open(QFile::encodeName(running).constData(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    backUp(file, false);
    ::close(held);
    expectLastMessage(u"备份成功!"_s, u"提示"_s, MessageIcon::Information);
    // The unlocked leftover is gone, and the locked one is kept.
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(running));
}

// A disk that fills up mid-copy is no fault of the file name: the backup's failure message with
// the reason below it in the system's words, and no file.
TEST_F(FrmBackupTest, AFullDiskIsABackupFailureWithItsReasonInTheSystemsWords) {
    // A full disk is reported as a backup failure, with the reason in the message's own words and
    // no file left.
    fillRows();
    const QString file = folder() + u"full.bak"_s;
    // Keeps the current file size limit so it can be put back after the backup.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored, so going past the limit makes the write fail with an error instead of
    // ending the process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 8192; // smaller than the database: the copy stops as on a full disk
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Both limit and signal are put back right after the backup, before any check can stop the
    // test.
    backUp(file, false);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    expectLastMessage(u"备份失败,请重新备份!"_s, u"错误"_s, MessageIcon::Critical);
    const QString shown = messages().shown().last().text;
    // The reason is given in the message's own words, and the library's English text does not
    // appear.
    EXPECT_TRUE(shown.endsWith(u"错误描述:备份文件'%1'无法写入:文件太大,超出了系统允许的大小"_s.arg(file)))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(u"File too large"_s));
    // Neither the backup nor any partial file is left in the folder.
    EXPECT_EQ(QDir(folder()).entryList({u"full.bak*"_s}, QDir::Files), QStringList());
}

} // namespace
} // namespace qensys::test
