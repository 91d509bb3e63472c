/*
 * Implements the BackupDialogTest helpers. open queues the work with the dialog runner, then lets
 * ShowSystem open the dialog, then checks that the work ran. The control helpers look widgets up
 * by object name. craft writes to a database file through the raw SQLite API, outside the
 * component's connection.
 */
#include "backup/BackupDialogTest.h"

#include "maintenance/MaintenanceDialogs.h"
#include "platform/db/SqliteConnection.h"
#include "shell/System.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <sqlite3.h>

namespace qensys::test {

void BackupDialogTest::SetUp() {
    ComponentTest::SetUp();
    registerMaintenanceDialogs();
}

void BackupDialogTest::open(qint32 code, const std::function<void(QDialog&)>& work) {
    // The handler must be queued before ShowSystem opens the dialog, so the dialog finds it when
    // it shows.
    runner().push(work);
    system().ShowSystem(code);
    // Fails if the dialog never opened and the queued work was never taken.
    EXPECT_TRUE(runner().allHandlersUsed());
}

void BackupDialogTest::fillRows() {
    // One transaction, so all the sample inserts are committed together.
    connection().beginTrans();
    fillSampleRows();
    connection().commitTrans();
}

QString BackupDialogTest::scalar(const QString& sql) {
    Recordset rows = connection().execute(sql);
    // Takes the first column of the first row, and gives an empty QString when there is no row.
    return rows.eof() ? QString() : rows.text(rows.columns().first());
}

void BackupDialogTest::setText(QDialog& dialog, const QString& name, const QString& text) {
    // control has already recorded a failure for a missing name. The null check then skips the
    // action instead of crashing.
    if (auto* box = control<QLineEdit>(dialog, name)) {
        box->setText(text);
    }
}

void BackupDialogTest::click(QDialog& dialog, const QString& name) {
    if (auto* button = control<QAbstractButton>(dialog, name)) {
        button->click();
    }
}

void BackupDialogTest::craft(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs each statement separated by semicolons, in order, and stops at the first
    // error, whose text it passes back in error.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    // sqlite3_free accepts null, so it runs whether or not an error was set.
    sqlite3_free(error);
    sqlite3_close(db);
}

void BackupDialogTest::addStallingView(const QString& file) {
    // The recursive CTE has no end condition, so reading Stall never finishes. The TrelTableAdd
    // row lists the view under PROD_JO and gives it an EndDate column.
    craft(file,
          "CREATE VIEW Stall AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
          "SELECT x AS EndDate FROM n;"
          "INSERT INTO TrelTableAdd (Module_ID, TableName, DisplayIndex) VALUES ('PROD_JO', 'Stall', 9)");
}

} // namespace qensys::test
