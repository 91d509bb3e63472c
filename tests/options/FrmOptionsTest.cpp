/*
 * Drives the general settings dialog opened with trelSysOptions, and in some tests the material
 * dialog too, through SettingsDialogFixture's open and show helpers. These run a handler while the
 * dialog is modal. Each handler reads widgets by object name, edits them as a user would, then
 * confirms or cancels. Afterwards the test checks stored rows, the whole table, the options object
 * and the messages shown. Together the tests pin captions, spinner ranges, read-only boxes, text
 * normalisation on focus loss and on save, page visibility per SoftType, the bound-number sample,
 * both pickers, and rollback of a failed save.
 */
#include "SettingsDialogFixture.h"
#include "platform/db/SqliteConnection.h"
#include "shell/System.h"
#include "shell/trelSystemType.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <vector>

namespace qensys::test {
namespace {

using FrmOptionsTest = SettingsDialogFixture;

// Tick state of the check box or option button with this object name.
bool ticked(const QDialog& dialog, const QString& name) {
    return SettingsDialogFixture::button(dialog, name)->isChecked();
}

TEST_F(FrmOptionsTest, ShowsTheStoredOptionsAndStoresTheEditsOnConfirm) {
    // IsOK is read inside the handler, while the dialog still exists.
    bool isOk = false;
    open(trelSysOptions, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "FrmOptions");
        EXPECT_EQ(dialog.windowTitle(), "系统设置");
        EXPECT_EQ(dialog.size(), QSize(608, 416));
        EXPECT_EQ(child<QTabWidget>(dialog, "SSTab1")->currentIndex(), 0);
        const std::vector<std::pair<const char*, const char*>> shown = {
            {"TxtCompany", "广州华盛制衣有限公司"},
            {"TxtDeliDate", "30"},
            {"TxtZone", "GZ"},
            {"TxtDeciDigitsQantity", "0"},
            {"TxtDeciDigitsPrice", "4"},
            {"TxtDeciDigitsAmount", "2"},
            {"TxtDays", "7"},
            {"TxtBound_NO", "6"},
            {"TxtProcedue_NO", "3"},
            {"TxtProteriy_ID", "1"},
            {"TxtProteriyCaption", "正常"},
            {"TxtSalaryBonusCaption", "效益奖"},
            {"TxtSalaryBonusFormula", "([计件工资]+[加班工资])*0.05"},
            {"TxtDeciDigitsProcedue", "4"},
            {"TxtDeciDigitsSalary", "2"},
        };
        for (const auto& [name, text] : shown) {
            EXPECT_EQ(box(dialog, name)->text(), QString::fromUtf8(text)) << name;
        }
        EXPECT_TRUE(ticked(dialog, "ChkAutoCreateJo"));
        EXPECT_TRUE(ticked(dialog, "ChkPoAlarm"));
        EXPECT_TRUE(box(dialog, "TxtDays")->isEnabled());
        EXPECT_TRUE(ticked(dialog, "ChkMinusStock"));
        EXPECT_FALSE(ticked(dialog, "ChkZoneID_0"));
        EXPECT_TRUE(ticked(dialog, "ChkZoneID_1"));
        EXPECT_TRUE(ticked(dialog, "OptMakeBoundNo_0"));
        EXPECT_TRUE(ticked(dialog, "Opt_ImportTime_0"));
        // Length 6 with the zero-padding tick on and the zone tick off gives the sample 1 padded
        // to six digits.
        EXPECT_EQ(child<QLabel>(dialog, "lblBound_No")->text(), "000001");

        // Company and bonus caption are stored untrimmed, while the zone is stored trimmed and
        // upper-cased (see the rows below).
        box(dialog, "TxtCompany")->setText(" 新公司 ");
        box(dialog, "TxtZone")->setText(" ab");
        button(dialog, "ChkMinusStock")->click();
        button(dialog, "OptMakeBoundNo_1")->click();
        // UpDown1 raises the bound length from 6 to 7, and UpDeliDate lowers 30 to 29. These match
        // Bound_NO_Len and Prod_Deli_Leday below.
        child<QWidget>(dialog, "UpDown1")->findChild<QAbstractButton*>("up")->click();
        child<QWidget>(dialog, "UpDeliDate")->findChild<QAbstractButton*>("down")->click();
        box(dialog, "TxtSalaryBonusCaption")->setText(" 奖 ");
        button(dialog, "CmdOK")->click();
        EXPECT_FALSE(dialog.isVisible());
        isOk = dialog.property("IsOK").toBool();
    });
    EXPECT_TRUE(isOk);
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('\n').toStdString();
    // PAcceptMorePer was not edited and must still read 5 after the save.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"CompanyName", " 新公司 "},    {"Zone", "AB"},          {"MinusStock", "False"},
        {"MakeBoundNoType", "1"},       {"Bound_NO_Len", "7"},   {"Prod_Deli_Leday", "29"},
        {"SalaryBonusCaption", " 奖 "}, {"PAcceptMorePer", "5"},
    };
    for (const auto& [name, data] : rows) {
        EXPECT_EQ(stored(name), QString::fromUtf8(data)) << name;
    }
    // The options object holds the saved values too, not only the table.
    EXPECT_EQ(options.ZoneCode(), "AB");
    EXPECT_EQ(options.Bound_NO_Len(), 7);
}

// The caption a user reads on a control.
QString captionOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return group->title();
    }
    // Precondition: every name not a label or group box must be a button, or qobject_cast yields
    // null here.
    return qobject_cast<const QAbstractButton*>(widget)->text();
}

TEST_F(FrmOptionsTest, ControlsCarryTheirCaptionsRangesAndTips) {
    open(trelSysOptions, [&](QDialog& dialog) {
        const std::vector<std::pair<const char*, const char*>> captions = {
            {"Label1", "公司名称:"},
            {"Frame5", "生产单"},
            {"ChkAutoCreateJo", "生产手工单自动递增且不重复"},
            {"Label2_0", "交货日期默认值:"},
            {"Label7", "天以后"},
            {"LblZone", "区域:"},
            {"Frame2_0", "小数位"},
            {"Label6_0", "数量小数位数:"},
            {"Label6_1", "单价小数位数:"},
            {"Label6_2", "金额小数位数:"},
            {"Frame2_2", "物料采购"},
            {"ChkPoAlarm", "采购单预警生效（预警提前天数：             ）"},
            {"Frame2_3", "基本档案"},
            {"ChkNoNullMatNoShow", "物料编号不能为空"},
            {"Frame3_2", "流程管理"},
            {"ChkMinusStock", "不允许负库存"},
            {"ChkNoAllowBetweenProd", "禁止跨单领料(按单占用:添加物料时领用数不能超过占用数)"},
            {"ChkJudgeOverPlan", "生产领用单判断超过计划数"},
            {"Frame4_1", "工票格式"},
            {"ChkZoneID_0", "包含地址码"},
            {"ChkZoneID_1", "前面补零"},
            {"Label2_1", "扎号长度:"},
            {"Label2_2", "工序长度:"},
            {"Frame1", "工票产生方式"},
            {"OptMakeBoundNo_0", "&1.<扎号>唯一"},
            {"OptMakeBoundNo_1", "&2.<扎号>+<生产单>唯一"},
            {"ChkJo", "<扎号>+<工序>+<->+<手工单号>"},
            {"Frame4_3", "工票登记"},
            {"ChkControl_PayRollIn", "控制工票输入顺序"},
            {"ChkControlPosition", "登记工票控制到职位"},
            {"ChkPayroll", "工票工序登记时登记数可以大于原始裁床数"},
            {"ChkPdCount", "计数工序登记时不用判断累计登记数超过裁床数量"},
            {"ChkFlag", "生产单中半成品标志可以打在计数工序上"},
            {"Frame4_5", "考勤数据导入方式"},
            {"Opt_ImportTime_0", "1.工资项目竖排"},
            {"Opt_ImportTime_1", "2.工资项目横排"},
            {"Frame6", "裁床"},
            {"ChkBoundMode", "裁床单的扎号采用横向生成方式"},
            {"ChkDefaultLong", "裁床或计数时自动用预设内长"},
            {"Label5", "默认工票属性:"},
            {"CmdSel_Proteriy", "..."},
            {"Frame4_4", "工资管理"},
            {"ChkDozen", "按 <打> 计算"},
            {"ChkSalayAdd", "工资发放或查询时,基本工资不参入合计"},
            {"Label8", "奖金名称:"},
            {"Label9", "奖金公式:"},
            {"CmdFormula", "..."},
            {"Frame4_6", "小数位数:"},
            {"Label10", "工序单价:"},
            {"Label12", "工资发放:"},
            {"Frame4_0", "核料计算"},
            {"OptChkMaterialCalcMode_0", "按照版单进行核料计算"},
            {"OptChkMaterialCalcMode_1", "按照物料需求计划单进行核料计算"},
            {"Frame7", "打印控制"},
            {"chkPoPlanByMaterialPrint", "计划采购按物料汇总打印"},
            {"chkPAcceptByMaterialPrint", "采购收料按物料汇总打印"},
            {"chkPBackByMaterialPrint", "采购退料按物料汇总打印"},
            {"Frame4_2", "单据控制"},
            {"ChkMSBalanceByFactory", "余料调整单按工厂"},
            {"chkPAcceptFecthPlanPrice", "采购收料取当前价格"},
            {"chkMultiSendBillFromOneNotify", "发料单允许多次引用同张发料通知单"},
            {"chkMultiDeliBillFromOneNotify", "出料单允许多次引用同张出料通知单"},
            {"chkPAcceptByBill", "采购收料以按单方式控制"},
            {"chkMSNotifyUsableMinStock", "发料通知单可用库存小于最小库存量时提示"},
            {"chkMSendByBill", "发料单以按单方式控制"},
            {"Label3", "计划采购允许不按单采购百分比："},
            {"Label11", "%"},
            {"Label14", "采购收料按单时允许多收百分比："},
            {"Label13", "%"},
            {"Label15", "发料单(加工厂)按单时允许多发百分比："},
            {"Label16", "%"},
            {"Label4", "注意:设定好后，请不要随意修改以上内容"},
            {"CmdOK", "确认(&O)"},
            {"CmdExit", "取消(&Q)"},
        };
        for (const auto& [name, caption] : captions) {
            EXPECT_EQ(captionOf(child(dialog, name)), QString::fromUtf8(caption)) << name;
        }
        // The warning label is drawn in red through its palette's window-text colour.
        EXPECT_EQ(child(dialog, "Label4")->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(child(dialog, "OptMakeBoundNo_1")->toolTip(), "登记工票时,不要选错生产单.");
        EXPECT_EQ(child(dialog, "ChkJo")->toolTip(),
                  "要求生产手工号唯一,工票生成方式选<2>时,工票将加入生产手工号.");
        EXPECT_EQ(child(dialog, "ChkDefaultLong")->toolTip(), "[注]:当款号有多内长时,最好不要选此项.");
        // These two widgets exist on this dialog but stay hidden.
        EXPECT_TRUE(child(dialog, "ChkJo")->isHidden());
        EXPECT_TRUE(child(dialog, "chkPoPlanByMaterialPrint")->isHidden());

        // Each spinner runs its box from one end of its range to the other and no further.
        const std::vector<std::tuple<const char*, const char*, int, int>> spinners = {
            {"UpDeliDate", "TxtDeliDate", 0, 500},      {"upPo", "TxtDays", -365, 365},
            {"UpDown1", "TxtBound_NO", 0, 10},          {"UpDown5", "TxtProcedue_NO", 2, 5},
            {"UpDown4", "TxtDeciDigitsProcedue", 0, 8}, {"UpdSalaDeciCount", "TxtDeciDigitsSalary", 0, 8}};
        // Each box starts one step inside a bound and gets two clicks, which proves the spinner
        // stops there. For example, TxtDays at 364 rises to 365 and stays.
        for (const auto& [spinner, buddy, minimum, maximum] : spinners) {
            auto* edit = box(dialog, buddy);
            edit->setText(QString::number(maximum - 1));
            for (int i = 0; i < 2; ++i) {
                child(dialog, spinner)->findChild<QAbstractButton*>("up")->click();
            }
            EXPECT_EQ(edit->text(), QString::number(maximum)) << spinner;
            edit->setText(QString::number(minimum + 1));
            for (int i = 0; i < 2; ++i) {
                child(dialog, spinner)->findChild<QAbstractButton*>("down")->click();
            }
            EXPECT_EQ(edit->text(), QString::number(minimum)) << spinner;
        }
        // These boxes are changed only through spinners or pickers, so typing into them is
        // blocked.
        for (const char* name : {"TxtDeliDate", "TxtBound_NO", "TxtProcedue_NO", "TxtProteriy_ID",
                                 "TxtProteriyCaption", "TxtDeciDigitsProcedue", "TxtDeciDigitsSalary"}) {
            EXPECT_TRUE(box(dialog, name)->isReadOnly()) << name;
        }
        for (const char* name : {"TxtCompany", "TxtZone", "TxtDays", "TxtDeciDigitsQantity",
                                 "TxtSalaryBonusFormula", "txtPoByPlanNoByBillPer"}) {
            EXPECT_FALSE(box(dialog, name)->isReadOnly()) << name;
        }
    });
}

TEST_F(FrmOptionsTest, IntegerBoxesStoreTheRoundedNumberOfTheirText) {
    // Halves round to even: 2.5 stores 2, 3.5 stores 4 and 12.6 stores 13. Leading digits are
    // taken from mixed text such as " 7x". Non-numeric text stores 0.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"12.6", "13"}, {"2.5", "2"},           {"3.5", "4"},           {"abc", "0"},  {" 7x", "7"},
        {"-2", "-2"},   {"\u30003\u3000", "3"}, {"\u00a09\u00a0", "9"}, {"\r5\r", "5"}};
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        // The structured binding reaches the lambda through an init-capture, since C++17 lambdas
        // cannot capture it directly.
        open(trelSysOptions, [typed = typed](QDialog& dialog) {
            box(dialog, "TxtDeciDigitsQantity")->setText(QString::fromUtf8(typed));
            button(dialog, "CmdOK")->click();
        });
        // TxtDeciDigitsQantity is saved under the option name PrintNum1.
        EXPECT_EQ(stored("PrintNum1"), QString::fromUtf8(expected));
    }
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(FrmOptionsTest, AnIntegerOutOfRangeFailsTheSaveAndKeepsTheDialogOpen) {
    const auto before = table();
    open(trelSysOptions, [&](QDialog& dialog) {
        box(dialog, "TxtCompany")->setText("新");
        // 40000 is out of range for this option, so the save fails after the company name has been
        // assigned.
        box(dialog, "TxtDeciDigitsQantity")->setText("40000");
        button(dialog, "CmdOK")->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(box(dialog, "TxtDeciDigitsQantity")->text(), "40000");
        ASSERT_EQ(messages().shown().size(), 1);
        EXPECT_EQ(messages().shown().at(0).title, "CmdOK_Click");
        EXPECT_EQ(messages().shown().at(0).icon, MessageIcon::Critical);
        EXPECT_TRUE(messages().shown().at(0).text.startsWith("程序错误,请重试!\r\n"));
        button(dialog, "CmdExit")->click();
        EXPECT_FALSE(dialog.property("IsOK").toBool());
    });
    // Not one row changed, even though the save got partway through.
    EXPECT_EQ(table(), before);
    // What was written into the object before the failing option stays there.
    EXPECT_EQ(options.CompanyName(), "新");
    EXPECT_EQ(options.PrintNum1(), 0);
}

TEST_F(FrmOptionsTest, AFailedSaveRollsBackEveryRowOnBothDialogs) {
    // The trigger aborts any update of SalaryDecimalCount, so the save fails after earlier rows
    // were already written in the same transaction.
    connection().execute(
        QStringLiteral("CREATE TRIGGER RefuseSalaryDecimals BEFORE UPDATE ON Options "
                       "WHEN NEW.Name = 'SalaryDecimalCount' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    system().setSoftType(6);
    const auto before = table();
    for (const qint32 code : {trelSysOptions, trelSysMOptions}) {
        SCOPED_TRACE(code);
        messages().clear();
        open(code, [&](QDialog& dialog) {
            box(dialog, "TxtDeciDigitsQantity")->setText("3");
            button(dialog, "CmdOK")->click();
            EXPECT_TRUE(dialog.isVisible());
            // The failed save leaves no transaction open.
            EXPECT_FALSE(connection().inTransaction());
            ASSERT_EQ(shownMessages().size(), 1);
            EXPECT_TRUE(shownMessages().at(0).startsWith("CmdOK_Click|程序错误,请重试!"));
            EXPECT_TRUE(shownMessages().at(0).contains("refused"));
        });
        // Every row is back as before, yet the object keeps PrintNum1 at 3 because it was assigned
        // before the failing write.
        EXPECT_EQ(table(), before);
        EXPECT_EQ(options.PrintNum1(), 3);
    }
}

TEST_F(FrmOptionsTest, CancelLeavesTheOptionsAndTheTableAlone) {
    const auto before = table();
    // Both Escape and the cancel button must leave IsOK false, the table unchanged and the options
    // object at its stored values.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape);
        bool isOk = true;
        open(trelSysOptions, [&](QDialog& dialog) {
            box(dialog, "TxtCompany")->setText("别的公司");
            button(dialog, "ChkDozen")->click();
            if (byEscape) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                button(dialog, "CmdExit")->click();
            }
            EXPECT_FALSE(dialog.isVisible());
            isOk = dialog.property("IsOK").toBool();
        });
        EXPECT_FALSE(isOk);
        EXPECT_EQ(table(), before);
        EXPECT_EQ(options.CompanyName(), "广州华盛制衣有限公司");
        EXPECT_FALSE(options.SalarySumForDozen());
    }
}

TEST_F(FrmOptionsTest, PagesFollowTheProductVariant) {
    struct Case {
        qint32 code;
        qint32 softType;
        std::array<bool, 3> visible;
    };
    // visible lists pages 0 to 2. The material dialog under SoftType 1 or 5 shows none of them, so
    // the current index is checked only when page 0 is visible.
    const std::vector<Case> cases = {
        {trelSysOptions, 2, {true, false, true}},    {trelSysOptions, 4, {true, true, false}},
        {trelSysOptions, 1, {true, true, true}},     {trelSysOptions, 3, {true, true, true}},
        {trelSysOptions, 0, {true, true, true}},     {trelSysMOptions, 2, {true, false, false}},
        {trelSysMOptions, 4, {true, true, false}},   {trelSysMOptions, 6, {true, true, true}},
        {trelSysMOptions, 1, {false, false, false}}, {trelSysMOptions, 5, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("code %1, SoftType %2").arg(c.code).arg(c.softType).toStdString());
        system().setSoftType(c.softType);
        open(c.code, [&](QDialog& dialog) {
            auto* tabs = child<QTabWidget>(dialog, "SSTab1");
            ASSERT_EQ(tabs->count(), 3);
            EXPECT_EQ(tabs->tabText(0), "通用");
            EXPECT_EQ(tabs->tabText(1), "物料管理");
            EXPECT_EQ(tabs->tabText(2), "生产管理");
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(tabs->isTabVisible(i), c.visible.at(i)) << "page " << i;
            }
            if (c.visible[0]) {
                EXPECT_EQ(tabs->currentIndex(), 0);
            }
        });
    }
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(FrmOptionsTest, NumberSampleFollowsZoneZerosAndLength) {
    struct Step {
        bool zone;
        bool zeros;
        const char* length;
        const char* serial;
    };
    // In order: each step starts from what the one before left.
    const std::vector<Step> steps = {
        {true, true, "8", "00001"}, {true, true, "3", "00001"},        {false, true, "3", "001"},
        {false, true, "0", "001"},  {false, false, "0", "1"},          {true, false, "10", "1"},
        {true, true, "4", "1"},     {false, true, "10", "0000000001"},
    };
    open(trelSysOptions, [&](QDialog& dialog) {
        auto* zone = child<QLabel>(dialog, "LblZoneID");
        auto* serial = child<QLabel>(dialog, "lblBound_No");
        auto* process = child<QLabel>(dialog, "lblProcedue_NO");
        for (const Step& step : steps) {
            SCOPED_TRACE(step.length);
            button(dialog, "ChkZoneID_0")->setChecked(step.zone);
            button(dialog, "ChkZoneID_1")->setChecked(step.zeros);
            box(dialog, "TxtBound_NO")->setText(QString::fromUtf8(step.length));
            EXPECT_EQ(serial->text(), QString::fromUtf8(step.serial));
            EXPECT_EQ(zone->isHidden(), !step.zone);
            EXPECT_EQ(zone->text(), "GZ");
            EXPECT_EQ(serial->width(), serial->sizeHint().width());
            // With the zone shown, the serial label sits one pixel after the zone label; otherwise
            // it takes the zone label's place. The process label follows the serial label the same
            // way.
            EXPECT_EQ(serial->x(), step.zone ? zone->x() + zone->width() + 1 : zone->x());
            EXPECT_EQ(serial->y(), zone->y());
            EXPECT_EQ(process->text(), "001");
            EXPECT_EQ(process->x(), serial->x() + serial->width() + 1);
        }
        // The process length and its spinner leave the sample alone; the spinners keep their range.
        const QRect before = process->geometry();
        auto* processUp = child<QWidget>(dialog, "UpDown5")->findChild<QAbstractButton*>("up");
        // Five clicks from 3 stop at the maximum of 5, and the process sample keeps its text and
        // geometry.
        for (int i = 0; i < 5; ++i) {
            processUp->click();
        }
        EXPECT_EQ(box(dialog, "TxtProcedue_NO")->text(), "5");
        EXPECT_EQ(process->geometry(), before);
        EXPECT_EQ(serial->text(), "0000000001");
        // The bound length is already at its maximum of 10, so one more up click keeps 10.
        child<QWidget>(dialog, "UpDown1")->findChild<QAbstractButton*>("up")->click();
        EXPECT_EQ(box(dialog, "TxtBound_NO")->text(), "10");
    });
}

TEST_F(FrmOptionsTest, BoxesNormaliseTheirTextWhenTheFocusLeaves) {
    open(trelSysOptions, [&](QDialog& dialog) {
        activate(dialog);
        auto* company = box(dialog, "TxtCompany");
        auto* zone = box(dialog, "TxtZone");
        // Sets the text, then moves focus to the company box, so the box's focus-out normalisation
        // runs before the text is read back.
        const auto leave = [&](QLineEdit* edit, const QString& text) {
            edit->setFocus();
            edit->setText(text);
            company->setFocus();
            return edit->text();
        };
        for (const auto& [typed, shown] : std::vector<std::pair<QString, QString>>{
                 {"400", "0"}, {"-30", "-30"}, {"7.5", "7.5"}, {"-366", "0"}, {"abc", "0"}, {"365", "365"}}) {
            EXPECT_EQ(leave(box(dialog, "TxtDays"), typed), shown) << typed.toStdString();
        }
        for (const auto& [typed, shown] :
             std::vector<std::pair<QString, QString>>{{"12.7", "12"}, {"600", "500"}, {"-3", "0"}}) {
            EXPECT_EQ(leave(box(dialog, "TxtDeliDate"), typed), shown) << typed.toStdString();
        }
        EXPECT_EQ(leave(zone, " ab "), "AB");
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages().shown().isEmpty());

        // Typed keys go through the key filter; a code of four characters keeps the focus.
        zone->setFocus();
        zone->clear();
        // The filter drops '-' and space and upper-cases letters, leaving four characters.
        QTest::keyClicks(zone, "a1-b c");
        EXPECT_EQ(zone->text(), "A1BC");
        company->setFocus();
        QCoreApplication::processEvents();
        // Leaving the box with four characters shows the critical message once, and focus goes
        // back to the zone box.
        EXPECT_EQ(QApplication::focusWidget(), zone);
        EXPECT_EQ(shownMessages(), QStringList{"提示!|区域不超过3位!"});
        EXPECT_EQ(messages().shown().at(0).icon, MessageIcon::Critical);
        // Clicking confirm from there refuses once, with the box's own message.
        messages().clear();
        QTest::mouseClick(button(dialog, "CmdOK"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(shownMessages(), QStringList{"提示!|区域不超过3位!"});
        EXPECT_EQ(QApplication::focusWidget(), zone);
        EXPECT_TRUE(dialog.isVisible());

        // Entering the zone box selects its whole text.
        zone->setText("GZ");
        company->setFocus();
        zone->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(zone->selectedText(), "GZ");

        // The alarm tick enables the day box and its spinner.
        button(dialog, "ChkPoAlarm")->click();
        EXPECT_FALSE(box(dialog, "TxtDays")->isEnabled());
        EXPECT_FALSE(child<QWidget>(dialog, "upPo")->isEnabled());
        button(dialog, "ChkPoAlarm")->click();
        EXPECT_TRUE(child<QWidget>(dialog, "upPo")->isEnabled());
        // 7.5 stays in the box but is stored rounded, as 8 under POAlarmDays.
        box(dialog, "TxtDays")->setText("7.5");
        button(dialog, "CmdOK")->click();
    });
    EXPECT_EQ(stored("POAlarmDays"), "8");
    // The zone was set back to GZ before confirming, so it is stored as is.
    EXPECT_EQ(stored("Zone"), "GZ");
}

TEST_F(FrmOptionsTest, AZoneCodeOfFourCharactersIsRefusedOnConfirm) {
    // The production and material dialog keeps the zone box hidden: it refuses with the same
    // message and leaves the focus alone.
    store("Zone", "ABCD");
    system().setSoftType(6);
    const auto before = table();
    for (const qint32 code : {trelSysOptions, trelSysMOptions}) {
        SCOPED_TRACE(code);
        messages().clear();
        open(code, [&](QDialog& dialog) {
            activate(dialog);
            // The material dialog starts from a box it shows, because its zone box is hidden.
            const char* start = code == trelSysOptions ? "TxtCompany" : "TxtDeciDigitsQantity";
            box(dialog, start)->setFocus();
            button(dialog, "CmdOK")->click();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(shownMessages(), QStringList{"系统提示|区域不能超过3位!"});
            ASSERT_FALSE(messages().shown().isEmpty());
            EXPECT_EQ(messages().shown().at(0).icon, MessageIcon::Information);
            // Focus moves to the zone box only on the dialog where that box is visible.
            EXPECT_EQ(QApplication::focusWidget(), box(dialog, code == trelSysOptions ? "TxtZone" : start));
            EXPECT_EQ(box(dialog, "TxtZone")->isVisibleTo(&dialog), code == trelSysOptions);
        });
        EXPECT_EQ(table(), before);
    }
}

TEST_F(FrmOptionsTest, AttributePickerShowsAnyPickButOnlyOneToThreeAreStored) {
    open(trelSysOptions, [&](QDialog& dialog) {
        // Pushes a picker handler, then clicks the "..." button. The handler selects the row whose
        // first column equals number and clicks OK. With no match, no button is clicked, so "none"
        // closes the picker without a choice.
        const auto pick = [&](const QString& number) {
            runner().push([number](QDialog& picker) {
                EXPECT_EQ(picker.windowTitle(), "选择");
                auto* list = child<QTableWidget>(picker, "List");
                for (int row = 0; row < list->rowCount(); ++row) {
                    if (list->item(row, 0)->text() == number) {
                        list->selectRow(row);
                        button(picker, "CmdOK")->click();
                    }
                }
            });
            button(dialog, "CmdSel_Proteriy")->click();
        };
        pick("4");
        EXPECT_EQ(box(dialog, "TxtProteriy_ID")->text(), "4");
        EXPECT_EQ(box(dialog, "TxtProteriyCaption")->text(), "外发");
        pick("none"); // closed without a choice: nothing changes
        EXPECT_EQ(box(dialog, "TxtProteriy_ID")->text(), "4");
        EXPECT_EQ(box(dialog, "TxtProteriyCaption")->text(), "外发");
        button(dialog, "CmdOK")->click();
    });
    // The box showed 4, but only 1 to 3 are stored, so the save writes 1.
    EXPECT_EQ(stored("Procedue_Property"), "1");
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(FrmOptionsTest, TheFormulaEditorGetsTheTrimmedFormulaAndReturnsOnlyAnAcceptedOne) {
    open(trelSysOptions, [&](QDialog& dialog) {
        auto* formula = box(dialog, "TxtSalaryBonusFormula");
        formula->setText(" [计件工资]*2 ");
        // Each edit first checks that the editor opens with the box text trimmed.
        const auto edit = [&](const QString& typed, const char* closeWith) {
            runner().push([typed, closeWith](QDialog& editor) {
                auto* text = child<QPlainTextEdit>(editor, "txtFormula");
                EXPECT_EQ(text->toPlainText(), "[计件工资]*2");
                text->setPlainText(typed);
                button(editor, closeWith)->click();
            });
            button(dialog, "CmdFormula")->click();
        };
        edit("[基本工资]*9", "CmdExit");
        // A cancelled edit leaves the box untouched, spaces included.
        EXPECT_EQ(formula->text(), " [计件工资]*2 ");
        edit(" [基本工资]*1.5 ", "CmdOk");
        EXPECT_EQ(formula->text(), "[基本工资]*1.5");
        button(dialog, "CmdOK")->click();
    });
    EXPECT_EQ(runner().dialogsRun(), (QStringList{"FrmOptions", "FrmFormula", "FrmFormula"}));
    EXPECT_EQ(stored("SalaryBonusFormula"), "[基本工资]*1.5");
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(FrmOptionsTest, StoredValuesOutsideTheirChoicesAreNormalisedByEitherDialog) {
    system().setSoftType(6);
    for (const qint32 code : {trelSysOptions, trelSysMOptions}) {
        SCOPED_TRACE(code);
        // Each value lies outside its choices. It is read into the options object, shown as a
        // default choice, and written back normalised on confirm.
        for (const auto& [name, data] :
             std::vector<std::pair<QString, QString>>{{"Zone", "ab "},
                                                      {"Procedue_Property", "7"},
                                                      {"MakeBoundNoType", "2"},
                                                      {"ImportTimeCardType", "3"},
                                                      {"ChkMaterialCalcMode", "5"}}) {
            store(name, data);
        }
        options.ReadOptions();
        // Set to 1 before showing: ChkJo appears ticked, and confirming turns the value to -1.
        options.setParRyll_AddJO(1);
        show(code, [&](QDialog& dialog) {
            EXPECT_EQ(box(dialog, "TxtZone")->text(), "ab");
            EXPECT_EQ(box(dialog, "TxtProteriy_ID")->text(), "1");
            EXPECT_EQ(box(dialog, "TxtProteriyCaption")->text(), "正常");
            EXPECT_TRUE(ticked(dialog, "OptMakeBoundNo_0"));
            EXPECT_TRUE(ticked(dialog, "Opt_ImportTime_0"));
            EXPECT_TRUE(ticked(dialog, "ChkJo"));
            EXPECT_FALSE(ticked(dialog, "OptChkMaterialCalcMode_0"));
            // Material mode 5 ticks neither option on the material dialog, but ticks option 1 on
            // the general one.
            EXPECT_EQ(ticked(dialog, "OptChkMaterialCalcMode_1"), code == trelSysOptions);
            button(dialog, "CmdOK")->click();
        });
        EXPECT_EQ(stored("Zone"), "AB");
        EXPECT_EQ(stored("Procedue_Property"), "1");
        EXPECT_EQ(stored("MakeBoundNoType"), "0");
        EXPECT_EQ(stored("ImportTimeCardType"), "1");
        // Only the production and material dialog edits the material options.
        EXPECT_EQ(stored("ChkMaterialCalcMode"), code == trelSysOptions ? "5" : "1");
        EXPECT_EQ(options.ParRyll_AddJO(), -1);
    }
    EXPECT_TRUE(shownMessages().isEmpty());
}

TEST_F(FrmOptionsTest, AFailingCaptionLookUpStopsTheFillingAtItsPage) {
    store("PoByPlanNoByBillPer", "12.5");
    system().setSoftType(6);
    // Without the attribute table, the caption lookup fails while the production page fills. This
    // is reported once, under Form_Load.
    connection().execute(QStringLiteral("DROP TABLE WorkTicketAttribute"));
    for (const qint32 code : {trelSysOptions, trelSysMOptions}) {
        SCOPED_TRACE(code);
        messages().clear();
        open(code, [&](QDialog& dialog) {
            ASSERT_EQ(messages().shown().size(), 1);
            EXPECT_EQ(messages().shown().at(0).title, "Form_Load");
            EXPECT_TRUE(messages().shown().at(0).text.contains("ShowProdPage"));
            // Filled before the attribute, placeholders after it.
            EXPECT_EQ(box(dialog, "TxtDeciDigitsAmount")->text(), "2");
            EXPECT_EQ(box(dialog, "TxtProteriy_ID")->text(), "1");
            EXPECT_EQ(box(dialog, "TxtSalaryBonusCaption")->text(), "");
            EXPECT_EQ(box(dialog, "TxtDeciDigitsProcedue")->text(), "3");
            // The stored 12.5 is never loaded; the box keeps its initial text of 100.
            EXPECT_EQ(box(dialog, "txtPoByPlanNoByBillPer")->text(), "100");
        });
    }
}

} // namespace
} // namespace qensys::test
