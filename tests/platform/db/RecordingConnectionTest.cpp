/*
 * Tests a connection that writes each statement and its parameters to a log, answers statements
 * from scripted results or failures matched against their text, and otherwise hands them to an
 * inner connection when it has one. Transaction calls appear in the log as their T-SQL statements,
 * in call order, next to the executed text. A scripted answer is looked up before anything is
 * forwarded, so it shadows the inner connection for statements it matches. clearLog empties the
 * statement and parameter lists together, and the two lists stay index-aligned.
 */
#include "platform/db/RecordingConnection.h"

#include "platform/db/SqliteConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qensys {
namespace {

// Builds a one-column, one-row result with column "v", the shape each scripted answer in these
// tests returns.
Recordset oneValue(const QString& value) {
    return {{QStringLiteral("v")}, {{value}}};
}

// The backup text keeps its double spaces and trailing CR LF, so the expected log proves the
// statement is stored exactly as given, not normalised. With no inner connection and no script,
// execute returns an empty recordset.
TEST(RecordingConnection, RecordsStatementsAndStepsByteForByte) {
    RecordingConnection db;
    const QString backup = QStringLiteral("BACKUP DATABASE  [Prod] TO DISK=N'D:\\bak\\prod.bak' WITH  "
                                          "DESCRIPTION=N'Backup by ZelkorSoft',INIT\r\n");
    db.beginTrans();
    EXPECT_TRUE(db.inTransaction());
    EXPECT_TRUE(db.execute(backup).isEmpty());
    db.execute(QStringLiteral("UPDATE [Right] SET [Password] = ? WHERE UserNo = ?"),
               {QStringLiteral("pw"), QStringLiteral("001")});
    db.commitTrans();
    // Rolling back with no open transaction still adds a ROLLBACK TRANSACTION entry, which is why
    // the log holds five statements.
    db.rollbackTrans();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.backend(), Connection::Backend::Recording);
    EXPECT_EQ(db.statements(),
              QStringList({QStringLiteral("BEGIN TRANSACTION"), backup,
                           QStringLiteral("UPDATE [Right] SET [Password] = ? WHERE UserNo = ?"),
                           QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("ROLLBACK TRANSACTION")}));
    // One parameter list per logged statement, empty for those without parameters, so the update's
    // pair sits at index 2, the same index as its text.
    ASSERT_EQ(db.parameters().size(), 5);
    EXPECT_EQ(db.parameters().at(2), (QVariantList{QStringLiteral("pw"), QStringLiteral("001")}));
    db.clearLog();
    EXPECT_TRUE(db.statements().isEmpty());
    EXPECT_TRUE(db.parameters().isEmpty());
}

TEST(RecordingConnection, AnswersFromTheScriptOnceOrRepeatedly) {
    RecordingConnection db;
    // Both entries match "SELECT * FROM Options" by text: the first, answered once, wins on the
    // first call, and the repeating one answers every later call.
    db.scriptResult(QStringLiteral("FROM Options"), oneValue(QStringLiteral("first")));
    db.scriptResult(QStringLiteral("Options"), oneValue(QStringLiteral("again")), true);
    db.scriptFailure(QStringLiteral("BACKUP"), ComError(ErrorNumber::CommandRefused,
                                                        QStringLiteral("refused"), QStringLiteral("Server")));
    db.scriptFailure(QStringLiteral("COMMIT TRANSACTION"), ComError(1, QStringLiteral("lost"), QString()));

    EXPECT_EQ(db.execute(QStringLiteral("SELECT * FROM Options")).text(QStringLiteral("v")),
              QStringLiteral("first"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(db.execute(QStringLiteral("SELECT * FROM Options")).text(QStringLiteral("v")),
                  QStringLiteral("again"));
    }
    try {
        db.execute(QStringLiteral("BACKUP DATABASE x"));
        FAIL() << "scripted failure not raised";
    } catch (const ComError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::CommandRefused);
        EXPECT_EQ(error.description(), QStringLiteral("refused"));
    }
    // A scripted failure is used up like a one-time result: the same statement run again falls
    // through to the empty default.
    EXPECT_TRUE(db.execute(QStringLiteral("BACKUP DATABASE x")).isEmpty()); // answered once only
    db.beginTrans();
    EXPECT_THROW(db.commitTrans(), ComError);
    // Seven entries: three SELECTs, two BACKUPs, BEGIN and the failing COMMIT, so a statement is
    // logged even when its scripted answer is an exception.
    EXPECT_EQ(db.statements().size(), 7);
}

// With an inner connection, unscripted statements and transaction steps reach it, while backend
// and database name come from it until setDatabaseName overrides the name.
TEST(RecordingConnection, ForwardsWhatTheScriptDoesNotKnow) {
    QTemporaryDir dir;
    SqliteConnection inner(dir.filePath(QStringLiteral("inner.db")), true);
    RecordingConnection db(&inner);
    db.scriptResult(QStringLiteral("Scripted"), oneValue(QStringLiteral("s")));
    db.execute(QStringLiteral("CREATE TABLE t (a)"));
    db.beginTrans();
    EXPECT_TRUE(inner.inTransaction());
    db.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {1});
    db.rollbackTrans();
    EXPECT_FALSE(inner.inTransaction());
    // Zero rows because the rollback reached the inner connection and undid the insert.
    EXPECT_EQ(db.execute(QStringLiteral("SELECT count(*) AS n FROM t")).text(QStringLiteral("n")),
              QStringLiteral("0"));
    // This statement also contains the scripted text, so the script answers "s" instead of the
    // inner database returning "Scripted".
    EXPECT_EQ(db.execute(QStringLiteral("SELECT 'Scripted' AS v")).text(QStringLiteral("v")),
              QStringLiteral("s"));
    EXPECT_EQ(db.backend(), Connection::Backend::Embedded);
    EXPECT_EQ(db.databaseName(), QStringLiteral("inner"));
    db.setDatabaseName(QStringLiteral("Prod"));
    EXPECT_EQ(db.databaseName(), QStringLiteral("Prod"));
    // Six logged statements: CREATE, BEGIN, INSERT, ROLLBACK and both SELECTs; forwarded
    // statements are logged just like scripted ones.
    EXPECT_EQ(db.statements().size(), 6);
}

} // namespace
} // namespace qensys
