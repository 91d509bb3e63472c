#include "backup/BackupDialogTest.h"

#include "maintenance/MaintenanceDialogs.h"
#include "platform/db/SqliteConnection.h"
#include "shell/System.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace qensys::test {

void BackupDialogTest::SetUp() {
    ComponentTest::SetUp();
    registerMaintenanceDialogs();
}

void BackupDialogTest::open(qint32 code, const std::function<void(QDialog&)>& work) {
    runner().push(work);
    system().ShowSystem(code);
    EXPECT_TRUE(runner().allHandlersUsed());
}

void BackupDialogTest::fillRows() {
    connection().beginTrans();
    fillSampleRows();
    connection().commitTrans();
}

QString BackupDialogTest::scalar(const QString& sql) {
    Recordset rows = connection().execute(sql);
    return rows.eof() ? QString() : rows.text(rows.columns().first());
}

void BackupDialogTest::setText(QDialog& dialog, const QString& name, const QString& text) {
    if (auto* box = control<QLineEdit>(dialog, name)) {
        box->setText(text);
    }
}

void BackupDialogTest::click(QDialog& dialog, const QString& name) {
    if (auto* button = control<QAbstractButton>(dialog, name)) {
        button->click();
    }
}

} // namespace qensys::test
