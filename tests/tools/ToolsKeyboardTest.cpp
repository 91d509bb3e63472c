#include "ComponentTest.h"
#include "DialogPlacement.h"
#include "shell/DialogRegistry.h"
#include "shell/System.h"
#include "shell/trelSystemType.h"
#include "tools/ToolsDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace qensys::test {
namespace {

class ToolsKeyboardTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        fillSampleRows();
        registerToolsDialogs();
        system().setOperator(QStringLiteral("0001"));
    }
    void TearDown() override {
        DialogRegistry::instance().clear();
        ComponentTest::TearDown();
    }

    QStringList titles() {
        QStringList shown;
        for (const MessageRequest& request : messages().shown()) {
            shown << request.title + QLatin1Char('|') + request.text.section(QLatin1Char('\r'), 0, 0);
        }
        return shown;
    }
};

TEST_F(ToolsKeyboardTest, ModifyActsOnTheSelectedNodeOnly) {
    runner().push([&](QDialog& dialog) {
        auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
        auto* modify = dialog.findChild<QPushButton*>(QStringLiteral("CmdModify"));
        // The tree takes the focus and makes its first node current, but nothing is selected yet.
        tree->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(tree->selectedItems().isEmpty());
        QTest::mouseClick(modify, Qt::LeftButton);
        EXPECT_EQ(titles(), QStringList{"错误|程序错误,请重试!"});

        // A template picked with the mouse, then Enter on the focused button: the program is
        // looked for (and missing in this folder).
        messages().clear();
        QTreeWidgetItem* report = tree->topLevelItem(0)->child(0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(report).center());
        ASSERT_EQ(tree->selectedItems(), QList<QTreeWidgetItem*>{report});
        modify->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(titles(), QStringList{"打印|QenPrintForTrel63.exe文件丢失,不能打印!"});
        EXPECT_TRUE(dialog.isVisible());
    });
    system().ShowSystem(trelSysPrintSetting);
}

TEST_F(ToolsKeyboardTest, TheDefaultButtonTakesEnterOnlyAwayFromOtherButtons) {
    runner().push([&](QDialog& dialog) {
        // From a password box Enter confirms, which asks first; the default answer is no.
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("TxtOldPwd")), Qt::Key_Return);
        EXPECT_EQ(titles(), QStringList{"询问?|是否修改密码?"});
        EXPECT_TRUE(dialog.isVisible());
        // On the focused return button Enter presses that button, not the default.
        dialog.findChild<QPushButton*>(QStringLiteral("CmdQuit"))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(messages().shown().size(), 1);
    });
    system().ShowSystem(trelSysChangePwd);
}

TEST_F(ToolsKeyboardTest, DialogsOpenCentredOnTheHostAndEnterPressesTheFocusedButton) {
    expectCentredOnHostAndCancelledByEnter(system(), runner(), trelSysPrintSetting,
                                           QStringLiteral("CmdExit"));
    expectCentredOnHostAndCancelledByEnter(system(), runner(), trelSysChangePwd, QStringLiteral("CmdQuit"));
}

} // namespace
} // namespace qensys::test
