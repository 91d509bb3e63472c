/*
 * Tests the restore dialog (trelSysRestore) end to end through the BackupDialogTest helpers. SetUp
 * backs up the host database and then changes one option row, so a restore shows up as that row
 * getting its saved value back. restore() queues the answer to the confirmation, types the file
 * name, presses OK and reports the dialog result, or -1 while the dialog stays open. Other tests
 * install a scripted file chooser, or a RecordingConnection to check the statements sent for a
 * server database, and one calls RestoreRunner directly. TearDown removes any chooser a test
 * installed.
 */
#include "DamagedPage.h"
#include "QtPrinters.h"
#include "backup/BackupDialogTest.h"
#include "maintenance/backup/BackupProgressBar.h"
#include "maintenance/backup/BackupStatement.h"
#include "maintenance/backup/RestoreRunner.h"
#include "platform/db/RecordingConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/ui/FileChooser.h"
#include "shell/System.h"
#include "shell/trelSystemType.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <functional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

// File chooser that returns a fixed path without showing anything, so clicking CmdSelFile picks
// that path.
class ScriptedFileChooser : public FileChooser {
public:
    explicit ScriptedFileChooser(QString answer) : m_answer(std::move(answer)) {}
    // Parent, caption, folder and filter are ignored; each call returns the path given at
    // construction.
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return m_answer; }

private:
    QString m_answer;
};

class FrmRestoreTest : public BackupDialogTest {
protected:
    // The order matters: rows are filled and the database name is set before the backup runs, so
    // the backup holds them. The option is read into m_original and only then changed, so the
    // backup and the live database differ in that row. MIN(Name) picks the same row on every run.
    void SetUp() override {
        BackupDialogTest::SetUp();
        fillRows();
        system().setDBName(u"host"_s);
        m_backup = folder() + u"host.bak"_s;
        connection().execute(BackupStatement::build(u"host"_s, m_backup, true));
        m_name = scalar(u"SELECT MIN(Name) FROM Options"_s);
        m_original = optionValue();
        connection().execute(u"UPDATE Options SET Data = 'changed after the backup' WHERE Name = ?"_s,
                             {m_name});
    }
    void TearDown() override {
        // Clears the scripted chooser before the base TearDown, so a later test does not inherit
        // it.
        FileChooser::setCurrent(nullptr);
        BackupDialogTest::TearDown();
    }

    // Reads the current Data of the row chosen in SetUp.
    QString optionValue() { return scalar(u"SELECT Data FROM Options WHERE Name = '%1'"_s.arg(m_name)); }

    // Opens the restore dialog, types file, presses OK and answers the question.
    int restore(const QString& file, MessageAnswer answer) {
        // The answer is queued before the dialog opens, because the question is asked while the OK
        // click is being handled.
        messages().pushAnswer(answer);
        int result = -1;
        open(trelSysRestore, [&](QDialog& dialog) {
            setText(dialog, u"TxtFileName"_s, file);
            click(dialog, u"CmdOK"_s);
            // A dialog still visible after OK was refused or answered No, so -1 is reported
            // instead of result().
            result = dialog.isVisible() ? -1 : dialog.result();
        });
        return result;
    }

    // Path of the backup taken in SetUp, in the test folder.
    QString m_backup;
    // Name of the option row changed after the backup.
    QString m_name;
    // Data of that row as the backup holds it.
    QString m_original;
};

// A first restore brings the saved value back. A second restore, from the safety copy named in the
// success message, must bring back the value set after the backup. This proves the safety copy was
// taken from the database as it was just before the first restore.
TEST_F(FrmRestoreTest, RestoreBringsBackTheRowsOfTheBackup) {
    ASSERT_NE(m_original, optionValue());
    EXPECT_EQ(restore(m_backup, MessageAnswer::Yes), QDialog::Accepted);
    EXPECT_EQ(optionValue(), m_original);

    // Exactly two messages: the Yes/No question and the success message.
    ASSERT_EQ(messages().shown().size(), 2);
    const MessageRequest& question = messages().shown().first();
    EXPECT_EQ(question.title, u"询问?"_s);
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    EXPECT_TRUE(question.text.contains(m_backup) && question.text.contains(u"[host]"_s) &&
                question.text.contains(u"恢复前会先把当前数据库备份一份"_s))
        << question.text.toStdString();
    // The success message names the safety copy, which holds the data from before the restore.
    const QString done = messages().shown().last().text;
    EXPECT_TRUE(done.startsWith(u"数据库恢复成功!"_s));
    // section(-1) takes the text after the last newline, which is the path of the safety copy.
    const QString safety = done.section(u'\n', -1);
    ASSERT_TRUE(QFileInfo::exists(safety)) << done.toStdString();
    EXPECT_EQ(restore(safety, MessageAnswer::Yes), QDialog::Accepted);
    EXPECT_EQ(optionValue(), u"changed after the backup"_s);
}

// A database that was already damaged is restored; the success message says that the safety
// copy holds it damaged.
TEST_F(FrmRestoreTest, TheSuccessMessageTellsOfADatabaseThatWasDamaged) {
    // The DictSize table's root page is overwritten. The assertion keeps page 1, where SQLite
    // keeps its schema, out of reach, so the file still opens.
    const int root = scalar(u"SELECT rootpage FROM sqlite_master WHERE name = 'DictSize'"_s).toInt();
    ASSERT_GT(root, 1);
    overwritePage(connection().filePath(), root);

    EXPECT_EQ(restore(m_backup, MessageAnswer::Yes), QDialog::Accepted);
    EXPECT_EQ(optionValue(), m_original);
    // The four lines are the success line, a second line, the safety copy path at index 2, and the
    // note that the copy holds a damaged database.
    const QStringList done = messages().shown().last().text.split(u'\n');
    ASSERT_EQ(done.size(), 4) << done.join(u'|').toStdString();
    EXPECT_EQ(done.first(), u"数据库恢复成功!"_s);
    EXPECT_TRUE(QFileInfo::exists(done.at(2)));
    EXPECT_EQ(done.last(), u"注意:恢复前的数据库已损坏,安全备份中保存的是损坏的数据库。"_s);
}

// The host and the dialogs keep the same connection object across the file replacement.
TEST_F(FrmRestoreTest, TheConnectionKeepsWorkingAfterARestore) {
    // After the file is replaced, the same connection must still roll back, commit and turn an
    // engine error into a ComError. No other file whose name starts with the live file's name may
    // be left beside it.
    ASSERT_EQ(restore(m_backup, MessageAnswer::Yes), QDialog::Accepted);
    const QString update = u"UPDATE Options SET Data = ? WHERE Name = ?"_s;
    connection().beginTrans();
    connection().execute(update, {u"rolled back"_s, m_name});
    connection().rollbackTrans();
    EXPECT_EQ(optionValue(), m_original);
    connection().beginTrans();
    connection().execute(update, {u"committed"_s, m_name});
    connection().commitTrans();
    EXPECT_EQ(optionValue(), u"committed"_s);
    try {
        // The error must arrive as a ComError whose description carries the engine's message.
        connection().execute(u"SELECT 1/0"_s);
        ADD_FAILURE() << "division by zero ran";
    } catch (const ComError& error) {
        EXPECT_TRUE(error.description().contains(u"Divide by zero"_s)) << error.what();
    }
    const QFileInfo live(connection().filePath());
    EXPECT_EQ(live.dir().entryList({live.fileName() + u"*"_s}, QDir::Files), QStringList{live.fileName()});
}

// RestoreRunner::run is called directly, with an open transaction holding an uncommitted update.
// It must throw before doing anything: the update stays visible, no safety file is written, and
// the rollback still returns the value set in SetUp.
TEST_F(FrmRestoreTest, RestoreIsRefusedInsideAnOpenTransaction) {
    connection().beginTrans();
    connection().execute(u"UPDATE Options SET Data = 'in the transaction' WHERE Name = ?"_s, {m_name});
    const QString safety = folder() + u"safety.bak"_s;
    EXPECT_THROW(RestoreRunner::run(connection(), u"host"_s, m_backup, safety), ComError);
    EXPECT_EQ(optionValue(), u"in the transaction"_s);
    EXPECT_FALSE(QFileInfo::exists(safety));
    connection().rollbackTrans();
    EXPECT_EQ(optionValue(), u"changed after the backup"_s);
}

// Answering No leaves the dialog open. Only the question was shown and the row is unchanged.
TEST_F(FrmRestoreTest, AnsweringNoChangesNothing) {
    EXPECT_EQ(restore(m_backup, MessageAnswer::No), -1);
    EXPECT_EQ(messages().shown().size(), 1);
    EXPECT_EQ(optionValue(), u"changed after the backup"_s);
}

// Four inputs are tried: a file of 8192 'x' bytes, a valid SQLite file without this system's
// tables, a path that does not exist, and the live database itself. Each must be refused before
// the question, with one information message. The folder's file list is compared at the end, so no
// safety copy or temporary file may be left behind.
TEST_F(FrmRestoreTest, AFileThatIsNotABackupOfThisDatabaseIsRefusedAndNothingChanges) {
    const QString text = folder() + u"notes.bak"_s;
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(8192, 'x'));
    notes.close();
    const QString other = folder() + u"other.db"_s;
    // The temporary SqliteConnection is destroyed at the end of this statement, before the folder
    // listing is taken.
    SqliteConnection(other, true).execute(u"CREATE TABLE Unrelated (Id int)"_s);

    const QStringList before = QDir(folder()).entryList(QDir::Files);
    for (const QString& file : {text, other, folder() + u"missing.bak"_s, connection().filePath()}) {
        SCOPED_TRACE(file.toStdString());
        // Cleared for each file so shown() holds only this file's messages.
        messages().clear();
        EXPECT_EQ(restore(file, MessageAnswer::Yes), -1);
        // Refused before the question, with the reason.
        ASSERT_EQ(messages().shown().size(), 1);
        const QString refusal = messages().shown().last().text;
        EXPECT_TRUE(refusal.startsWith(u"此文件不能用于恢复数据库"_s));
        EXPECT_TRUE(refusal.contains(file));
        // "Nothing was changed" must appear exactly once, and the raw engine text must not leak
        // into the refusal.
        EXPECT_EQ(refusal.count(u"数据库未作任何改变"_s), 1) << refusal.toStdString();
        EXPECT_FALSE(refusal.contains(u"file is not a database"_s)) << refusal.toStdString();
        EXPECT_EQ(messages().shown().last().icon, MessageIcon::Information);
        EXPECT_EQ(optionValue(), u"changed after the backup"_s);
    }
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), before);
}

// The chooser returns m_backup, so clicking CmdSelFile fills the file name and describes the
// backup's contents. No message box may appear at any point.
TEST_F(FrmRestoreTest, AChosenFileShowsWhatItHoldsBeforeAnythingIsAsked) {
    FileChooser::setCurrent(std::make_unique<ScriptedFileChooser>(m_backup));
    open(trelSysRestore, [&](QDialog& dialog) {
        // The file is read elsewhere while the dialog keeps handling its events and shows the wait.
        QString waiting;
        // A zero-delay timer can fire only while the event loop runs. If it sees the progress
        // bar's busy text, the file was read while the dialog kept handling events. If it never
        // fires, waiting stays empty and the check below fails.
        QTimer::singleShot(0, &dialog, [&] {
            const auto* bar = dialog.findChild<BackupProgressBar*>(u"PrgRestore"_s);
            waiting = bar->isVisible() ? bar->busyText() : u"no bar"_s;
        });
        click(dialog, u"CmdSelFile"_s);
        EXPECT_TRUE(waiting.startsWith(u"读取中...("_s)) << waiting.toStdString();
        EXPECT_TRUE(dialog.findChild<BackupProgressBar*>(u"PrgRestore"_s)->isHidden());
        EXPECT_EQ(control<QLineEdit>(dialog, u"TxtFileName"_s)->text(), m_backup);
        const QString shown = control<QLabel>(dialog, u"LblBackupContents"_s)->text();
        // Size, whether the file is a database of this system, company name, latest business date
        // and verification state must all be in the contents label.
        for (const QString& part :
             {u"大小: "_s, u"本系统数据库: 是"_s, u"公司名称: "_s, u"最新业务日期: "_s, u"校验: 已校验"_s}) {
            EXPECT_TRUE(shown.contains(part)) << shown.toStdString();
        }
    });
    EXPECT_TRUE(messages().shown().isEmpty());
}

// A file that defines what a backup of this system does not is described as such, and choosing it
// runs none of it.
TEST_F(FrmRestoreTest, AChosenFileThatHoldsSomethingUnexpectedSaysSoAtOnce) {
    // The elapsed-time bound shows the description came back without waiting on the added view.
    // The label must still name the view and report the file as verified.
    addStallingView(m_backup);
    FileChooser::setCurrent(std::make_unique<ScriptedFileChooser>(m_backup));
    open(trelSysRestore, [&](QDialog& dialog) {
        QElapsedTimer clock;
        clock.start();
        click(dialog, u"CmdSelFile"_s);
        EXPECT_LT(clock.elapsed(), 8000);
        const QStringList shown = control<QLabel>(dialog, u"LblBackupContents"_s)->text().split(u'\n');
        EXPECT_TRUE(shown.contains(u"注意:此文件含有意外的内容(视图 Stall)"_s))
            << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown.contains(u"校验: 已校验"_s));
    });
    EXPECT_TRUE(messages().shown().isEmpty());
}

// On the server: the header and the verification before the question, then on a connection of its
// own to master: the database taken from every other session, a copy-only safety backup beside the
// chosen file, the restore, and the database open to all again.
TEST_F(FrmRestoreTest, OnTheServerTheSequenceRunsFromMasterAndEndsMultiUserWhateverHappens) {
    // Three cases: every statement succeeds, the RESTORE fails, or the safety copy fails. In every
    // case the header and verification are sent first, then, all in the master context,
    // single-user mode and the safety copy. After that come the restore and multi-user mode, or
    // multi-user mode alone when the safety copy failed, so the database always ends open to all.
    const QString file = u"D:\\bak\\prod.bak"_s;
    const QString singleUser = u"ALTER DATABASE [Prod] SET SINGLE_USER WITH ROLLBACK IMMEDIATE"_s;
    const QString restoring = u"RESTORE DATABASE [Prod] FROM DISK = N'D:\\bak\\prod.bak' WITH REPLACE"_s;
    const QString multiUser = u"ALTER DATABASE [Prod] SET MULTI_USER"_s;
    // The safety copy goes into the chosen file's folder, named after the database with an 8-digit
    // and a 6-digit stamp, and uses COPY_ONLY and INIT.
    const QRegularExpression safetyCopy(
        uR"(^BACKUP DATABASE \[Prod\] TO DISK = N'D:\\bak\\Prod-before-restore-\d{8}-\d{6}\.bak' WITH COPY_ONLY, INIT$)"_s);
    struct Case {
        const char* name;
        const char16_t* failOn;
        bool restored;
    };
    for (const Case& c :
         {Case{"restore done", nullptr, true}, Case{"restore refused", u"RESTORE DATABASE", false},
          Case{"safety copy refused", u"COPY_ONLY", false}}) {
        SCOPED_TRACE(c.name);
        messages().clear();
        RecordingConnection recording;
        recording.setDatabaseName(u"Prod"_s);
        recording.scriptResult(
            u"RESTORE HEADERONLY"_s,
            Recordset({u"DatabaseName"_s, u"BackupFinishDate"_s, u"BackupSize"_s},
                      {{u"Prod"_s, QDateTime(QDate(2026, 12, 1), QTime(2, 30)), 123456789}}));
        // Makes the statement that matches the failOn text throw a ComError. A null failOn leaves
        // every statement succeeding.
        if (c.failOn != nullptr) {
            recording.scriptFailure(
                QString::fromUtf16(c.failOn),
                ComError(ErrorNumber::CommandRefused, u"The media set is damaged."_s, u"SQL"_s));
        }
        system().setConnect(&recording);
        system().setDBName(u"Prod"_s);
        restore(file, MessageAnswer::Yes);

        const QStringList& sent = recording.statements();
        ASSERT_GE(sent.size(), 5);
        EXPECT_EQ(sent.mid(0, 2), (QStringList{u"RESTORE HEADERONLY FROM DISK = N'D:\\bak\\prod.bak'"_s,
                                               u"RESTORE VERIFYONLY FROM DISK = N'D:\\bak\\prod.bak'"_s}));
        EXPECT_EQ(sent.at(2), singleUser);
        EXPECT_TRUE(safetyCopy.match(sent.at(3)).hasMatch()) << sent.at(3).toStdString();
        // A null failOn becomes an empty string here, so only the COPY_ONLY case takes the first
        // branch.
        if (QString::fromUtf16(c.failOn ? c.failOn : u"") == u"COPY_ONLY"_s) {
            // No safety copy, no restore.
            EXPECT_EQ(sent.mid(4), QStringList{multiUser});
        } else {
            // The safety copy is the database as it is: not checked, restored over at once.
            EXPECT_EQ(sent.mid(4), (QStringList{restoring, multiUser}));
        }
        // The statements from index 2 on run in the master context. The header and verification
        // before them are not checked here.
        for (qsizetype i = 2; i < sent.size(); ++i) {
            EXPECT_EQ(recording.contexts().at(i), u"master"_s) << sent.at(i).toStdString();
        }
        EXPECT_TRUE(messages().shown().last().text.startsWith(c.restored ? u"数据库恢复成功!"_s
                                                                         : u"数据库恢复失败"_s));
        // The command timeout must be 30 once the sequence is over, whatever failed.
        EXPECT_EQ(recording.commandTimeout(), 30);
    }
}

// The header names Test while this system's database is Prod. The first Yes answers the usual
// question; the second question names [Test], defaults to No and is answered No. Only the header
// and verification statements may have been sent.
TEST_F(FrmRestoreTest, ABackupOfAnotherDatabaseAsksASecondQuestion) {
    RecordingConnection recording;
    recording.scriptResult(u"RESTORE HEADERONLY"_s,
                           Recordset({u"DatabaseName"_s, u"BackupFinishDate"_s, u"BackupSize"_s},
                                     {{u"Test"_s, QDateTime(QDate(2026, 12, 1), QTime(2, 30)), 1024}}),
                           true);
    system().setConnect(&recording);
    system().setDBName(u"Prod"_s);
    messages().pushAnswer(MessageAnswer::Yes);
    messages().pushAnswer(MessageAnswer::No);
    open(trelSysRestore, [&](QDialog& dialog) {
        setText(dialog, u"TxtFileName"_s, u"D:\\bak\\test.bak"_s);
        click(dialog, u"CmdOK"_s);
    });
    ASSERT_EQ(messages().shown().size(), 2);
    EXPECT_TRUE(messages().shown().last().text.contains(u"[Test]"_s));
    EXPECT_EQ(messages().shown().last().defaultAnswer, MessageAnswer::No);
    EXPECT_EQ(recording.statements().size(), 2); // the header and the verification only
}

} // namespace
} // namespace qensys::test
