/*
 * Runs one contract against both connection backends as typed tests, each over a fresh SQLite file
 * in its own temporary directory. SetUp creates an Options table with three rows, one of which has
 * NULL Data. The cases cover recordset access, forward row streaming, parameter binding,
 * transactions, refused statements and the SQL trace file. Separate OdbcConnection tests cover how
 * BACKUP statements are routed, peer connections and failure to connect.
 */
#include "platform/db/OdbcConnection.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace qensys {
namespace {

// The two real backends, each over a fresh SQLite file (ODBC through the SQLite ODBC driver).
struct EmbeddedBackend {
    static std::unique_ptr<Connection> open(const QString& file) {
        return std::make_unique<SqliteConnection>(file, true);
    }
};
struct OdbcBackend {
    static std::unique_ptr<Connection> open(const QString& file) {
        // The database file path goes into the connection string in place of %1.
        return std::make_unique<OdbcConnection>(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(file));
    }
};

template <typename Backend> class ConnectionContract : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp stops the test before any backend is opened.
        ASSERT_TRUE(m_dir.isValid());
        m_db = Backend::open(m_dir.filePath(QStringLiteral("host.db")));
        m_db->execute(
            QStringLiteral("CREATE TABLE Options (Name VARCHAR(50) PRIMARY KEY, Data VARCHAR(255))"));
        m_db->execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES ('CompanyName', '服装厂')"));
        // The row with NULL Data is the one the null and find checks rely on.
        m_db->execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES ('Empty', NULL)"));
        m_db->execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES ('Zone', '01')"));
    }
    int count() {
        Recordset rows = m_db->execute(QStringLiteral("SELECT COUNT(*) AS n FROM Options"));
        // The count comes back as text in column n and is converted to int.
        return rows.text(QStringLiteral("n")).toInt();
    }
    void insert(const QString& name) {
        // Name is the primary key, so inserting the same name twice is refused.
        m_db->execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES (?, ?)"),
                      {name, QStringLiteral("x")});
    }

    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_db;
};

using Backends = ::testing::Types<EmbeddedBackend, OdbcBackend>;
TYPED_TEST_SUITE(ConnectionContract, Backends);

TYPED_TEST(ConnectionContract, SelectsRowsWithNullAsEmptyTextAndFinds) {
    Recordset rows = this->m_db->execute(QStringLiteral("SELECT * FROM Options ORDER BY Name"));
    // ORDER BY puts CompanyName first; the column names "name" and "DATA" show that lookup ignores
    // case.
    EXPECT_EQ(rows.recordCount(), 3);
    EXPECT_EQ(rows.text(QStringLiteral("name")), QStringLiteral("CompanyName"));
    EXPECT_EQ(rows.text(QStringLiteral("DATA")), QStringLiteral("服装厂"));
    ASSERT_TRUE(rows.find(QStringLiteral("Name"), QStringLiteral("Empty")));
    // NULL reads as an empty QString through text, but value keeps it as a null QVariant.
    EXPECT_EQ(rows.text(QStringLiteral("Data")), QString());
    EXPECT_TRUE(rows.value(QStringLiteral("Data")).isNull());
    // find searches only from the current row onward, so the earlier CompanyName row is not found.
    EXPECT_FALSE(rows.find(QStringLiteral("Name"), QStringLiteral("CompanyName"))); // only onward
    // A statement that returns no rows gives a recordset with no columns.
    EXPECT_TRUE(
        this->m_db->execute(QStringLiteral("UPDATE Options SET Data = '1' WHERE 1 = 0")).columns().isEmpty());
}

TYPED_TEST(ConnectionContract, ReadsRowsForwardOneAtATimeAndStopsWhenAsked) {
    QStringList seen;
    this->m_db->forEachRow(
        QStringLiteral("SELECT Name, Data FROM Options ORDER BY Name"), [&](const RowView& row) {
            EXPECT_EQ(row.columns(), QStringList({QStringLiteral("Name"), QStringLiteral("Data")}));
            const QVariant data = row.value(1);
            seen.append(row.value(0).toString() + u'=' +
                        (data.isNull() ? QStringLiteral("NULL") : data.toString()));
            // Returning true asks for the next row.
            return true;
        });
    EXPECT_EQ(seen, QStringList({QStringLiteral("CompanyName=服装厂"), QStringLiteral("Empty=NULL"),
                                 QStringLiteral("Zone=01")}));

    int visited = 0;
    this->m_db->forEachRow(QStringLiteral("SELECT Name FROM Options"),
                           [&](const RowView&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2);
    // A failing query raises ComError in streaming mode too.
    EXPECT_THROW(this->m_db->forEachRow(QStringLiteral("SELECT * FROM NoSuchTable"),
                                        [](const RowView&) { return true; }),
                 ComError);
}

TYPED_TEST(ConnectionContract, BindsParametersInOrderAsValuesNeverAsSql) {
    // The quotes, semicolon and comment are bound as plain text; a count still at 3 afterwards
    // shows the table was not dropped.
    const QString tricky = QStringLiteral("a'b; DROP TABLE Options --");
    this->m_db->execute(QStringLiteral("UPDATE Options SET Data = ? WHERE Name = ?"),
                        {tricky, QStringLiteral("Zone")});
    Recordset rows = this->m_db->execute(QStringLiteral("SELECT Data FROM Options WHERE Name = ?"),
                                         {QStringLiteral("Zone")});
    EXPECT_EQ(rows.text(QStringLiteral("Data")), tricky);
    EXPECT_EQ(this->count(), 3);
    this->m_db->execute(QStringLiteral("UPDATE Options SET Data = ? WHERE Name = ?"),
                        {QVariant(), QStringLiteral("Zone")});
    rows = this->m_db->execute(QStringLiteral("SELECT Data FROM Options WHERE Name = 'Zone'"));
    EXPECT_TRUE(rows.value(QStringLiteral("Data")).isNull());
}

TYPED_TEST(ConnectionContract, RollbackUndoesAndCommitKeeps) {
    this->m_db->beginTrans();
    EXPECT_TRUE(this->m_db->inTransaction());
    this->insert(QStringLiteral("Undone"));
    // Rollback ends the transaction and removes the inserted row, so the count is back to 3.
    this->m_db->rollbackTrans();
    EXPECT_FALSE(this->m_db->inTransaction());
    EXPECT_EQ(this->count(), 3);

    this->m_db->beginTrans();
    this->insert(QStringLiteral("Kept"));
    this->m_db->commitTrans();
    EXPECT_EQ(this->count(), 4);

    // Nothing open: commit and rollback are no errors.
    EXPECT_NO_THROW(this->m_db->commitTrans());
    EXPECT_NO_THROW(this->m_db->rollbackTrans());
}

TYPED_TEST(ConnectionContract, RefusedStatementRaisesWithTheServersText) {
    // The refused statements are a missing table, a duplicate of the existing primary key 'Zone',
    // and a syntax error.
    const char* refused[] = {"SELECT * FROM nosuch", "INSERT INTO Options (Name) VALUES ('Zone')", "SELEC 1"};
    for (const char* sql : refused) {
        try {
            this->m_db->execute(QString::fromUtf8(sql));
            ADD_FAILURE() << sql << " ran";
        } catch (const ComError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::CommandRefused) << sql;
            EXPECT_FALSE(error.source().isEmpty());
            EXPECT_FALSE(error.description().isEmpty()) << sql;
        }
    }
    try {
        this->m_db->execute(QStringLiteral("SELECT * FROM nosuch"));
    } catch (const ComError& error) {
        // The description carries the backend's own error text.
        EXPECT_TRUE(error.description().contains(QStringLiteral("no such table: nosuch"))) << error.what();
    }
    // A failed statement inside a transaction leaves the transaction usable.
    this->m_db->beginTrans();
    this->insert(QStringLiteral("BeforeFailure"));
    EXPECT_THROW(this->m_db->execute(QStringLiteral("SELECT * FROM nosuch")), ComError);
    // The commit after the failure still keeps BeforeFailure, which makes the count 4.
    this->m_db->commitTrans();
    EXPECT_EQ(this->count(), 4);
}

TYPED_TEST(ConnectionContract, TraceFileGetsStatementsAndStepsButNoValues) {
    const QString trace = this->m_dir.filePath(QStringLiteral("trace.log"));
    // Unsetting the variable before the last SELECT keeps that statement out of the trace, so only
    // three lines are expected.
    qputenv("QENSYS_SQL_TRACE", trace.toUtf8());
    this->m_db->beginTrans();
    this->m_db->execute(QStringLiteral("UPDATE Options SET Data = ? WHERE Name = 'Zone'"),
                        {QStringLiteral("s3cret")});
    this->m_db->commitTrans();
    qunsetenv("QENSYS_SQL_TRACE");
    this->m_db->execute(QStringLiteral("SELECT 'after' AS a"));

    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    // Each trace line ends with "] " followed by the statement text; the bound value is never
    // written.
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("] BEGIN TRANSACTION")));
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral("] UPDATE Options SET Data = ? WHERE Name = 'Zone'")));
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral("] COMMIT TRANSACTION")));
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("s3cret")));
}

// BACKUP must not run inside a server transaction: before the first ordinary statement it runs
// in autocommit mode, after it on a second session. A table and a column named "backup" make the
// route visible with the SQLite driver.
TEST(OdbcConnection, BackupStatementsRunOutsideTheTransaction) {
    QTemporaryDir dir;
    OdbcConnection db(
        QStringLiteral("DRIVER={SQLite3};Database=%1").arg(dir.filePath(QStringLiteral("h.db"))));
    db.execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    db.beginTrans();
    // This is the first statement after beginTrans and it contains "backup", so it runs in
    // autocommit mode.
    db.execute(QStringLiteral("CREATE TABLE backup (a INTEGER)"));
    db.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    // It comes after an ordinary statement and uses a backup alias, so it goes to the second
    // session, which cannot see the uncommitted insert.
    const Recordset outside = db.execute(QStringLiteral("SELECT COUNT(*) AS backup FROM t"));
    EXPECT_EQ(outside.text(QStringLiteral("backup")), QStringLiteral("0")); // the insert is not committed
    db.rollbackTrans();
    EXPECT_NO_THROW(db.execute(QStringLiteral("SELECT * FROM backup"))); // not undone by the rollback
    // The rollback removed the insert, so t is empty again.
    EXPECT_EQ(db.execute(QStringLiteral("SELECT COUNT(*) AS n FROM t")).text(QStringLiteral("n")),
              QStringLiteral("0"));
}

// A peer has the same driver and login and starts in the database it names (master for a
// restore); the SQLite driver opens the named file. The own session survives a reconnect.
TEST(OdbcConnection, APeerStartsInTheDatabaseItNames) {
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("master.db"));
    // This temporary connection creates the table in master.db and is destroyed at the end of the
    // statement.
    OdbcConnection(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(other))
        .execute(QStringLiteral("CREATE TABLE only_in_master (a INTEGER)"));
    OdbcConnection db(
        QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(dir.filePath(QStringLiteral("h.db"))));
    db.execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    // The peer is opened on the master file path with read-write access.
    const std::unique_ptr<Connection> peer = db.openPeer(other, Connection::Access::ReadWrite);
    ASSERT_NE(peer, nullptr);
    EXPECT_NO_THROW(peer->execute(QStringLiteral("SELECT * FROM only_in_master")));
    // Table t exists only in h.db, so the peer cannot see it.
    EXPECT_THROW(peer->execute(QStringLiteral("SELECT * FROM t")), ComError);
    db.reconnect();
    // After reconnect the own session still reaches t in h.db.
    EXPECT_NO_THROW(db.execute(QStringLiteral("SELECT * FROM t")));
}

TEST(OdbcConnection, UnreachableServerFailsWithTheDriversWords) {
    try {
        // The constructor raises ConnectionFailed, and the description names the unknown driver.
        OdbcConnection refused(QStringLiteral("DRIVER={NoSuchDriver};Server=nowhere"));
        FAIL() << "opened";
    } catch (const ComError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::ConnectionFailed);
        EXPECT_TRUE(error.description().contains(QStringLiteral("NoSuchDriver"))) << error.what();
    }
}

} // namespace
} // namespace qensys
