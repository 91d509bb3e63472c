/*
 * Tests BackupDrill, which checks a backup file against the BackupRecord that BackupService wrote
 * beside it when it made a verified backup. For SQLite, each case makes a fresh backup, changes
 * it, runs the drill and compares the start of the reason. When the drill passes, the case also
 * compares the progress steps Restore, Check and Count. The drill works on scratch files named
 * .qensys-drill-*. None may remain afterwards, and scratch left by a drill whose process no longer
 * runs is removed. The server test scripts a RecordingConnection and compares the exact statement
 * sequence.
 */
#include "maintenance/backup/BackupDrill.h"

#include "QtPrinters.h"
#include "backup/BackupDialogTest.h"
#include "maintenance/backup/BackupRecord.h"
#include "maintenance/backup/BackupService.h"
#include "platform/db/RecordingConnection.h"
#include "platform/db/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

class BackupDrillTest : public BackupDialogTest {
public:
    void SetUp() override {
        BackupDialogTest::SetUp();
        fillRows();
        m_backup = folder() + u"host.bak"_s;
        backUp();
    }
    QString databaseFile() { return connection().filePath(); }
    void backUp() {
        // The old file is removed first, so backUpVerified writes a new backup and a new record.
        QFile::remove(m_backup);
        ASSERT_TRUE(BackupService(connection(), u"host"_s).backUpVerified(m_backup).verified);
    }

    QStringList scratchFiles() const {
        // The names start with '.', so QDir::Hidden is needed to list them.
        return QDir(folder()).entryList({u".qensys-drill-*"_s}, QDir::Files | QDir::Hidden);
    }

    // Changes the file's bytes in place and gives it back its time: the record still describes it.
    void alterInPlace(const std::function<void(QFile&)>& change) const {
        // The time is read before writing and set back after the flush, so the file keeps the
        // modification time it had when the record was written.
        const QDateTime modified = QFileInfo(m_backup).lastModified();
        QFile file(m_backup);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        change(file);
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    QString m_backup;
};

// What was done to a backup after it was made, and what the drill says of it.
TEST_F(BackupDrillTest, FindsWhatIsWrongWithABackupAndLeavesNoScratch) {
    const struct {
        const char* name;
        std::function<void(BackupDrillTest&)> change;
        QString reason; // "" when the drill passes
    } cases[]{
        {"nothing", [](BackupDrillTest&) {}, QString()},
        {"the record holds other row counts",
         [](BackupDrillTest& test) {
             // The record claims one more ProdOrderDetail row than the file holds, and an extra
             // table Gone. With 12 rows in the file, the expected text reads "ProdOrderDetail 有 12
             // 行,备份时 13 行".
             std::optional<BackupRecord> record = BackupRecord::readBeside(test.m_backup);
             ASSERT_TRUE(record && record->rows.value(u"ProdOrderDetail"_s) > 0);
             record->rows[u"ProdOrderDetail"_s] += 1;
             record->rows.insert(u"Gone"_s, 1);
             ASSERT_TRUE(record->writeBeside());
         },
         u"行数与备份时记录的不同: 缺少数据表 Gone, ProdOrderDetail 有 %1 行,备份时 %2 行"_s},
        {"a byte of a value changed",
         [](BackupDrillTest& test) {
             test.alterInPlace([](QFile& file) {
                 const QByteArray bytes = file.readAll();
                 const qsizetype at = bytes.indexOf("-2401"); // a style number: no index holds it
                 ASSERT_GE(at, 0);
                 file.seek(at);
                 // The value keeps its length, so the file size stays the same; the content
                 // checksum is what detects it.
                 file.write("-2409");
             });
         },
         u"备份文件的校验和与备份时记录的不同,文件已被改动"_s},
        {"a damaged page",
         [](BackupDrillTest& test) {
             test.alterInPlace([](QFile& file) {
                 // Overwrites the 4096 bytes from offset 4096 with 0x5a, and the integrity check
                 // must report it.
                 file.seek(4096);
                 file.write(QByteArray(4096, '\x5a'));
             });
         },
         u"完整检查未通过: "_s},
        {"a row whose parent is missing",
         [](BackupDrillTest& test) {
             // Written into the backup through raw SQLite: a child row points at a parent that
             // does not exist. The foreign-key check reports table Child, row 1, parent Parent and
             // constraint index 0.
             craft(test.m_backup, "CREATE TABLE Parent (Id INTEGER PRIMARY KEY);"
                                  "CREATE TABLE Child (ParentId INTEGER REFERENCES Parent (Id));"
                                  "INSERT INTO Child VALUES (7)");
         },
         u"外键检查未通过(foreign_key_check): Child 1 Parent 0"_s},
        {"no file", [](BackupDrillTest& test) { QFile::remove(test.m_backup); }, u"找不到备份文件'%1'"_s},
        {"the database itself",
         [](BackupDrillTest& test) {
             QFile::remove(test.m_backup);
             // A hard link gives the live database file the backup's name, so the drill meets the
             // same file under both names.
             ASSERT_TRUE(QFile::link(test.databaseFile(), test.m_backup));
         },
         u"'%1'就是数据库文件本身,不是备份"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new backup, because the previous case changed or removed it.
        backUp();
        const std::optional<BackupRecord> made = BackupRecord::readBeside(m_backup);
        // The record must carry a SHA-256 checksum before any change is made.
        ASSERT_TRUE(made && !made->sha256.isEmpty());
        c.change(*this);
        QList<BackupDrill::Step> steps;
        BackupDrill drill(connection(), u"host"_s);
        // Steps are recorded once per run of equal steps. The progress totals are ignored.
        drill.setProgress([&](BackupDrill::Step step, qint64, qint64) {
            if (steps.isEmpty() || steps.last() != step) {
                steps.append(step);
            }
        });
        const BackupDrill::Outcome outcome = drill.run(m_backup);
        EXPECT_EQ(outcome.ok, c.reason.isEmpty());
        const qint64 rows = made->rows.value(u"ProdOrderDetail"_s);
        QString reason = c.reason;
        // Only the row-count reason has %2: the file's count goes in first and the recorded count
        // second.
        if (reason.contains(u"%2"_s)) {
            reason = reason.arg(rows).arg(rows + 1);
        } else if (reason.contains(u"%1"_s)) {
            reason = reason.arg(m_backup);
        }
        // startsWith, because some reasons go on with details from SQLite.
        EXPECT_TRUE(outcome.reason.startsWith(reason)) << outcome.reason.toStdString();
        if (outcome.ok) {
            EXPECT_EQ(steps, (QList<BackupDrill::Step>{BackupDrill::Step::Restore, BackupDrill::Step::Check,
                                                       BackupDrill::Step::Count}));
        }
        EXPECT_TRUE(scratchFiles().isEmpty()) << scratchFiles().join(u' ').toStdString();
    }
}

// A drill that was killed left its scratch: the next drill removes it, not one that is running.
TEST_F(BackupDrillTest, RemovesTheScratchAKilledDrillLeft) {
    QProcess gone;
    // Starting "true" and waiting for it to end gives a process id that no longer runs. Scratch
    // named with that id counts as left by a killed drill.
    gone.start(u"true"_s);
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const QString killed = folder() + u".qensys-drill-%1.db"_s.arg(pid);
    const QString running = folder() + u".qensys-drill-1.db"_s; // init never ends
    for (const QString& file : {killed, killed + u"-journal"_s, running}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    // A drill that succeeds removes the killed drill's file and its -journal, and leaves the file
    // named with pid 1.
    EXPECT_TRUE(BackupDrill(connection(), u"host"_s).run(m_backup).ok);
    EXPECT_EQ(scratchFiles(), QStringList{u".qensys-drill-1.db"_s});
}

// On the server the backup is restored under another name with its files moved, checked and
// dropped; a check that fails still drops it.
TEST(BackupDrillServerTest, RestoresUnderAnotherNameChecksCountsAndDrops) {
    // Runs once with CHECKDB succeeding and once with it scripted to fail.
    for (const bool checkFails : {false, true}) {
        SCOPED_TRACE(checkFails ? "the check fails" : "the check passes");
        RecordingConnection server;
        server.setBackend(Connection::Backend::SqlServer);
        // The file list has one data file and one log file. The restore therefore gets two MOVE
        // clauses, ending in _0.mdf under the data path and _1.ldf under the log path.
        server.scriptResult(
            u"RESTORE FILELISTONLY"_s,
            Recordset({u"LogicalName"_s, u"Type"_s}, {{u"Trel"_s, u"D"_s}, {u"Trel_log"_s, u"L"_s}}));
        server.scriptResult(u"SERVERPROPERTY"_s,
                            Recordset({u"DataPath"_s, u"LogPath"_s}, {{u"D:\\Data\\"_s, u"E:\\Log\\"_s}}));
        server.scriptResult(u"FROM sys.tables"_s,
                            Recordset({u"TableName"_s, u"SchemaName"_s},
                                      {{u"Options"_s, u"dbo"_s}, {u"O'Rders"_s, u"sales"_s}}));
        server.scriptResult(u"COUNT_BIG"_s, Recordset({u"Rows"_s}, {{3}}), true);
        if (checkFails) {
            server.scriptFailure(u"DBCC CHECKDB"_s, ComError(ErrorNumber::CommandRefused,
                                                             u"Table error: page (1:153)"_s, u"ODBC"_s));
        }
        // The database name holds ']' and the path holds an apostrophe. Inside brackets the ']' is
        // doubled, inside N'' literals the apostrophe is doubled, and a ']' inside a literal is
        // left single.
        const BackupDrill::Outcome outcome = BackupDrill(server, u"Tr]el"_s).run(u"D:\\Backup\\it's.bak"_s);

        EXPECT_EQ(outcome.ok, !checkFails) << outcome.reason.toStdString();
        // In this order: drop any leftover drill database, read the file list, read the default
        // paths, restore with moves, then check.
        QStringList expected{
            u"IF DB_ID(N'Tr]el_qensys_drill') IS NOT NULL DROP DATABASE [Tr]]el_qensys_drill]"_s,
            u"RESTORE FILELISTONLY FROM DISK = N'D:\\Backup\\it''s.bak'"_s,
            u"SELECT CAST(SERVERPROPERTY('InstanceDefaultDataPath') AS nvarchar(4000)) AS DataPath, "
            u"CAST(SERVERPROPERTY('InstanceDefaultLogPath') AS nvarchar(4000)) AS LogPath"_s,
            u"RESTORE DATABASE [Tr]]el_qensys_drill] FROM DISK = N'D:\\Backup\\it''s.bak' WITH MOVE N'Trel' "
            u"TO "
            u"N'D:\\Data\\Tr]el_qensys_drill_0.mdf', MOVE N'Trel_log' TO N'E:\\Log\\Tr]el_qensys_drill_1.ldf'"_s,
            u"DBCC CHECKDB ([Tr]]el_qensys_drill]) WITH NO_INFOMSGS, ALL_ERRORMSGS"_s,
        };
        // Only after a passing check: list the user tables, then count each one by
        // schema-qualified name.
        if (!checkFails) {
            expected
                << u"SELECT t.name AS TableName, s.name AS SchemaName FROM sys.tables AS t JOIN sys.schemas "
                   u"AS s ON s.schema_id = t.schema_id WHERE t.is_ms_shipped = 0 ORDER BY s.name, t.name"_s
                << u"SELECT COUNT_BIG(*) AS [Rows] FROM [dbo].[Options]"_s
                << u"SELECT COUNT_BIG(*) AS [Rows] FROM [sales].[O'Rders]"_s;
        }
        // The drill database is dropped last in both runs, even after a failed check.
        expected << u"DROP DATABASE [Tr]]el_qensys_drill]"_s;
        // Joined into one string each, so a mismatch shows as a readable line diff.
        EXPECT_EQ(server.statements().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
}

} // namespace
} // namespace qensys::test
