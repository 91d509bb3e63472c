/*
 * Drives the material options dialog opened with trelSysMOptions through SettingsDialogFixture.
 * Each test stores option rows, opens the dialog with a handler that inspects and edits widgets by
 * object name, and then compares the whole options table. SetUp sets SoftType 6, under which this
 * dialog shows all three pages. The tests cover which frames each page carries, the values shown,
 * and three percentage boxes that must pass validation before any row is written.
 */
#include "SettingsDialogFixture.h"
#include "shell/System.h"
#include "shell/trelSystemType.h"

#include <QApplication>
#include <QTabWidget>
#include <vector>

namespace qensys::test {
namespace {

class FrmMOptionsTest : public SettingsDialogFixture {
protected:
    void SetUp() override {
        SettingsDialogFixture::SetUp();
        // Under SoftType 6 this dialog shows all three pages (see PagesFollowTheProductVariant).
        system().setSoftType(6);
    }
};

TEST_F(FrmMOptionsTest, ShowsTheMaterialOptionsAndCarriesTheHiddenOnesThrough) {
    store("PoByPlanNoByBillPer", "12.5");
    store("PoPlanByMaterialPrint", "True");
    // Stored with spaces. Confirming writes it back trimmed, even though the company box is never
    // visible on this dialog.
    store("CompanyName", " 带空格 ");
    // Full table before editing, so the final comparison also proves that every other row came
    // through unchanged.
    const auto before = table();
    open(trelSysMOptions, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "FrmMOptions");
        EXPECT_EQ(dialog.windowTitle(), "生产物料选项");
        EXPECT_EQ(dialog.size(), QSize(608, 416));
        auto* tabs = child<QTabWidget>(dialog, "SSTab1");
        EXPECT_EQ(tabs->currentIndex(), 0);
        // Where each frame is seen: its page, or -1 when it is never visible here.
        const std::vector<std::pair<const char*, int>> frames = {
            {"Frame2_0", 0},  {"TxtCompany", -1}, {"Frame5", -1},
            {"TxtZone", -1},  {"Frame4_0", 1},    {"Frame7", 1},
            {"Frame4_2", 1},  {"Frame2_2", -1},   {"Frame2_3", -1},
            {"Frame3_2", -1}, {"Frame4_1", 2},    {"Frame1", 2},
            {"Frame4_3", -1}, {"Frame4_5", -1},   {"Frame6", -1},
            {"Frame4_4", -1}, {"Frame4_6", -1},   {"chkPoPlanByMaterialPrint", -1},
            {"ChkJo", -1}};
        // Each named widget must be visible on exactly its own page and on no other. A page of -1
        // matches no index, so the widget is visible nowhere.
        for (const auto& [name, page] : frames) {
            QWidget* widget = child(dialog, name);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(tabs->widget(i)->isAncestorOf(widget) && widget->isVisibleTo(tabs->widget(i)),
                          page == i)
                    << name << " on page " << i;
            }
        }
        const std::vector<std::pair<const char*, const char*>> shown = {{"txtPoByPlanNoByBillPer", "12.5"},
                                                                        {"txtPAcceptMorePer", "5"},
                                                                        {"txtMSendMorePer", "3"},
                                                                        {"TxtDeciDigitsPrice", "4"}};
        for (const auto& [name, text] : shown) {
            EXPECT_EQ(box(dialog, name)->text(), QString::fromUtf8(text)) << name;
        }
        for (const char* name : {"OptChkMaterialCalcMode_0", "chkMSNotifyUsableMinStock", "chkPAcceptByBill",
                                 "chkMSendByBill", "chkPoPlanByMaterialPrint"}) {
            EXPECT_TRUE(button(dialog, name)->isChecked()) << name;
        }
        for (const char* name :
             {"chkPAcceptByMaterialPrint", "ChkMSBalanceByFactory", "chkPAcceptFecthPlanPrice"}) {
            EXPECT_FALSE(button(dialog, name)->isChecked()) << name;
        }
        button(dialog, "chkPAcceptByMaterialPrint")->click();
        button(dialog, "OptChkMaterialCalcMode_1")->click();
        box(dialog, "txtMSendMorePer")->setText("250");
        button(dialog, "CmdOK")->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('\n').toStdString();
    // Only the three edits and the trimmed company name differ from the starting table.
    auto expected = before;
    expected["PAcceptByMaterialPrint"] = "True";
    expected["ChkMaterialCalcMode"] = "1";
    expected["MSendMorePer"] = "250";
    expected["CompanyName"] = "带空格";
    EXPECT_EQ(table(), expected);
}

TEST_F(FrmMOptionsTest, PercentagesAreCheckedBeforeAnythingIsWritten) {
    const QString po = QStringLiteral("\r\n计划采购允许不按单采购百分比必须是非零数字!");
    const QString accept = QStringLiteral("\r\n采购收料按单时允许多收百分比必须是大于或等于零数字!");
    const QString send = QStringLiteral("\r\n发料单(加工厂)按单时允许多发百分比必须是大于或等于零数字!");
    struct Case {
        QString po, accept, send;
        QString message; // empty: accepted
        QString focus;
    };
    // Each row gives po, accept and send text, then the expected message and the box that should
    // get focus. po must be a non-zero number, and negatives pass. accept and send must be zero or
    // more. Surrounding whitespace such as U+3000, U+00A0 and CR is allowed.
    const std::vector<Case> cases = {
        {"100", "0", "250", {}, {}},
        {"-5", "0", "0", {}, {}},
        {" 12.5 ", "0", "0", {}, {}},
        {"\u300012.5\u3000", "0", "\u00a07", {}, {}},
        {"\r12.5", "0", "7", {}, {}},
        {"0", "0", "0", po, "txtPoByPlanNoByBillPer"},
        {"0.0", "0", "0", po, "txtPoByPlanNoByBillPer"},
        {"", "0", "0", po, "txtPoByPlanNoByBillPer"},
        {"abc", "0", "0", po, "txtPoByPlanNoByBillPer"},
        {"12abc", "0", "0", po, "txtPoByPlanNoByBillPer"},
        {"100", "-1", "0", accept, "txtPAcceptMorePer"},
        {"100", "", "0", accept, "txtPAcceptMorePer"},
        {"100", "0", "abc", send, "txtMSendMorePer"},
        {"0", "-1", "", send, "txtMSendMorePer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QStringList{c.po, c.accept, c.send}.join('|').toStdString()));
        messages().clear();
        const auto before = table();
        open(trelSysMOptions, [&](QDialog& dialog) {
            activate(dialog);
            box(dialog, "txtPoByPlanNoByBillPer")->setText(c.po);
            box(dialog, "txtPAcceptMorePer")->setText(c.accept);
            box(dialog, "txtMSendMorePer")->setText(c.send);
            // Page 2 is made current first, to show that a refusal switches back to page 1, where
            // the boxes are.
            child<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(2);
            button(dialog, "CmdOK")->click();
            if (c.message.isEmpty()) {
                EXPECT_FALSE(dialog.isVisible());
                return;
            }
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(shownMessages(), QStringList{"系统提示|" + c.message});
            EXPECT_EQ(QApplication::focusWidget(), box(dialog, c.focus));
            EXPECT_EQ(child<QTabWidget>(dialog, "SSTab1")->currentIndex(), 1);
        });
        if (c.message.isEmpty()) {
            EXPECT_TRUE(shownMessages().isEmpty());
            // Accepted percentages are stored trimmed.
            EXPECT_EQ(stored("PoByPlanNoByBillPer"), c.po.trimmed());
            EXPECT_EQ(stored("MSendMorePer"), c.send.trimmed());
        } else {
            // A refusal writes no row.
            EXPECT_EQ(table(), before);
        }
    }
}

TEST_F(FrmMOptionsTest, WithTheMaterialPageHiddenARefusedPercentageStillTellsWhy) {
    store("PAcceptMorePer", "-1");
    // SoftType 2 hides the material page, so the stored -1 cannot be edited here. Confirming still
    // shows the message and leaves page 0 current.
    system().setSoftType(2);
    const auto before = table();
    open(trelSysMOptions, [&](QDialog& dialog) {
        button(dialog, "CmdOK")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(shownMessages(),
                  QStringList{"系统提示|\r\n采购收料按单时允许多收百分比必须是大于或等于零数字!"});
        EXPECT_EQ(child<QTabWidget>(dialog, "SSTab1")->currentIndex(), 0);
    });
    EXPECT_EQ(table(), before);
}

} // namespace
} // namespace qensys::test
