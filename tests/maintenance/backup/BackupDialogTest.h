#pragma once

#include "ComponentTest.h"

#include <QDialog>
#include <QString>
#include <functional>

namespace qensys::test {

// The component with the maintenance dialogs registered, and helpers to work a dialog's
// controls by name.
class BackupDialogTest : public ComponentTest {
protected:
    void SetUp() override;

    // Opens the dialog of code through ShowSystem, hands it to work, then closes it.
    void open(qint32 code, const std::function<void(QDialog&)>& work);

    // The sample rows, written in one transaction.
    void fillRows();

    // A text of the sample database as the component reads it ("" when there is no row).
    QString scalar(const QString& sql);

    template <typename T> static T* control(QDialog& dialog, const QString& name) {
        T* widget = dialog.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    static void setText(QDialog& dialog, const QString& name, const QString& text);
    static void click(QDialog& dialog, const QString& name);

    // Runs sql (any number of statements) on the database file as another program would: what
    // a crafted file can hold.
    static void craft(const QString& file, const char* sql);
    // A view that never ends, named in the backup's deletion plan so that reading the newest
    // business date of file would run it.
    static void addStallingView(const QString& file);
};

} // namespace qensys::test
