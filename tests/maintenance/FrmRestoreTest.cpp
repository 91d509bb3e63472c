/*
 * Drives the restore dialog (trelSysRestore) through the BackupDialogTest helpers against the
 * SQLite sample database, and checks the statement sequence RestoreRunner sends to a recording
 * server connection. SetUp fills the rows, backs database "host" up to host.bak and then changes
 * one option. A restore that works therefore shows as that option getting back its saved value.
 * restore queues the answer to the confirmation question, types the file name and presses OK.
 * ScriptedFileChooser replaces the file dialog with a fixed answer.
 */
#include "BackupDialogTest.h"
#include "maintenance/BackupStatement.h"
#include "maintenance/RestoreRunner.h"
#include "platform/db/RecordingConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/ui/FileChooser.h"
#include "shell/System.h"
#include "shell/trelSystemType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <functional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

// A FileChooser that returns the answer it was built with, whatever the title, folder or filter.
class ScriptedFileChooser : public FileChooser {
public:
    // Installed through FileChooser::setCurrent.
    explicit ScriptedFileChooser(QString answer) : m_answer(std::move(answer)) {}
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return m_answer; }

private:
    QString m_answer;
};

class FrmRestoreTest : public BackupDialogTest {
protected:
    void SetUp() override {
        BackupDialogTest::SetUp();
        fillRows();
        system().setDBName(u"host"_s);
        // The backup is written into the fixture's folder, where the other test files go.
        m_backup = folder() + u"host.bak"_s;
        connection().execute(BackupStatement::build(u"host"_s, m_backup, true));
        // MIN(Name) picks the same option row on every run.
        m_name = scalar(u"SELECT MIN(Name) FROM Options"_s);
        m_original = optionValue();
        connection().execute(u"UPDATE Options SET Data = 'changed after the backup' WHERE Name = ?"_s,
                             {m_name});
    }
    void TearDown() override {
        // The chooser is dropped before the base teardown, so no test after this one gets the
        // scripted answer.
        FileChooser::setCurrent(nullptr);
        BackupDialogTest::TearDown();
    }

    QString optionValue() { return scalar(u"SELECT Data FROM Options WHERE Name = '%1'"_s.arg(m_name)); }

    // Opens the restore dialog, types file, presses OK and answers the question.
    int restore(const QString& file, MessageAnswer answer) {
        messages().pushAnswer(answer);
        int result = -1;
        open(trelSysRestore, [&](QDialog& dialog) {
            setText(dialog, u"TxtFileName"_s, file);
            click(dialog, u"CmdOK"_s);
            // If the dialog is still visible after OK, the restore did not finish; -1 keeps that
            // case apart from a Rejected result.
            result = dialog.isVisible() ? -1 : dialog.result();
        });
        return result;
    }

    QString m_backup;
    QString m_name;
    QString m_original;
};

TEST_F(FrmRestoreTest, RestoreBringsBackTheRowsOfTheBackup) {
    ASSERT_NE(m_original, optionValue());
    EXPECT_EQ(restore(m_backup, MessageAnswer::Yes), QDialog::Accepted);
    EXPECT_EQ(optionValue(), m_original);

    // Two message boxes appear: the question first, then the result.
    ASSERT_EQ(messages().shown().size(), 2);
    const MessageRequest& question = messages().shown().first();
    EXPECT_EQ(question.title, u"询问?"_s);
    EXPECT_EQ(question.icon, MessageIcon::Question);
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    // The question names both the backup file and the bracketed database name.
    EXPECT_TRUE(question.text.contains(m_backup) && question.text.contains(u"[host]"_s))
        << question.text.toStdString();
    EXPECT_EQ(messages().shown().last().text, u"数据库恢复成功!"_s);
}

// The host and the dialogs keep the same connection object across the file replacement.
TEST_F(FrmRestoreTest, TheConnectionKeepsWorkingAfterARestore) {
    // Commit, rollback and errors all go through the same connection object after the file beneath
    // it was replaced.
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
        // A statement that fails after the restore must still surface as a ComError from this
        // connection.
        connection().execute(u"SELECT 1/0"_s);
        ADD_FAILURE() << "division by zero ran";
    } catch (const ComError& error) {
        EXPECT_TRUE(error.description().contains(u"Divide by zero"_s)) << error.what();
    }
    // No file in the folder starts with the live file's name except the file itself, so no -wal,
    // -journal or restore copy is left beside it.
    const QFileInfo live(connection().filePath());
    EXPECT_EQ(live.dir().entryList({live.fileName() + u"*"_s}, QDir::Files), QStringList{live.fileName()});
}

// The file cannot be replaced while this connection is in a transaction or another connection
// holds it (its write-ahead log would be applied to the new file): refused, nothing changes.
TEST_F(FrmRestoreTest, RestoreIsRefusedWhileTheDatabaseIsInUse) {
    // While a transaction is open, the restore throws, and the change made inside the transaction
    // is still what the connection reads.
    connection().beginTrans();
    connection().execute(u"UPDATE Options SET Data = 'in the transaction' WHERE Name = ?"_s, {m_name});
    EXPECT_THROW(RestoreRunner::run(connection(), u"host"_s, m_backup), ComError);
    EXPECT_EQ(optionValue(), u"in the transaction"_s);
    connection().rollbackTrans();
    EXPECT_EQ(optionValue(), u"changed after the backup"_s);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(connection().filePath()).constData(), &other), SQLITE_OK);
    // A second raw connection switches the file to WAL and writes one row. The write is committed
    // into the log while the connection stays open.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; UPDATE Options SET Data = 'in the log'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Refused while the other connection holds the file. After that connection closes, its
    // committed change is still in the database.
    EXPECT_THROW(RestoreRunner::run(connection(), u"host"_s, m_backup), ComError);
    EXPECT_EQ(optionValue(), u"in the log"_s);
    sqlite3_close(other);
    EXPECT_EQ(optionValue(), u"in the log"_s);
}

TEST_F(FrmRestoreTest, AnsweringNoChangesNothing) {
    // After No, the dialog stays open (-1). Only the question was shown, and the changed value
    // remains.
    EXPECT_EQ(restore(m_backup, MessageAnswer::No), -1);
    EXPECT_EQ(messages().shown().size(), 1);
    EXPECT_EQ(optionValue(), u"changed after the backup"_s);
}

TEST_F(FrmRestoreTest, AFileThatIsNotABackupOfThisDatabaseIsRefusedAndNothingChanges) {
    const QString text = folder() + u"notes.bak"_s;
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // 8192 'x' bytes are no SQLite file, other.db is a valid database without the host's tables,
    // and missing.bak does not exist.
    notes.write(QByteArray(8192, 'x'));
    notes.close();
    const QString other = folder() + u"other.db"_s;
    SqliteConnection(other, true).execute(u"CREATE TABLE Unrelated (Id int)"_s);

    for (const QString& file : {text, other, folder() + u"missing.bak"_s}) {
        SCOPED_TRACE(file.toStdString());
        // Cleared for each file, because exactly two messages are expected per attempt.
        messages().clear();
        EXPECT_EQ(restore(file, MessageAnswer::Yes), -1);
        ASSERT_EQ(messages().shown().size(), 2);
        EXPECT_TRUE(messages().shown().last().text.startsWith(u"数据库恢复失败"_s));
        EXPECT_TRUE(messages().shown().last().text.contains(file));
        EXPECT_EQ(messages().shown().last().icon, MessageIcon::Critical);
        EXPECT_EQ(optionValue(), u"changed after the backup"_s);
    }
}

TEST_F(FrmRestoreTest, TheBrowseButtonFillsTheChosenFile) {
    // The chooser answers with the backup path, which the browse button must put into TxtFileName.
    FileChooser::setCurrent(std::make_unique<ScriptedFileChooser>(m_backup));
    open(trelSysRestore, [&](QDialog& dialog) {
        click(dialog, u"CmdSelFile"_s);
        EXPECT_EQ(control<QLineEdit>(dialog, u"TxtFileName"_s)->text(), m_backup);
    });
}

// The server path runs through a RecordingConnection for database Prod. The same five statements
// are expected whether RESTORE succeeds or is scripted to fail, so SET MULTI_USER and USE [Prod]
// follow even a failed RESTORE. The command timeout read afterwards must be 30.
TEST_F(FrmRestoreTest, OnTheServerTheDatabaseGoesBackToMultiUserWhateverHappens) {
    const QStringList sequence{
        u"USE master"_s,
        u"ALTER DATABASE [Prod] SET SINGLE_USER WITH ROLLBACK IMMEDIATE"_s,
        u"RESTORE DATABASE [Prod] FROM DISK = N'D:\\bak\\prod.bak' WITH REPLACE"_s,
        u"ALTER DATABASE [Prod] SET MULTI_USER"_s,
        u"USE [Prod]"_s,
    };
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "restore refused" : "restore done");
        messages().clear();
        RecordingConnection recording;
        if (fails) {
            recording.scriptFailure(
                u"RESTORE DATABASE"_s,
                ComError(ErrorNumber::CommandRefused, u"The media set is damaged."_s, u"SQL"_s));
        }
        system().setConnect(&recording);
        system().setDBName(u"Prod"_s);
        // The dialog result is not checked here: the statements and the last message carry the
        // outcome.
        restore(u"D:\\bak\\prod.bak"_s, MessageAnswer::Yes);
        EXPECT_EQ(recording.statements(), sequence);
        EXPECT_TRUE(
            messages().shown().last().text.startsWith(fails ? u"数据库恢复失败"_s : u"数据库恢复成功!"_s));
        EXPECT_EQ(recording.commandTimeout(), 30);
    }
}

} // namespace
} // namespace qensys::test
