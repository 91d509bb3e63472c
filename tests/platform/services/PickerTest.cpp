/*
 * Tests the SelectDialog and ListPicker list dialogs without a user. Before each call that opens a
 * dialog, a handler is pushed onto the ComponentTest modal runner; when the dialog runs modally,
 * the handler finds the table named "List", selects a row and closes the dialog by OK, Cancel or a
 * double-click. A handler can also record the dialog's object name, title, headers and cells in
 * order, so one comparison checks everything the user would see.
 */
#include "ComponentTest.h"
#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/services/ListPicker.h"
#include "platform/services/SelectDialog.h"

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace qensys::test {
namespace {

enum class Choice { Ok, Cancel, DoubleClick };

// Picks row by the given way and closes the dialog.
CallbackModalRunner::Handler choose(int row, Choice choice, QStringList* seen = nullptr) {
    // The handler captures by value, but seen is a pointer and must outlive the dialog run.
    return [row, choice, seen](QDialog& dialog) {
        auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("List"));
        ASSERT_NE(list, nullptr);
        if (seen != nullptr) {
            *seen << dialog.objectName() << dialog.windowTitle();
            for (int c = 0; c < list->columnCount(); ++c) {
                *seen << list->horizontalHeaderItem(c)->text();
            }
            for (int r = 0; r < list->rowCount(); ++r) {
                for (int c = 0; c < list->columnCount(); ++c) {
                    *seen << list->item(r, c)->text();
                }
            }
        }
        // The row is selected before the dialog is closed, so OK and double-click return that row.
        list->selectRow(row);
        switch (choice) {
        case Choice::Ok:
            dialog.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
            break;
        case Choice::Cancel:
            dialog.findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
            break;
        case Choice::DoubleClick: {
            const QRect cell = list->visualItemRect(list->item(row, 0));
            // An item view takes a double-click only on the row the button went down on.
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            break;
        }
        }
    };
}

class PickerTest : public ComponentTest {};

// Attribute 12 has no caption in language 2, so with language 2 set the list shows it in language
// 1, next to "Colour" for attribute 1.
TEST_F(PickerTest, AttributePickerListsCaptionsInTheLanguageAndReturnsTheNumber) {
    for (const auto& [number, language, caption] :
         {std::tuple{1, 1, "颜色"}, std::tuple{1, 2, "Colour"}, std::tuple{12, 1, "尺码"}}) {
        connection().execute(
            QStringLiteral(
                "INSERT INTO WorkTicketAttribute (AttributeNo, LanguageNo, Caption) VALUES (?, ?, ?)"),
            {number, language, QString::fromUtf8(caption)});
    }
    SelectDialog picker;
    picker.SetConnection(&connection());
    picker.SetLanguage(2);

    QStringList seen;
    runner().push(choose(1, Choice::Ok, &seen));
    // Row 1 is attribute 12, since rows are listed by number; the result is the number, not the
    // caption.
    EXPECT_EQ(picker.ShowPicker(130, "", QStringLiteral("选择"), "", "", ""), QStringLiteral("12"));
    EXPECT_EQ(seen, QStringList({"SelectDialog", "选择", "编号", "名称", "1", "Colour", "12", "尺码"}));

    runner().push(choose(0, Choice::DoubleClick));
    EXPECT_EQ(picker.ShowPicker(130, "", QStringLiteral("选择"), "", "", ""), QStringLiteral("1"));
    runner().push(choose(1, Choice::Cancel));
    // Cancel returns an empty string even though a row was selected.
    EXPECT_EQ(picker.ShowPicker(130, "", QStringLiteral("选择"), "", "", ""), QString());
    // A picker kind it does not know throws ComError instead of showing a dialog.
    EXPECT_THROW(picker.ShowPicker(7, "", "", "", "", ""), ComError);
}

TEST_F(PickerTest, ListPickerReturnsTheChosenRowJoined) {
    // The NULL in row B is there to show how an empty column is joined.
    connection().execute(QStringLiteral("INSERT INTO Options (Name, Data) VALUES ('A', '1'), ('B', NULL)"));
    ListPicker picker;
    picker.FormCaption = QStringLiteral("工资项目");
    picker.My_CON = &connection();
    picker.SQLString = QStringLiteral("SELECT Name As [项目], Data FROM Options ORDER BY Name");

    QStringList seen;
    runner().push(choose(0, Choice::Ok, &seen));
    picker.Show(1);
    // ReturnString joins the chosen row's columns with ';'. The column alias is the header, and
    // the NULL later comes back as an empty part ("B;").
    EXPECT_EQ(picker.ReturnString, QStringLiteral("A;1"));
    EXPECT_EQ(seen, QStringList({"ListPicker", "工资项目", "项目", "Data", "A", "1", "B", ""}));

    const std::tuple<int, Choice, QString> cases[] = {{1, Choice::DoubleClick, QStringLiteral("B;")},
                                                      {0, Choice::Cancel, QString()}};
    for (const auto& [row, choice, expected] : cases) {
        runner().push(choose(row, choice));
        picker.Show(1);
        EXPECT_EQ(picker.ReturnString, expected);
    }

    picker.My_CON = nullptr;
    // Showing without a connection throws ComError.
    EXPECT_THROW(picker.Show(1), ComError);
}

} // namespace
} // namespace qensys::test
