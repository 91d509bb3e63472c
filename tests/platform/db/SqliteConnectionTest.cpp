/*
 * Tests SqliteConnection, which runs T-SQL text on an SQLite file and must give the results and
 * errors a T-SQL server would. The cases cover name quoting, integer division and divide-by-zero
 * errors, "^" as exclusive or, a cap on nesting, registered procedures called by EXEC, one
 * statement per command, refusal of server-only statements, time-outs, read-only peers and missing
 * or foreign files. The cross-process tests start this same test binary again with a gtest filter
 * that selects a disabled test, pass the database path and a duration in an environment variable,
 * and wait for "holding" on its output before timing anything.
 */
#include "platform/db/SqliteConnection.h"

#include "platform/db/TsqlTranslator.h"
#include "platform/error/ComError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qensys {
namespace {

// Each test gets a new host.db in its own temporary folder; m_db is declared after m_dir, so the
// connection is destroyed before the folder is removed.
class SqliteConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<SqliteConnection>(path(QStringLiteral("host.db")), true);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Returns the first column of the first row as text, "<no row>" for an empty result, and empty
    // text for a null, as in the 1/NULL case.
    QString first(const QString& sql, const QVariantList& params = {}) {
        Recordset rows = m_db->execute(sql, params);
        return rows.eof() ? QStringLiteral("<no row>") : rows.text(rows.columns().at(0));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteConnection> m_db;
};

// T-SQL the component sends, with the value SQL Server gives.
TEST_F(SqliteConnectionTest, RunsTsqlWithSqlServersMeaning) {
    m_db->execute(QStringLiteral("CREATE TABLE Orders (No int)"));
    m_db->execute(QStringLiteral("INSERT INTO Orders VALUES (4)"));
    // Each pair is a statement and its expected first value: dbo prefixes and square brackets or
    // double quotes name columns, "]]" is a literal bracket, N'' literals keep their text, 10/4
    // truncates to 2, and "/0" inside a name, string or comment is not a division.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT No FROM dbo.Orders", "4"},
        {"SELECT [dbo] . [Orders].[No] FROM [DBO].[Orders]", "4"},
        {"SELECT N'abc' As [v]", "abc"},
        {"SELECT n'中文' As v", "中文"},
        {"SELECT 'N''x' As v", "N'x"},
        {"SELECT ISNULL(NULL, 5) As v", "5"},
        {"SELECT isnull ( 'a' ,'b')", "a"},
        {"SELECT [a b] FROM (SELECT 7 As [a b])", "7"},
        {"SELECT [x/0] FROM (SELECT 1 As [x/0])", "1"},
        {"SELECT [a]]b] FROM (SELECT 2 As [a]]b])", "2"},
        {"SELECT \"a`b\" FROM (SELECT 3 As [a`b])", "3"},
        {"SELECT 'a/0' As v", "a/0"},
        {"SELECT 1 /* /0 */ As v", "1"},
        {"SELECT 0*1.5 As [Formula] ", "0"},
        {"SELECT +0 As [Formula] ", "0"},
        {"SELECT 0+50 As [Formula] ", "50"},
        {"SELECT 10/4 As v", "2"},
        {"SELECT 7 % 4", "3"},
        {"SELECT 2/(1+1)*3", "3"},
        {"SELECT -6/-(2)", "3"},
        {"SELECT 6 / ABS(-2)", "3"},
        {"SELECT 6/CASE WHEN 1=1 THEN 2 ELSE 0 END", "3"},
        {"SELECT 8/2/2", "2"},
        {"SELECT 1/NULL As v", ""},
    };
    // Each case is caught by itself, so one failure is reported with its text and the remaining
    // cases still run.
    for (const auto& [sql, expected] : cases) {
        try {
            EXPECT_EQ(first(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
        } catch (const ComError& error) {
            ADD_FAILURE() << sql << ": " << error.what();
        }
    }
    // A quoted name that no column has is an error, not a string.
    EXPECT_THROW(m_db->execute(QStringLiteral("SELECT \"nosuch\", [no]]such] FROM (SELECT 1 AS a)")),
                 ComError);
}

TEST_F(SqliteConnectionTest, DivisionByZeroFailsAsOnSqlServer) {
    // Zero divisors are reached directly, through arithmetic, negation, ISNULL, CASE, a real 0.0
    // and modulo; the last case succeeds on its first row, so the error has to come from
    // evaluating each row.
    const char* cases[] = {
        "SELECT 0/0 As [Formula] ",
        "SELECT (10)/0 As [Formula] ",
        "SELECT 1/0.0",
        "SELECT 5 % 0",
        "SELECT 1/(2-2)",
        "SELECT 1/ -0",
        "SELECT 4/2/0",
        "SELECT 1/ISNULL(NULL,0)",
        "SELECT 1/CASE WHEN 1=1 THEN 0 END",
        "SELECT 10/v FROM (SELECT 1 AS v UNION ALL SELECT 0)", // fails on a later row
    };
    for (const char* sql : cases) {
        try {
            m_db->execute(QString::fromUtf8(sql));
            ADD_FAILURE() << sql << " ran";
        } catch (const ComError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::CommandRefused) << sql;
            EXPECT_EQ(error.description(), QStringLiteral("Divide by zero error encountered.")) << sql;
        }
    }
    // A bound parameter of zero fails too, and a dangling operator is an error of its own.
    EXPECT_THROW(m_db->execute(QStringLiteral("SELECT 1/? As v"), {0}), ComError);
    EXPECT_THROW(m_db->execute(QStringLiteral("SELECT 0* As [Formula] ")), ComError);
}

// "^" is T-SQL's exclusive or on integers, ranked with "+", "-", "&" and "|" left to right.
TEST_F(SqliteConnectionTest, CaretIsTheExclusiveOrOfSqlServer) {
    // Worked ranking: 1 + 2 ^ 3 is (1+2)^3 = 0, 1 - 2 ^ 3 is -1^3 = -4, and 2 ^ 3 * 4 is 2^12 = 14
    // because "*" binds tighter; 12 & 10 ^ 6 is 8^6 = 14, and -1 ^ 2 = -3 shows unary minus
    // applies first.
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT 5 ^ 3", "6"},
        {"SELECT 0^2 As [Formula] ", "2"},
        {"SELECT 1 + 2 ^ 3", "0"},
        {"SELECT 1 - 2 ^ 3", "-4"},
        {"SELECT 2 ^ 3 * 4", "14"},
        {"SELECT 0 ^ 1 - 1", "0"},
        {"SELECT 6 ^ 3 & 5", "5"},
        {"SELECT 12 & 10 ^ 6", "14"},
        {"SELECT 1 ^ 2 | 4", "7"},
        {"SELECT 1 ^ 2 ^ 7", "4"},
        {"SELECT -1 ^ 2", "-3"},
        {"SELECT ~1 ^ 1", "-1"},
        {"SELECT (5 ^ 1) / 2", "2"},
        {"SELECT ABS(-3 ^ 1) ^ 1", "5"},
        {"SELECT CASE WHEN 1 ^ 1 = 0 THEN 3 ^ 1 ELSE 0 END", "2"},
        {"SELECT [a] ^ 1 FROM (SELECT 4 AS [a])", "5"},
        {"SELECT '3' ^ 1", "2"},
        {"SELECT NULL ^ 1 As v", ""},
        {"SELECT '^' As [a^b]", "^"},
    };
    for (const auto& [sql, expected] : cases) {
        try {
            EXPECT_EQ(first(QString::fromUtf8(sql)), QString::fromUtf8(expected)) << sql;
        } catch (const ComError& error) {
            ADD_FAILURE() << sql << ": " << error.what();
        }
    }
    // A real operand, a missing operand, non-numeric text and 0 ^ 1/0 (the division binds first)
    // must all raise.
    for (const char* sql :
         {"SELECT 1.5 ^ 2", "SELECT 0 ^ 1/0", "SELECT 1 ^", "SELECT ^ 1", "SELECT 'x' ^ 1"}) {
        EXPECT_THROW(m_db->execute(QString::fromLatin1(sql)), ComError) << sql;
    }
}

// Nesting the parser cannot take is refused in the system's words, whatever its depth.
TEST_F(SqliteConnectionTest, RefusesNestingDeeperThanTheDatabaseParses) {
    // Builds SELECT followed by depth copies of the opening text, the inner value, then depth
    // copies of the closing text.
    const auto nested = [](const QString& open, const QString& inner, const QString& close, int depth) {
        return QStringLiteral("SELECT ") + open.repeated(depth) + inner + close.repeated(depth);
    };
    // Exactly MaxNesting parentheses still run, so the cap is inclusive and limit + 1 is the first
    // depth refused.
    const int limit = TsqlTranslator::MaxNesting;
    EXPECT_EQ(first(nested(QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")"), limit)),
              QStringLiteral("1"));
    EXPECT_EQ(first(nested(QStringLiteral("1/("), QStringLiteral("1"), QStringLiteral(")"), 10)),
              QStringLiteral("1"));
    // Deep parentheses, deep CASE, deep division and caret chains, and an unclosed run of 100000
    // parentheses must all get the same nesting message with CommandRefused rather than any other
    // error.
    const QString tooDeep[] = {
        nested(QStringLiteral("("), QStringLiteral("1"), QStringLiteral(")"), limit + 1),
        nested(QStringLiteral("CASE WHEN 1=1 THEN "), QStringLiteral("1"), QStringLiteral(" END"), limit + 1),
        nested(QStringLiteral("1/("), QStringLiteral("1"), QStringLiteral(")"), 40),
        nested(QStringLiteral("1/("), QStringLiteral("1"), QStringLiteral(")"), 24000),
        nested(QStringLiteral("1^("), QStringLiteral("1"), QStringLiteral(")"), 24000),
        QStringLiteral("SELECT ") + QStringLiteral("(").repeated(100000),
    };
    for (const QString& sql : tooDeep) {
        try {
            m_db->execute(sql);
            ADD_FAILURE() << sql.left(40).toStdString() << " ran";
        } catch (const ComError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::CommandRefused);
            EXPECT_EQ(error.description(), TsqlTranslator::nestingMessage()) << sql.left(40).toStdString();
        }
    }
}

// The handler stores the arguments of each call, so every EXEC below overwrites what was received
// before.
TEST_F(SqliteConnectionTest, ExecuteRunsRegisteredProcedureWithUnquotedArguments) {
    QMap<QString, QString> received;
    m_db->registerProcedure(QStringLiteral("P_AddSizeFieldsForTrel"),
                            [&received](SqliteConnection&, const QMap<QString, QString>& args) {
                                received = args;
                                return Recordset();
                            });
    // Square brackets are removed from values while spaces inside them are kept, and parameter
    // names lose their "@".
    m_db->execute(
        QStringLiteral("EXECUTE P_AddSizeFieldsForTrel @sTableName =[Orders ] ,@sDataType = [int ] "));
    EXPECT_EQ(received, (QMap<QString, QString>{{QStringLiteral("sTableName"), QStringLiteral("Orders ")},
                                                {QStringLiteral("sDataType"), QStringLiteral("int ")}}));

    // The procedure name matches whatever its case and dbo prefix; N'It''s' unescapes to It's, -5
    // arrives as text, and "]]" becomes "]".
    m_db->execute(
        QStringLiteral("exec [dbo].p_addsizefieldsfortrel @a = N'It''s', @b='x', @c = -5, @d=[a]]b]"));
    EXPECT_EQ(received, (QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("It's")},
                                                {QStringLiteral("b"), QStringLiteral("x")},
                                                {QStringLiteral("c"), QStringLiteral("-5")},
                                                {QStringLiteral("d"), QStringLiteral("a]b")}}));
    // An unregistered procedure fails with the server's own message naming it.
    try {
        m_db->execute(QStringLiteral("EXECUTE P_Unknown @name = N'x'"));
        FAIL() << "unknown procedure ran";
    } catch (const ComError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::CommandRefused);
        EXPECT_EQ(error.description(), QStringLiteral("Could not find stored procedure 'P_Unknown'."));
    }
    // A parameter with no value is refused rather than passed on empty.
    EXPECT_THROW(m_db->execute(QStringLiteral("EXEC P_AddSizeFieldsForTrel @a")), ComError);
}

// A trailing semicolon after one statement is accepted, while text holding a second statement is
// refused as a whole.
TEST_F(SqliteConnectionTest, RunsOneStatementPerCommandAndNothingOfALongerText) {
    m_db->execute(QStringLiteral("CREATE TABLE t (a TEXT);"));
    const char* refused[] = {
        "SELECT +1; DELETE FROM t As [Formula] ",
        "INSERT INTO t VALUES ('x'); INSERT INTO t VALUES ('y')",
    };
    // Known row: the final listing shows the refused inserts of x and y wrote nothing.
    m_db->execute(QStringLiteral("INSERT INTO t VALUES ('kept')"));
    for (const char* sql : refused) {
        EXPECT_THROW(m_db->execute(QString::fromUtf8(sql)), ComError) << sql;
    }
    // A placeholder without a bound value is refused.
    EXPECT_THROW(m_db->execute(QStringLiteral("INSERT INTO t VALUES (?)")), ComError);
    // A trigger body keeps its own semicolons.
    m_db->execute(QStringLiteral("CREATE TRIGGER tr AFTER INSERT ON t BEGIN UPDATE t SET a = upper(a); END"));
    m_db->execute(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("z")});
    // The trigger ran on the last insert and upper-cased every row, giving KEPT,Z.
    EXPECT_EQ(first(QStringLiteral("SELECT group_concat(a, ',') FROM t")), QStringLiteral("KEPT,Z"));
}

TEST_F(SqliteConnectionTest, RefusesServerOnlyStatementsInPlainWords) {
    // A sysobjects lookup, a procedure definition and an msdb procedure call each need a full
    // server; the refusal has to say so in words.
    const char* cases[] = {
        "if exists (select * from sysobjects where id = object_id(N'[dbo].[P_BackupData]')) "
        " drop procedure [dbo].[P_BackupData] ",
        "CREATE PROCEDURE P_BackupData AS \r\nRETURN\r\n",
        "EXECUTE msdb.dbo.sp_add_category @name = N'[Uncategorized (Local)]'",
    };
    for (const char* sql : cases) {
        try {
            m_db->execute(QString::fromUtf8(sql));
            ADD_FAILURE() << sql << " ran";
        } catch (const ComError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::CommandRefused) << sql;
            EXPECT_TRUE(error.description().contains(QStringLiteral("SQL Server"))) << error.what();
        }
    }
    // The same words inside a string and a bracketed alias do not trigger the refusal.
    EXPECT_EQ(first(QStringLiteral("SELECT 'msdb PROCEDURE' AS [PROC]")), QStringLiteral("msdb PROCEDURE"));
}

TEST_F(SqliteConnectionTest, CommandTimeoutInterruptsALongStatement) {
    // One-second time-out against a recursive query that never ends.
    m_db->setCommandTimeout(1);
    QElapsedTimer clock;
    clock.start();
    try {
        m_db->execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                     "SELECT count(*) FROM c"));
        FAIL() << "an endless statement ended";
    } catch (const ComError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::QueryTimeout);
    }
    // The five-second bound shows the time-out interrupts the running statement.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(first(QStringLiteral("SELECT 1")), QStringLiteral("1")); // the connection stays usable
}

TEST_F(SqliteConnectionTest, CommitOrRollbackAfterTheDatabaseEndedTheTransactionIsTolerated) {
    m_db->beginTrans();
    // A raw ROLLBACK ends SQLite's transaction behind the connection's back; inTransaction follows
    // SQLite's state.
    m_db->execute(QStringLiteral("ROLLBACK"));
    EXPECT_FALSE(m_db->inTransaction());
    // Neither call may then raise just because no transaction is open.
    EXPECT_NO_THROW(m_db->commitTrans());
    EXPECT_NO_THROW(m_db->rollbackTrans());
}

TEST_F(SqliteConnectionTest, RefusesAFileThatIsNotADatabaseWithoutChangingIt) {
    const QString file = path(QStringLiteral("notes.txt"));
    const QByteArray content = QByteArray("This is a plain text file, not a database.\n").repeated(20);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    // Both with and without create, the text file is refused with its path in the message.
    for (const bool create : {false, true}) {
        try {
            SqliteConnection refused(file, create);
            FAIL() << "a text file was opened as a database";
        } catch (const ComError& error) {
            EXPECT_TRUE(error.description().contains(file)) << error.what();
        }
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The refused open left the file byte for byte as it was.
    EXPECT_EQ(in.readAll(), content);
}

// A file from outside, opened read-only to be inspected, is read as it lies on disk whatever its
// name: nothing is written into it or beside it (a WAL file leaves no -shm or -wal), and none of
// its views runs.
TEST_F(SqliteConnectionTest, APeerOpenedReadOnlyRunsNoViewAndWritesNothing) {
    // The names mix spaces, "%", "?", "&", "#", quotes and a newline, which a URI-form file name
    // would read as escapes, query or fragment; the peer must still open exactly this file.
    const QStringList names{QStringLiteral("plain.bak"), QStringLiteral("blank %41 ?x=1&mode=rw #part.bak"),
                            QStringLiteral("引号'\"换行\n.bak")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // A folder per name, so each listing sees only that name's files.
        const QDir folder(path(QStringLiteral("peer-%1").arg(names.indexOf(name))));
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        const QString file = folder.filePath(name);
        {
            SqliteConnection source(file, true);
            // The source uses WAL; once it closes, the check below expects the database file alone
            // in the folder.
            source.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
            source.execute(QStringLiteral("CREATE TABLE T (x int)"));
            source.execute(QStringLiteral("INSERT INTO T VALUES (4)"));
            source.execute(QStringLiteral("CREATE VIEW Endless AS WITH RECURSIVE c(x) AS "
                                          "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c"));
        }
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray before = in.readAll();
        in.close();
        const QStringList beside = folder.entryList(QDir::Files);
        ASSERT_EQ(beside.size(), 1);
        {
            const std::unique_ptr<Connection> peer = m_db->openPeer(file, Connection::Access::ReadOnly);
            ASSERT_NE(peer, nullptr);
            // Two-second time-out: a refused view has to fail at once, so the error must not be a
            // time-out and the elapsed time stays under a second.
            peer->setCommandTimeout(2);
            EXPECT_EQ(peer->execute(QStringLiteral("SELECT x FROM T")).text(QStringLiteral("x")),
                      QStringLiteral("4"));
            QElapsedTimer clock;
            clock.start();
            try {
                peer->execute(QStringLiteral("SELECT max(x) FROM Endless"));
                ADD_FAILURE() << "the view ran";
            } catch (const ComError& error) {
                EXPECT_NE(error.number(), ErrorNumber::QueryTimeout) << error.what();
            }
            EXPECT_LT(clock.elapsed(), 1000);
            // Writing through a read-only peer is refused.
            EXPECT_THROW(peer->execute(QStringLiteral("INSERT INTO T VALUES (5)")), ComError);
            // No -wal, -shm or other file appeared beside the peer's file.
            EXPECT_EQ(folder.entryList(QDir::Files).join(QLatin1Char('|')).toStdString(),
                      beside.join(QLatin1Char('|')).toStdString());
        }
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // The file's bytes are unchanged after the peer closed.
        EXPECT_EQ(in.readAll(), before);
    }
}

TEST_F(SqliteConnectionTest, DoesNotCreateAMissingFileUnlessAsked) {
    const QString missing = path(QStringLiteral("missing.db"));
    try {
        // Without the create flag a missing file is an error, and the check below shows no file
        // was left behind.
        SqliteConnection refused(missing);
        FAIL() << "a missing file was opened";
    } catch (const ComError& error) {
        EXPECT_TRUE(error.description().contains(missing)) << error.what();
    }
    EXPECT_FALSE(QFile::exists(missing));
    const QString noFolder = path(QStringLiteral("no/such/folder.db"));
    // With create, a path whose folder is missing is still refused.
    EXPECT_THROW(SqliteConnection(noFolder, true), ComError);
}

// Carries "path|milliseconds" to the child lock holder.
const char* const HolderVariable = "QENSYS_LOCK_HOLDER";

// Run in a child process by the test below: a large deletion in an open transaction, as a data
// initialisation makes one, holds the database file's lock for the given milliseconds.
TEST(SqliteLockHolder, DISABLED_HoldsTheLock) {
    // Exactly two fields, the shared database path and the hold time.
    const QStringList holder = qEnvironmentVariable(HolderVariable).split(QLatin1Char('|'));
    ASSERT_EQ(holder.size(), 2);
    SqliteConnection db(holder[0]);
    db.execute(QStringLiteral("PRAGMA cache_size = 10")); // the deletion spills: readers are locked out too
    db.beginTrans();
    db.execute(QStringLiteral("DELETE FROM Big"));
    std::printf("holding\n");
    std::fflush(stdout);
    QThread::msleep(holder[1].toULong());
    db.commitTrans();
}

// Two connections in one test: shared.db gets 20000 rows in Big, enough for the child's deletion
// to hold a lock that blocks readers.
class SqliteTwoProgramsTest : public SqliteConnectionTest {
protected:
    void SetUp() override {
        SqliteConnectionTest::SetUp();
        m_shared = std::make_unique<SqliteConnection>(path(QStringLiteral("shared.db")), true);
        m_shared->execute(QStringLiteral("CREATE TABLE Options (Name TEXT, Data TEXT)"));
        m_shared->execute(QStringLiteral("CREATE TABLE Big (No INTEGER, Filler TEXT)"));
        m_shared->execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 20000) INSERT INTO Big SELECT i, 'abcdefghijklmnopqrst' FROM n"));
    }
    // Starts another program that holds the lock for ms milliseconds; returns once it does.
    void holdLock(QProcess& child, int ms) {
        // The child inherits this environment plus the holder variable, and is this binary run
        // with the disabled holder test selected and allowed to run.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(HolderVariable),
                           path(QStringLiteral("shared.db")) + QLatin1Char('|') + QString::number(ms));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SqliteLockHolder.DISABLED_HoldsTheLock"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        QByteArray output;
        // Reads output until "holding" appears, waiting up to 30 s for each read, so timing starts
        // only once the child holds the lock.
        while (!output.contains("holding") && child.waitForReadyRead(30000)) {
            output += child.readAllStandardOutput();
        }
        ASSERT_TRUE(output.contains("holding")) << output.constData();
    }
    // A write transaction of its own, used to test waiting for the lock with a commit.
    void save() {
        m_shared->beginTrans();
        m_shared->execute(QStringLiteral("INSERT INTO Options VALUES ('Zone', '1')"));
        m_shared->commitTrans();
    }
    QString bigRows() { return m_shared->execute(QStringLiteral("SELECT COUNT(*) AS N FROM Big")).text("N"); }

    std::unique_ptr<SqliteConnection> m_shared;
};

TEST_F(SqliteTwoProgramsTest, WaitsForAnotherProgramsLockUpToTheBusyWait) {
    QProcess holder;
    holdLock(holder, 3500);
    // The command time-out (3000) is larger than the busy wait (1 s), so failing at about one
    // second shows the busy wait is what ends the wait.
    m_shared->setCommandTimeout(3000);
    m_shared->setBusyWait(1);
    // A read and a write both run into the held lock.
    for (const std::function<void()>& attempt :
         std::initializer_list<std::function<void()>>{[&] { bigRows(); }, [&] { save(); }}) {
        QElapsedTimer clock;
        clock.start();
        try {
            attempt();
            ADD_FAILURE() << "reached a database another program holds locked";
        } catch (const ComError& error) {
            // Both fail as a time-out whose description holds the expected text instead of
            // SQLite's "locked".
            EXPECT_EQ(error.number(), ErrorNumber::QueryTimeout);
            EXPECT_TRUE(error.description().contains(QStringLiteral("正被其他程序使用"))) << error.what();
            EXPECT_FALSE(error.description().contains(QStringLiteral("locked"))) << error.what();
        }
        EXPECT_GE(clock.elapsed(), 900);
        // A failed save leaves no transaction open.
        EXPECT_FALSE(m_shared->inTransaction());
    }
    // Within the busy wait, a reader sees the other program's work once it is committed.
    m_shared->setBusyWait(30);
    // Two failed attempts took about two seconds of the 3.5 s hold, so with a 30 s busy wait this
    // read waits for the commit and counts the emptied table.
    EXPECT_EQ(bigRows(), QStringLiteral("0"));
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(holder.exitCode(), 0);

    // Refills Big so the second holder has rows to delete.
    m_shared->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                     "WHERE i < 20000) INSERT INTO Big SELECT i, 'x' FROM n"));
    QProcess second;
    holdLock(second, 1000);
    QElapsedTimer clock;
    clock.start();
    save();
    // The one-second hold delays save by at least half a second, after which the write succeeds
    // and Options holds one row.
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_EQ(m_shared->execute(QStringLiteral("SELECT COUNT(*) AS N FROM Options")).text("N"),
              QStringLiteral("1"));
    ASSERT_TRUE(second.waitForFinished(30000));
    // The second holder committed its deletion too.
    EXPECT_EQ(bigRows(), QStringLiteral("0"));
}

// Opening the database is a read like any other: it waits for the other program up to the busy
// wait too, longer than the driver's own few seconds.
TEST_F(SqliteTwoProgramsTest, OpeningWaitsForAnotherProgramsLock) {
    QProcess holder;
    // Held for 6.5 s, so the open and first read must wait longer than six seconds, and the
    // default busy wait has to cover that.
    holdLock(holder, 6500);
    QElapsedTimer clock;
    clock.start();
    try {
        SqliteConnection opened(path(QStringLiteral("shared.db")));
        EXPECT_EQ(opened.execute(QStringLiteral("SELECT COUNT(*) AS N FROM Big")).text("N"),
                  QStringLiteral("0"));
    } catch (const ComError& error) {
        ADD_FAILURE() << error.what();
    }
    // Elapsed time of at least six seconds shows the open waited for the lock and did not fail
    // early.
    EXPECT_GE(clock.elapsed(), 6000);
    ASSERT_TRUE(holder.waitForFinished(30000));
}

} // namespace
} // namespace qensys
