#include "maintenance/backup/BackupService.h"

#include "DamagedPage.h"
#include "QtPrinters.h"
#include "backup/BackupDialogTest.h"
#include "maintenance/backup/BackupStatement.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

class BackupServiceTest : public BackupDialogTest {
protected:
    void SetUp() override {
        BackupDialogTest::SetUp();
        fillRows();
        m_backup = folder() + u"host.bak"_s;
    }

    BackupService service() { return {connection(), u"host"_s}; }

    QString company() { return scalar(u"SELECT Data FROM Options WHERE Name = 'CompanyName'"_s); }
    void setCompany(Connection& on, const QString& name) {
        on.execute(u"UPDATE Options SET Data = ? WHERE Name = 'CompanyName'"_s, {name});
    }

    // A copy of the backup with the bytes of one page (counted from 1) overwritten.
    QString damagedCopy(int page) {
        QString copy = folder() + u"damaged.bak"_s;
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(m_backup, copy));
        overwritePage(copy, page);
        return copy;
    }

    QString m_backup;
};

TEST_F(BackupServiceTest, ABackupIsVerifiedAndReportsItsProgress) {
    QList<std::tuple<BackupService::Step, qint64, qint64>> steps;
    BackupService backups = service();
    backups.setProgress([&](BackupService::Step step, qint64 done, qint64 total) {
        steps.append({step, done, total});
    });
    const BackupRecord record = backups.backUpVerified(m_backup);

    EXPECT_TRUE(record.verified) << record.reason.toStdString();
    EXPECT_EQ(record.file, m_backup);
    EXPECT_EQ(record.size, QFileInfo(m_backup).size());
    EXPECT_LE(std::abs(record.when.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_TRUE(record.line().endsWith(u"已校验"_s)) << record.line().toStdString();
    ASSERT_FALSE(steps.isEmpty());
    const qint64 size = QFileInfo(connection().filePath()).size();
    EXPECT_EQ(std::get<0>(steps.first()), BackupService::Step::Backup);
    EXPECT_EQ(std::get<2>(steps.first()), size);
    EXPECT_TRUE(steps.contains(std::make_tuple(BackupService::Step::Backup, size, size)));
    EXPECT_EQ(std::get<0>(steps.last()), BackupService::Step::Verify);
}

TEST_F(BackupServiceTest, VerificationNamesWhatIsWrongWithAFile) {
    service().backUp(m_backup);
    const QString notes = folder() + u"notes.txt"_s;
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(8192, 'x'));
    text.close();
    const QString partial = folder() + u"partial.bak"_s;
    ASSERT_TRUE(QFile::copy(m_backup, partial));
    { SqliteConnection(partial).execute(u"DROP TABLE DictSize"_s); }
    const struct {
        const char* name;
        QString file;
        QString reason;
    } cases[] = {
        {"a page of a table overwritten", damagedCopy(3), u"已损坏"_s},
        {"a table missing", partial, u"缺少数据表 dictsize"_s},
        {"not a database", notes, u"notes.txt"_s},
        {"no such file", folder() + u"missing.bak"_s, u"missing.bak"_s},
    };
    EXPECT_TRUE(service().verify(m_backup).verified);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupRecord record = service().verify(c.file);
        EXPECT_FALSE(record.verified);
        EXPECT_TRUE(record.reason.contains(c.reason)) << record.reason.toStdString();
        EXPECT_TRUE(record.line().contains(u"校验失败"_s));
    }
}

TEST_F(BackupServiceTest, InspectShowsWhatABackupHolds) {
    connection().execute(
        u"INSERT INTO WorkTicket (Ticket_No, RegDate) VALUES ('T-NEWEST', '2026-01-05 08:00:00')"_s);
    connection().execute(
        u"INSERT INTO ProdOrder (JO_No, JO_Date, DeliDate) VALUES ('JO-X', '2025-06-01', '2099-01-01')"_s);
    service().backUp(m_backup);

    const BackupContents contents = service().inspect(m_backup);
    EXPECT_TRUE(contents.restorable()) << contents.reason.toStdString();
    EXPECT_EQ(contents.size, QFileInfo(m_backup).size());
    EXPECT_EQ(contents.time, QFileInfo(m_backup).lastModified());
    EXPECT_EQ(contents.companyName, company());
    // A planned delivery after the backup is no business done.
    EXPECT_EQ(contents.newestBusinessDate, u"2026-01-05"_s);
    EXPECT_TRUE(contents.otherDatabase.isEmpty());
    const QString shown = contents.lines().join(u'\n');
    for (const QString& part : {u"本系统数据库: 是"_s, company(), u"2026-01-05"_s, u"已校验"_s}) {
        EXPECT_TRUE(shown.contains(part)) << shown.toStdString();
    }

    // For a restore alone nothing searches the business data: nobody would see its date.
    const BackupContents unseen = service().inspect(m_backup, BackupService::Purpose::Restore);
    EXPECT_TRUE(unseen.restorable());
    EXPECT_EQ(unseen.companyName, company());
    EXPECT_TRUE(unseen.newestBusinessDate.isEmpty());

    const BackupContents foreign = service().inspect(damagedCopy(1));
    EXPECT_FALSE(foreign.restorable());
    EXPECT_TRUE(foreign.lines().join(u'\n').contains(u"不是可用的备份文件"_s));
}

// Nothing a backup file defines runs while it is inspected, whatever its tables and its plan name:
// its views, triggers and virtual tables are left alone and named as unexpected, and reading its
// tables keeps to a short time limit.
TEST_F(BackupServiceTest, InspectingRunsNothingTheFileDefinesAndKeepsToATimeLimit) {
    service().backUp(m_backup);
    const QString crafted = folder() + u"crafted.bak"_s;
    const struct {
        const char* name;
        std::function<void()> craft;
        bool restorable;
        QString company;
        QString shown;
    } cases[] = {
        {"a view that never ends, named in the plan", [&] { addStallingView(crafted); }, true, company(),
         u"注意:此文件含有意外的内容(视图 Stall)"_s},
        {"the options a view that never ends",
         [&] {
             craft(crafted, "DROP TABLE Options; CREATE VIEW Options AS WITH RECURSIVE n(x) AS (SELECT 1 "
                            "UNION ALL SELECT x + 1 FROM n) SELECT 'CompanyName' AS Name, x AS Data FROM n");
         },
         false, QString(), u"注意:此文件含有意外的内容(视图 Options)"_s},
        {"a trigger, and a virtual table named in the plan",
         [&] {
             craft(crafted,
                   "CREATE TRIGGER Tell AFTER UPDATE ON Options BEGIN UPDATE Options SET Data = 'x'; END;"
                   "CREATE VIRTUAL TABLE Notes USING fts4(EndDate);"
                   "INSERT INTO TrelTableAdd (Module_ID, TableName) VALUES ('PROD_JO', 'Notes')");
         },
         true, company(), u"注意:此文件含有意外的内容(触发器 Tell,虚拟表 Notes)"_s},
        {"a plain table whose date takes long to compute",
         [&] {
             // Filled with a cheap column, then given the costly one: the rows stay as they are.
             craft(crafted,
                   "CREATE TABLE Slow (Id INTEGER PRIMARY KEY, EndDate AS (Id));"
                   "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10000)"
                   " INSERT INTO Slow (Id) SELECT x FROM n;"
                   "INSERT INTO TrelTableAdd (Module_ID, TableName) VALUES ('PROD_JO', 'Slow');"
                   "PRAGMA writable_schema = ON;"
                   "UPDATE sqlite_master SET sql = 'CREATE TABLE Slow (Id INTEGER PRIMARY KEY, EndDate AS"
                   " (substr(replace(hex(zeroblob(100000 + Id)), ''0'', ''1''), 1, 10)))'"
                   " WHERE name = 'Slow'");
         },
         true, company(), u"最新业务日期: (3 秒内未能读完)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(crafted);
        ASSERT_TRUE(QFile::copy(m_backup, crafted));
        c.craft();
        QElapsedTimer clock;
        clock.start();
        const BackupContents contents = service().inspect(crafted);
        EXPECT_LT(clock.elapsed(), 8000);
        EXPECT_EQ(contents.restorable(), c.restorable) << contents.reason.toStdString();
        EXPECT_EQ(contents.companyName, c.company);
        EXPECT_TRUE(contents.lines().contains(c.shown)) << contents.lines().join(u'\n').toStdString();
    }
}

// Which database a backup is of, the database itself says, not its company name: a company
// renamed since the backup is still this database, and a database that began as a copy of this
// one is another. A backup from before databases said so is still told by its company.
TEST_F(BackupServiceTest, ABackupOfAnotherDatabaseIsToldByTheDatabaseNotByItsCompanyName) {
    const QString older = folder() + u"older.bak"_s;
    connection().execute(BackupStatement::build(u"host"_s, older, true));
    {
        SqliteConnection backup(older);
        setCompany(backup, u"另一家制衣厂"_s);
    }
    service().backUp(m_backup);
    setCompany(connection(), u"改名之后的公司"_s);
    // A test database made from a backup of this one, then backed up on its own.
    const QString copy = folder() + u"test.db"_s;
    const QString copysBackup = folder() + u"test.bak"_s;
    service().backUp(copy);
    {
        SqliteConnection test(copy);
        BackupService(test, u"test"_s).backUp(copysBackup);
    }

    const struct {
        QString file;
        QString other; // part of the second question's text; "" for none
    } cases[]{
        {m_backup, {}},
        {copysBackup, u"test.db"_s},
        {older, u"另一家制衣厂"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const BackupContents contents = service().inspect(c.file);
        EXPECT_TRUE(contents.restorable()) << contents.reason.toStdString();
        if (c.other.isEmpty()) {
            EXPECT_EQ(contents.otherDatabase, QString());
        } else {
            EXPECT_TRUE(contents.otherDatabase.contains(c.other)) << contents.otherDatabase.toStdString();
        }
    }

    // Restored from the other database's backup, this database is still itself.
    service().restore(service().inspect(copysBackup));
    EXPECT_EQ(service().inspect(m_backup).otherDatabase, QString());
    EXPECT_TRUE(service().inspect(copysBackup).otherDatabase.contains(u"test.db"_s));
}

TEST_F(BackupServiceTest, RestoreKeepsASafetyCopyThatRestoresLikeAnyBackup) {
    service().backUp(m_backup);
    const QString original = company();
    setCompany(connection(), u"备份之后改的"_s);

    const QString safety = service().restore(service().inspect(m_backup)).file;
    EXPECT_EQ(company(), original);
    const QFileInfo live(connection().filePath());
    EXPECT_EQ(QFileInfo(safety).absolutePath(), live.absolutePath());
    EXPECT_TRUE(QFileInfo(safety).fileName().startsWith(live.completeBaseName() + u"-before-restore-"_s));

    // Restored again within the same second: the new safety copy must not take the chosen file's name.
    const QString second = service().restore(service().inspect(safety)).file;
    EXPECT_NE(second, safety);
    EXPECT_EQ(company(), u"备份之后改的"_s);
}

// A database file of zero bytes is an empty database: a backup can be restored over it, and its
// safety copy is as empty as it was.
TEST_F(BackupServiceTest, AnEmptyDatabaseFileCanBeRestoredOver) {
    service().backUp(m_backup);
    const QString emptyFile = folder() + u"empty.db"_s;
    QFile(emptyFile).open(QIODevice::WriteOnly);
    SqliteConnection empty(emptyFile);
    BackupService backups(empty, u"empty"_s);
    const QString safety = backups.restore(backups.inspect(m_backup)).file;
    EXPECT_EQ(empty.execute(u"SELECT Data FROM Options WHERE Name = 'CompanyName'"_s).text(u"Data"_s),
              company());
    EXPECT_EQ(QFileInfo(safety).size(), 0);
}

// A database with a damaged page that still answers queries is what a restore is for: it is
// restored, the safety copy keeps it as it was, damage included, and the result says so.
TEST_F(BackupServiceTest, ADamagedDatabaseIsRestoredKeptAsItWasAndSaidToBeDamaged) {
    service().backUp(m_backup);
    const int root = scalar(u"SELECT rootpage FROM sqlite_master WHERE name = 'DictSize'"_s).toInt();
    ASSERT_GT(root, 1);
    const QString original = company();
    ASSERT_FALSE(original.isEmpty());
    const auto checkOfTheFile = [this] {
        try {
            SqliteConnection other(connection().filePath());
            return other.execute(u"PRAGMA quick_check"_s).text(u"quick_check"_s);
        } catch (const ComError& error) {
            return error.description();
        }
    };
    // The file checked before the question, or beside a restore that asks none.
    for (const BackupService::Purpose purpose :
         {BackupService::Purpose::Show, BackupService::Purpose::Restore}) {
        SCOPED_TRACE(purpose == BackupService::Purpose::Show ? "shown first" : "restored unasked");
        overwritePage(connection().filePath(), root);
        ASSERT_NE(checkOfTheFile(), u"ok"_s);

        const BackupRecord safety = service().restore(service().inspect(m_backup, purpose));
        EXPECT_EQ(checkOfTheFile(), u"ok"_s);
        EXPECT_EQ(company(), original);
        ASSERT_TRUE(QFileInfo::exists(safety.file));
        EXPECT_FALSE(safety.verified);
        EXPECT_EQ(BackupService::damagedNote(safety),
                  u"注意:恢复前的数据库已损坏,安全备份中保存的是损坏的数据库。"_s);
        const BackupRecord kept = service().verify(safety.file);
        EXPECT_FALSE(kept.verified);
        EXPECT_TRUE(kept.reason.contains(u"已损坏"_s)) << kept.reason.toStdString();
    }

    const BackupRecord sound = service().restore(service().inspect(m_backup));
    EXPECT_TRUE(sound.verified) << sound.reason.toStdString();
    EXPECT_EQ(BackupService::damagedNote(sound), QString());
}

TEST_F(BackupServiceTest, AFileThatFailsIsRefusedBeforeAnythingIsCopiedOrReplaced) {
    service().backUp(m_backup);
    setCompany(connection(), u"备份之后改的"_s);
    const QStringList before = QDir(folder()).entryList(QDir::Files);

    // Checked before the question, or beside a restore that asks none, which it stops.
    for (const BackupService::Purpose purpose :
         {BackupService::Purpose::Show, BackupService::Purpose::Restore}) {
        SCOPED_TRACE(purpose == BackupService::Purpose::Show ? "shown first" : "restored unasked");
        const BackupContents damaged = service().inspect(damagedCopy(3), purpose);
        EXPECT_THROW(service().restore(damaged), ComError);
        EXPECT_EQ(company(), u"备份之后改的"_s);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(),
                  before.size() + 1); // the damaged copy only
    }

    // A file damaged after it was inspected is checked again.
    const BackupContents sound = service().inspect(m_backup);
    const QString damagedLater = damagedCopy(3);
    QFile::remove(m_backup);
    ASSERT_TRUE(QFile::rename(damagedLater, m_backup));
    EXPECT_THROW(service().restore(sound), ComError);
    EXPECT_EQ(company(), u"备份之后改的"_s);
}

// The restore writes into the live file under SQLite's locks: another program that has the file
// open sees the restored rows at its next statement, and one in the middle of a read makes the
// restore wait and then give up, changing nothing.
TEST_F(BackupServiceTest, ARestoreGoesThroughTheLocksOfOtherConnections) {
    service().backUp(m_backup);
    const QString original = company();
    setCompany(connection(), u"备份之后改的"_s);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(connection().filePath()).constData(), &other), SQLITE_OK);
    const auto otherCompany = [other] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(other, "SELECT Data FROM Options WHERE Name = 'CompanyName'", -1, &statement,
                           nullptr);
        QString value;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        return value;
    };
    ASSERT_EQ(otherCompany(), u"备份之后改的"_s);

    ASSERT_EQ(sqlite3_exec(other, "BEGIN; SELECT count(*) FROM Options", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(connection().handle(), 100);
    try {
        service().restore(service().inspect(m_backup));
        ADD_FAILURE() << "restored under another program's read";
    } catch (const ComError& error) {
        EXPECT_TRUE(error.description().contains(u"其他程序"_s)) << error.what();
    }
    EXPECT_EQ(company(), u"备份之后改的"_s);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

    service().restore(service().inspect(m_backup));
    EXPECT_EQ(company(), original);
    EXPECT_EQ(otherCompany(), original);
    ASSERT_EQ(sqlite3_exec(other,
                           "UPDATE Options SET Data = 'written by the other' WHERE Name = 'CompanyName'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(company(), u"written by the other"_s);
    sqlite3_close(other);
}

} // namespace
} // namespace qensys::test
