/*
 * Checks that a data initialisation run killed in the middle of a large deletion leaves every
 * business table as it was. The parent test builds a large fixture, closes it, and starts this
 * same test binary again, filtered to the disabled child test, with the database path in an
 * environment variable. The child runs the deletion through AnnouncingTableTools, which prints
 * each table before clearing it and stalls after the last one. The parent reads the child's output
 * until OrderLines is announced, kills the child, reopens the file and compares the row counts and
 * the integrity check with the state before the run.
 */
#include "QtPrinters.h"
#include "datainit/DataInitFixture.h"
#include "maintenance/datainit/DataInitRun.h"
#include "platform/db/SqliteConnection.h"
#include "platform/services/TableTools.h"
#include "sample/SampleDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>

namespace qensys::test {
namespace {

// The only channel from parent to child, since the child is a fresh gtest process with its own
// arguments.
const char* const DatabaseVariable = "QENSYS_DATAINIT_KILL_DB";

// Says which table it is about to clear; after the last one it waits, so that the run can
// only end by being killed.
class AnnouncingTableTools : public TableTools {
public:
    // The announcement is printed and flushed before the deletion starts. The parent reads stdout
    // through a pipe, where output stays buffered until it is flushed, so without the flush the
    // parent could wait in vain.
    bool DeleteRows(const QString& table, const QString& condition) override {
        std::printf("deleting %s\n", qPrintable(table));
        std::fflush(stdout);
        const bool done = TableTools::DeleteRows(table, condition);
        // The stall comes after the deletion but before DeleteRows returns, so a run that reached
        // Bundles is still uncommitted when it is killed.
        if (table == QStringLiteral("Bundles")) {
            std::this_thread::sleep_for(std::chrono::minutes(5));
        }
        return done;
    }
};

// Run in a child process by the test below.
TEST(DataInitKillTest, DISABLED_ChildRunsTheDeletion) {
    const QString path = qEnvironmentVariable(DatabaseVariable);
    // Without the path the child would open an empty file name, so it stops here.
    ASSERT_FALSE(path.isEmpty());
    SqliteConnection connection(path);
    AnnouncingTableTools tools;
    tools.SetConnection(&connection);
    // Ticks WAGE and ORD, so Wages and Orders are cleared before OrderLines, and Bundles ends the
    // run.
    DataInitRun(connection, tools)
        .run({{QStringLiteral("WAGE"), true, true}, {QStringLiteral("ORD"), true, true}}, [] {});
}

TEST(DataInitKillTest, AProcessKilledInTheMiddleOfALargeDeletionLeavesEveryTableAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("host.db"));
    QList<int> before;
    {
        // The inner scope closes this connection before the child opens the same file.
        SqliteConnection connection(path, true);
        sample::createSchema(connection);
        createDataInitFixture(connection, 300000);
        for (const QString& table : dataInitTables()) {
            before.append(rowCount(connection, table));
        }
    }
    // Index 1 is OrderLines: 4 base lines plus 2 × 300000.
    ASSERT_EQ(before[1], 600004);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(DatabaseVariable), path);
    child.setProcessEnvironment(environment);
    // The child is this executable. The disabled test runs only because
    // --gtest_also_run_disabled_tests is passed together with the filter.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DataInitKillTest.DISABLED_ChildRunsTheDeletion"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted());
    // Wages and Orders are cleared by then; the lines are 600,000 rows to purge.
    QByteArray output;
    // waitForReadyRead returns false after 30 seconds with no output or when the child ends, so
    // the loop cannot hang.
    while (!output.contains("deleting OrderLines") && child.waitForReadyRead(30000)) {
        output += child.readAllStandardOutput();
    }
    ASSERT_TRUE(output.contains("deleting OrderLines")) << output.constData();
    // The kill lands while OrderLines is being deleted, and after Wages and Orders were already
    // deleted in the same run.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    // A killed process reports CrashExit, which shows the child did not end on its own.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    SqliteConnection reopened(path);
    QList<int> after;
    for (const QString& table : dataInitTables()) {
        after.append(rowCount(reopened, table));
    }
    // Equal counts include Wages and Orders, which the killed run had already deleted, so none of
    // the run's deletions outlived the process.
    EXPECT_EQ(after, before);
    // integrity_check returns a single row reading "ok" when the file is intact.
    EXPECT_EQ(reopened.execute(QStringLiteral("PRAGMA integrity_check")).rows().value(0).value(0).toString(),
              QStringLiteral("ok"));
}

} // namespace
} // namespace qensys::test
