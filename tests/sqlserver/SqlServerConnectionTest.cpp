/*
 * Exercises the ODBC connection against the fixture's scratch database. The tests cover fields
 * read by name, errors the server raises turned into ComError, transactions, and the command
 * timeout. The transaction test also covers a ROLLBACK issued by the server inside the caller's
 * transaction.
 */
#include "SqlServerFixture.h"
#include "platform/error/ComError.h"

namespace qensys::test {
namespace {

using ConnectionOnSqlServer = SqlServerFixture;

TEST_F(ConnectionOnSqlServer, ReadsFieldsByNameWithNullAsEmptyText) {
    Recordset rows =
        db().execute(QStringLiteral("SELECT N'服装厂' AS Company, ISNULL(NULL, 0) AS Zero, NULL AS Nothing"));
    // The field is asked for as "company" but selected as Company, so lookup by name must ignore
    // case.
    EXPECT_EQ(rows.text(QStringLiteral("company")), QStringLiteral("服装厂"));
    EXPECT_EQ(rows.text(QStringLiteral("Zero")), QStringLiteral("0"));
    // A NULL value reads as a null QString, not as the text "NULL".
    EXPECT_EQ(rows.text(QStringLiteral("Nothing")), QString());
    EXPECT_EQ(db().databaseName(), database());
}

TEST_F(ConnectionOnSqlServer, RefusedStatementsRaiseTheServersWords) {
    struct Case {
        QString sql;
        QString words;
    };
    // One statement fails when it is compiled, on a missing table; the other fails while running,
    // on a division by zero.
    for (const Case& c : {Case{QStringLiteral("SELECT * FROM NoSuchTable"), QStringLiteral("NoSuchTable")},
                          Case{QStringLiteral("SELECT 1/0 AS x"), QStringLiteral("Divide by zero")}}) {
        try {
            db().execute(c.sql);
            // Reaching this line means execute returned normally.
            ADD_FAILURE() << qPrintable(c.sql) << " was not refused";
        } catch (const ComError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::CommandRefused) << qPrintable(c.sql);
            EXPECT_TRUE(error.description().contains(c.words)) << qPrintable(error.description());
        }
    }
}

TEST_F(ConnectionOnSqlServer, TransactionsUndoKeepAndTolerateAServerRollback) {
    db().execute(QStringLiteral("CREATE TABLE Options (Name nvarchar(50) PRIMARY KEY, Data nvarchar(255))"));
    // The ? is bound from the parameter list passed with each execute.
    const QString insert = QStringLiteral("INSERT INTO Options (Name, Data) VALUES (?, N'x')");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Options");

    db().beginTrans();
    db().execute(insert, {QStringLiteral("a")});
    db().rollbackTrans();
    EXPECT_EQ(number(count), 0);

    db().beginTrans();
    db().execute(insert, {QStringLiteral("b")});
    db().commitTrans();
    EXPECT_EQ(number(count), 1);

    // A procedure that rolls back ends the caller's transaction too; commit and rollback after it
    // are no errors.
    db().beginTrans();
    db().execute(insert, {QStringLiteral("c")});
    // The server's ROLLBACK ends the transaction the connection began, so the commit that follows
    // finds none open and must not throw.
    db().execute(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
    EXPECT_NO_THROW(db().commitTrans());
    db().beginTrans();
    db().execute(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
    EXPECT_NO_THROW(db().rollbackTrans());
    // Only row b survives: a was rolled back by the client and c by the server.
    EXPECT_EQ(number(count), 1);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(ConnectionOnSqlServer, CommandTimeoutEndsALongStatement) {
    // A one-second limit against a five-second wait makes the statement time out.
    db().setCommandTimeout(1);
    EXPECT_THROW(db().execute(QStringLiteral("WAITFOR DELAY '00:00:05'")), ComError);
    // The limit is raised again so the next statement shows the connection is still usable after a
    // timeout.
    db().setCommandTimeout(30);
    EXPECT_EQ(number(QStringLiteral("SELECT 1")), 1);
}

} // namespace
} // namespace qensys::test
