/*
 * Builds the settings form's controls: a tab widget with three pages of titled frames holding
 * check boxes, option buttons, edit boxes and spinners. A red note and the confirm and cancel
 * buttons sit below the tabs. Each control is kept in a member and given an object name, which the
 * checks find it by. build must run before applyKind and placeAlarmDays. applyKind then moves or
 * hides frames for the dialog kind, but keeps the controls themselves, so their options are still
 * filled and written back.
 */
#include "options/SettingsForm.h"

#include "options/BoundFormat.h"
#include "options/OptionRules.h"
#include "options/SettingsWidgets.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WidgetBuilding.h"
#include "shell/SpinArrows.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

namespace qensys {

using namespace settingswidgets;

void SettingsForm::build(QDialog* dialog) {
    SSTab1 = named(new QTabWidget(dialog), QStringLiteral("SSTab1"));
    // The index in pages equals the tab index and the fill page number. focusBox and the tab
    // visibility rely on the addTab order below matching it.
    pages = {buildUniversalPage(), buildMaterialPage(), buildProdPage()};
    SSTab1->addTab(pages[0], QStringLiteral("通用"));
    SSTab1->addTab(pages[1], QStringLiteral("物料管理"));
    SSTab1->addTab(pages[2], QStringLiteral("生产管理"));

    auto* rule = named(new QFrame(dialog), QStringLiteral("Line1"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    // The note is coloured red through the palette's WindowText role.
    Label4 = label(dialog, QStringLiteral("Label4"), QStringLiteral("注意:设定好后，请不要随意修改以上内容"));
    QPalette notePalette = Label4->palette();
    notePalette.setColor(QPalette::WindowText, Qt::red);
    Label4->setPalette(notePalette);
    CmdOK = named(new QPushButton(QStringLiteral("确认(&O)"), dialog), QStringLiteral("CmdOK"));
    CmdExit = named(new QPushButton(QStringLiteral("取消(&Q)"), dialog), QStringLiteral("CmdExit"));
    for (QPushButton* button : {CmdOK, CmdExit}) {
        // A click leaves the focus where it is: confirm checks the zone code itself, and cancel
        // closes without the zone box's validation standing in the way.
        button->setFocusPolicy(Qt::TabFocus);
        // With autoDefault off, neither button becomes the dialog's default button when it has the
        // focus.
        button->setAutoDefault(false);
        button->setFixedSize(pixelsOf(1215), pixelsOf(375));
    }

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    // Stretch 1 gives the tab widget all extra height; the rule, note and buttons keep their size
    // hints.
    layout->addWidget(SSTab1, 1);
    layout->addWidget(rule);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label4);
    bottom->addStretch();
    bottom->addWidget(CmdOK);
    bottom->addWidget(CmdExit);
    layout->addLayout(bottom);
}

QWidget* SettingsForm::buildUniversalPage() {
    auto* page = named(new QWidget, QStringLiteral("SSTab1_Page0"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(6);
    // This layout starts empty. For the Material kind, applyKind puts the decimal frame into it,
    // above the company row.
    m_universalTop = new QVBoxLayout;
    layout->addLayout(m_universalTop);

    Label1 = label(page, QStringLiteral("Label1"), QStringLiteral("公司名称:"));
    TxtCompany = edit(page, QStringLiteral("TxtCompany"));
    auto* company = new QHBoxLayout;
    company->addWidget(Label1);
    company->addWidget(TxtCompany, 1);
    layout->addLayout(company);

    Frame5 = frame(page, QStringLiteral("Frame5"), QStringLiteral("生产单"));
    ChkAutoCreateJo =
        check(Frame5, QStringLiteral("ChkAutoCreateJo"), QStringLiteral("生产手工单自动递增且不重复"));
    TxtDeliDate = edit(Frame5, QStringLiteral("TxtDeliDate"), QStringLiteral("7"), true, 40);
    // The arrows step TxtDeliDate within the DeliveryDays bounds of SpinRanges.
    UpDeliDate = named(new SpinArrows(TxtDeliDate, SpinRanges::DeliveryDays.minimum,
                                      SpinRanges::DeliveryDays.maximum, Frame5),
                       QStringLiteral("UpDeliDate"));
    auto* frameLayout = compact(new QVBoxLayout(Frame5));
    frameLayout->addWidget(ChkAutoCreateJo);
    frameLayout->addLayout(
        row({label(Frame5, QStringLiteral("Label2_0"), QStringLiteral("交货日期默认值:")), TxtDeliDate,
             UpDeliDate, label(Frame5, QStringLiteral("Label7"), QStringLiteral("天以后"))}));
    layout->addWidget(Frame5);

    LblZone = label(page, QStringLiteral("LblZone"), QStringLiteral("区域:"));
    // The zone box is 60 wide and starts empty. Confirm refuses more than 3 characters after
    // trimming.
    TxtZone = edit(page, QStringLiteral("TxtZone"), {}, false, 60);
    layout->addLayout(row({LblZone, TxtZone}));
    layout->addStretch();
    return page;
}

QGroupBox* SettingsForm::buildDecimalFrame() {
    // The frame is created without a parent. It takes the page as parent once the layout it is
    // added to is placed on the page, or, for the Material kind, the first page after applyKind
    // moves it.
    Frame2_0 = frame(nullptr, QStringLiteral("Frame2_0"), QStringLiteral("小数位"));
    // The fixed width of 170 equals Frame2_3's, so the two frames of the material page's left
    // column line up.
    Frame2_0->setFixedWidth(170);
    TxtDeciDigitsQantity =
        edit(Frame2_0, QStringLiteral("TxtDeciDigitsQantity"), QStringLiteral("2"), false, 40);
    TxtDeciDigitsPrice = edit(Frame2_0, QStringLiteral("TxtDeciDigitsPrice"), QStringLiteral("4"), false, 40);
    TxtDeciDigitsAmount =
        edit(Frame2_0, QStringLiteral("TxtDeciDigitsAmount"), QStringLiteral("4"), false, 40);
    auto* grid = compact(new QGridLayout(Frame2_0));
    grid->setHorizontalSpacing(4);
    const std::array<QString, 3> captions = {QStringLiteral("数量小数位数:"), QStringLiteral("单价小数位数:"),
                                             QStringLiteral("金额小数位数:")};
    const std::array<QLineEdit*, 3> boxes = {TxtDeciDigitsQantity, TxtDeciDigitsPrice, TxtDeciDigitsAmount};
    // Row i holds label Label6_i with its caption in column 0 and the matching box in column 1.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(label(Frame2_0, QStringLiteral("Label6_%1").arg(i), captions.at(i)), i, 0);
        grid->addWidget(boxes.at(i), i, 1);
    }
    // Stretching the empty column 2 keeps the labels and boxes against the left edge.
    grid->setColumnStretch(2, 1);
    return Frame2_0;
}

QGroupBox* SettingsForm::buildPurchaseFrame() {
    Frame2_2 = frame(nullptr, QStringLiteral("Frame2_2"), QStringLiteral("物料采购"));
    ChkPoAlarm = check(Frame2_2, QStringLiteral("ChkPoAlarm"),
                       QStringLiteral("采购单预警生效（预警提前天数：             ）"));
    // The day box and its spinner sit in the blank gap of the caption (placeAlarmDays).
    TxtDays = edit(ChkPoAlarm, QStringLiteral("TxtDays"));
    upPo = named(
        new SpinArrows(TxtDays, SpinRanges::AlarmDays.minimum, SpinRanges::AlarmDays.maximum, ChkPoAlarm),
        QStringLiteral("upPo"));
    // They sit inside the check box: a click on them, disabled or not, must not reach it and tick it.
    TxtDays->setAttribute(Qt::WA_NoMousePropagation);
    upPo->setAttribute(Qt::WA_NoMousePropagation);
    // Both start disabled. The dialog's toggled reaction on ChkPoAlarm enables them only while it
    // is ticked.
    TxtDays->setEnabled(false);
    upPo->setEnabled(false);
    auto* layout = compact(new QVBoxLayout(Frame2_2));
    layout->addWidget(ChkPoAlarm);
    return Frame2_2;
}

void SettingsForm::placeAlarmDays() {
    const QString caption = ChkPoAlarm->text();
    // gapStart is the first double space, where the caption's blank run begins. gapEnd is one past
    // the last space, where the run ends, so the span covers the whole run of spaces.
    const qsizetype gapStart = caption.indexOf(QStringLiteral("  "));
    const qsizetype gapEnd = caption.lastIndexOf(QLatin1Char(' ')) + 1;
    QStyleOptionButton option;
    option.initFrom(ChkPoAlarm);
    option.text = caption;
    // The option rect is sized to the check box's size hint, so the style reports where the
    // caption text starts after the indicator.
    option.rect = QRect(QPoint(0, 0), ChkPoAlarm->sizeHint());
    const int textLeft =
        ChkPoAlarm->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, ChkPoAlarm).left();
    const QFontMetrics metrics(ChkPoAlarm->font());
    // left is the x where the blank run starts, and gap is the run's width. The day box and the
    // spinner share that width.
    const int left = textLeft + metrics.horizontalAdvance(caption.left(gapStart));
    const int gap = metrics.horizontalAdvance(caption.mid(gapStart, gapEnd - gapStart));
    const int height = TxtDays->sizeHint().height();
    // The check box is kept at least 2 pixels taller than the day box, so the box fits inside it.
    ChkPoAlarm->setMinimumHeight(height + 2);
    const int spinnerWidth = upPo->sizeHint().width();
    // Centres the box vertically. For example, with a check box hint of 20 and a box height of 22,
    // max(20, 24) is 24 and top is (24 - 22) / 2 = 1.
    const int top = (std::max(ChkPoAlarm->sizeHint().height(), height + 2) - height) / 2;
    // The box takes the gap minus the spinner's width and the spinner follows at once, so together
    // they fill the blank run exactly.
    TxtDays->setGeometry(left, top, gap - spinnerWidth, height);
    upPo->setGeometry(left + gap - spinnerWidth, top, spinnerWidth, height);
}

QGroupBox* SettingsForm::buildDocumentFrame() {
    Frame4_2 = frame(nullptr, QStringLiteral("Frame4_2"), QStringLiteral("单据控制"));
    ChkMSBalanceByFactory =
        check(Frame4_2, QStringLiteral("ChkMSBalanceByFactory"), QStringLiteral("余料调整单按工厂"));
    chkPAcceptFecthPlanPrice =
        check(Frame4_2, QStringLiteral("chkPAcceptFecthPlanPrice"), QStringLiteral("采购收料取当前价格"));
    chkMultiSendBillFromOneNotify = check(Frame4_2, QStringLiteral("chkMultiSendBillFromOneNotify"),
                                          QStringLiteral("发料单允许多次引用同张发料通知单"));
    chkMultiDeliBillFromOneNotify = check(Frame4_2, QStringLiteral("chkMultiDeliBillFromOneNotify"),
                                          QStringLiteral("出料单允许多次引用同张出料通知单"));
    chkPAcceptByBill =
        check(Frame4_2, QStringLiteral("chkPAcceptByBill"), QStringLiteral("采购收料以按单方式控制"));
    chkMSNotifyUsableMinStock = check(Frame4_2, QStringLiteral("chkMSNotifyUsableMinStock"),
                                      QStringLiteral("发料通知单可用库存小于最小库存量时提示"));
    chkMSendByBill =
        check(Frame4_2, QStringLiteral("chkMSendByBill"), QStringLiteral("发料单以按单方式控制"));
    txtPoByPlanNoByBillPer =
        edit(Frame4_2, QStringLiteral("txtPoByPlanNoByBillPer"), QStringLiteral("100"), false, 60);
    txtPAcceptMorePer = edit(Frame4_2, QStringLiteral("txtPAcceptMorePer"), QStringLiteral("100"), false, 60);
    txtMSendMorePer = edit(Frame4_2, QStringLiteral("txtMSendMorePer"), QStringLiteral("100"), false, 60);

    auto* grid = compact(new QGridLayout(Frame4_2));
    grid->setHorizontalSpacing(12);
    grid->addWidget(ChkMSBalanceByFactory, 0, 0);
    grid->addWidget(chkPAcceptFecthPlanPrice, 0, 1);
    // Rows 1 to 5 take one check box each, so line ends at 6. The percentage grid goes there,
    // spanning both columns.
    int line = 1;
    for (QCheckBox* box : {chkMultiSendBillFromOneNotify, chkMultiDeliBillFromOneNotify, chkPAcceptByBill,
                           chkMSNotifyUsableMinStock, chkMSendByBill}) {
        grid->addWidget(box, line++, 0);
    }
    // One row of the percentage grid: the label's object name and caption, the box, and the object
    // name of the "%" label after it.
    struct Percent {
        const char* label;
        QString caption;
        QLineEdit* box;
        const char* unit;
    };
    const std::array<Percent, 3> percents = {
        Percent{"Label3", QStringLiteral("计划采购允许不按单采购百分比："), txtPoByPlanNoByBillPer,
                "Label11"},
        Percent{"Label14", QStringLiteral("采购收料按单时允许多收百分比："), txtPAcceptMorePer, "Label13"},
        Percent{"Label15", QStringLiteral("发料单(加工厂)按单时允许多发百分比："), txtMSendMorePer,
                "Label16"}};
    auto* percentGrid = new QGridLayout;
    percentGrid->setSpacing(2);
    for (int i = 0; i < 3; ++i) {
        const Percent& percent = percents.at(i);
        percentGrid->addWidget(label(Frame4_2, QLatin1String(percent.label), percent.caption), i, 0);
        percentGrid->addWidget(percent.box, i, 1);
        percentGrid->addWidget(label(Frame4_2, QLatin1String(percent.unit), QStringLiteral("%")), i, 2);
    }
    // Stretching column 3 keeps each caption, box and "%" against the left edge.
    percentGrid->setColumnStretch(3, 1);
    grid->addLayout(percentGrid, line, 0, 1, 2);
    // Column 1 takes the extra width, so column 0 stays as wide as its longest caption.
    grid->setColumnStretch(1, 1);
    return Frame4_2;
}

QWidget* SettingsForm::buildMaterialPage() {
    auto* page = named(new QWidget, QStringLiteral("SSTab1_Page1"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(4);

    auto* columns = new QHBoxLayout;
    m_materialLeft = new QVBoxLayout;
    // The decimal frame opens the left column here. For the Material kind, applyKind takes it out
    // and puts it on the first page.
    m_materialLeft->addWidget(buildDecimalFrame());
    Frame2_3 = frame(page, QStringLiteral("Frame2_3"), QStringLiteral("基本档案"));
    Frame2_3->setFixedWidth(170);
    ChkNoNullMatNoShow =
        check(Frame2_3, QStringLiteral("ChkNoNullMatNoShow"), QStringLiteral("物料编号不能为空"));
    compact(new QVBoxLayout(Frame2_3))->addWidget(ChkNoNullMatNoShow);
    m_materialLeft->addWidget(Frame2_3);

    auto* right = new QVBoxLayout;
    right->addWidget(buildPurchaseFrame());
    Frame3_2 = frame(page, QStringLiteral("Frame3_2"), QStringLiteral("流程管理"));
    ChkMinusStock = check(Frame3_2, QStringLiteral("ChkMinusStock"), QStringLiteral("不允许负库存"));
    ChkNoAllowBetweenProd = check(Frame3_2, QStringLiteral("ChkNoAllowBetweenProd"),
                                  QStringLiteral("禁止跨单领料(按单占用:添加物料时领用数不能超过占用数)"));
    ChkJudgeOverPlan =
        check(Frame3_2, QStringLiteral("ChkJudgeOverPlan"), QStringLiteral("生产领用单判断超过计划数"));
    auto* flow = compact(new QVBoxLayout(Frame3_2));
    for (QCheckBox* box : {ChkMinusStock, ChkNoAllowBetweenProd, ChkJudgeOverPlan}) {
        flow->addWidget(box);
    }
    right->addWidget(Frame3_2);
    columns->addLayout(m_materialLeft);
    columns->addLayout(right, 1);
    layout->addLayout(columns);

    // The production and material options.
    Frame4_0 = frame(page, QStringLiteral("Frame4_0"), QStringLiteral("核料计算"));
    OptChkMaterialCalcMode[0] =
        option(Frame4_0, QStringLiteral("OptChkMaterialCalcMode_0"), QStringLiteral("按照版单进行核料计算"));
    OptChkMaterialCalcMode[1] = option(Frame4_0, QStringLiteral("OptChkMaterialCalcMode_1"),
                                       QStringLiteral("按照物料需求计划单进行核料计算"));
    // The second button is the default until fill sets the buttons from the stored value, which is
    // 0 or 1.
    OptChkMaterialCalcMode[1]->setChecked(true);
    auto* calc = compact(new QVBoxLayout(Frame4_0));
    for (QRadioButton* button : OptChkMaterialCalcMode) {
        calc->addWidget(button);
    }
    Frame7 = frame(page, QStringLiteral("Frame7"), QStringLiteral("打印控制"));
    chkPoPlanByMaterialPrint =
        check(Frame7, QStringLiteral("chkPoPlanByMaterialPrint"), QStringLiteral("计划采购按物料汇总打印"));
    // This box is hidden but still bound, so its option is still filled and written back.
    chkPoPlanByMaterialPrint->hide();
    chkPAcceptByMaterialPrint =
        check(Frame7, QStringLiteral("chkPAcceptByMaterialPrint"), QStringLiteral("采购收料按物料汇总打印"));
    chkPBackByMaterialPrint =
        check(Frame7, QStringLiteral("chkPBackByMaterialPrint"), QStringLiteral("采购退料按物料汇总打印"));
    auto* print = compact(new QVBoxLayout(Frame7));
    for (QCheckBox* box : {chkPoPlanByMaterialPrint, chkPAcceptByMaterialPrint, chkPBackByMaterialPrint}) {
        print->addWidget(box);
    }
    auto* materialTop = new QHBoxLayout;
    // The calculation and print frames share the row's width equally, with the document frame full
    // width below them.
    materialTop->addWidget(Frame4_0, 1);
    materialTop->addWidget(Frame7, 1);
    layout->addLayout(materialTop);
    layout->addWidget(buildDocumentFrame());
    layout->addStretch();
    return page;
}

QGroupBox* SettingsForm::buildFormatFrame() {
    Frame4_1 = frame(nullptr, QStringLiteral("Frame4_1"), QStringLiteral("工票格式"));
    // The number sample: three labels placed by ShowBoundFormat, each sized to its text.
    auto* sample = named(new QWidget(Frame4_1), QStringLiteral("BoundSample"));
    sample->setFixedSize(130, 20);
    const QFont sampleFont = [] {
        QFont font(QStringLiteral("宋体"), 9);
        font.setUnderline(true);
        return font;
    }();
    // Each label gets the same underlined font and the text "###" until ShowBoundFormat sets the
    // real text. adjustSize makes each label exactly as wide as its text.
    for (auto* target : {&LblZoneID, &lblBound_No, &lblProcedue_NO}) {
        *target = new QLabel(QStringLiteral("###"), sample);
        (*target)->setFont(sampleFont);
        (*target)->adjustSize();
    }
    LblZoneID->setObjectName(QStringLiteral("LblZoneID"));
    lblBound_No->setObjectName(QStringLiteral("lblBound_No"));
    lblProcedue_NO->setObjectName(QStringLiteral("lblProcedue_NO"));
    // The zone label is centred vertically, and each following label starts where
    // BoundFormat::nextLeft puts it after the previous label, on the same line.
    LblZoneID->move(0, (sample->height() - LblZoneID->height()) / 2);
    lblBound_No->move(BoundFormat::nextLeft(LblZoneID->x(), LblZoneID->width()), LblZoneID->y());
    lblProcedue_NO->move(BoundFormat::nextLeft(lblBound_No->x(), lblBound_No->width()), LblZoneID->y());

    ChkZoneID[0] = check(Frame4_1, QStringLiteral("ChkZoneID_0"), QStringLiteral("包含地址码"));
    ChkZoneID[1] = check(Frame4_1, QStringLiteral("ChkZoneID_1"), QStringLiteral("前面补零"));
    TxtBound_NO = edit(Frame4_1, QStringLiteral("TxtBound_NO"), {}, true, 32);
    TxtProcedue_NO = edit(Frame4_1, QStringLiteral("TxtProcedue_NO"), {}, true, 32);
    auto* layout = compact(new QHBoxLayout(Frame4_1));
    layout->setSpacing(4);
    layout->addWidget(sample);
    layout->addWidget(ChkZoneID[0]);
    layout->addWidget(ChkZoneID[1]);
    layout->addSpacing(8);
    layout->addWidget(label(Frame4_1, QStringLiteral("Label2_1"), QStringLiteral("扎号长度:")));
    layout->addWidget(TxtBound_NO);
    // The arrows step TxtBound_NO within the BoundLength bounds of SpinRanges. Its textChanged
    // signal redraws the sample.
    layout->addWidget(named(new SpinArrows(TxtBound_NO, SpinRanges::BoundLength.minimum,
                                           SpinRanges::BoundLength.maximum, Frame4_1),
                            QStringLiteral("UpDown1")));
    layout->addSpacing(8);
    layout->addWidget(label(Frame4_1, QStringLiteral("Label2_2"), QStringLiteral("工序长度:")));
    layout->addWidget(TxtProcedue_NO);
    layout->addWidget(named(new SpinArrows(TxtProcedue_NO, SpinRanges::ProcedueLength.minimum,
                                           SpinRanges::ProcedueLength.maximum, Frame4_1),
                            QStringLiteral("UpDown5")));
    layout->addStretch();
    return Frame4_1;
}

QGroupBox* SettingsForm::buildCuttingFrame() {
    Frame6 = frame(nullptr, QStringLiteral("Frame6"), QStringLiteral("裁床"));
    ChkBoundMode =
        check(Frame6, QStringLiteral("ChkBoundMode"), QStringLiteral("裁床单的扎号采用横向生成方式"));
    ChkDefaultLong =
        check(Frame6, QStringLiteral("ChkDefaultLong"), QStringLiteral("裁床或计数时自动用预设内长"));
    ChkDefaultLong->setToolTip(QStringLiteral("[注]:当款号有多内长时,最好不要选此项."));
    TxtProteriy_ID = edit(Frame6, QStringLiteral("TxtProteriy_ID"), {}, true, 32);
    // A click on this button runs the dialog's attribute selection, which fills both the ID box
    // and the caption box.
    CmdSel_Proteriy = ellipsisButton(Frame6, QStringLiteral("CmdSel_Proteriy"));
    // The caption box is filled from the attribute number by fill and by the selection handler.
    TxtProteriyCaption = edit(Frame6, QStringLiteral("TxtProteriyCaption"), {}, true);
    auto* layout = compact(new QVBoxLayout(Frame6));
    layout->addWidget(ChkBoundMode);
    layout->addWidget(ChkDefaultLong);
    auto* attribute = new QHBoxLayout;
    attribute->setSpacing(2);
    attribute->addWidget(label(Frame6, QStringLiteral("Label5"), QStringLiteral("默认工票属性:")));
    attribute->addWidget(TxtProteriy_ID);
    attribute->addWidget(CmdSel_Proteriy);
    attribute->addWidget(TxtProteriyCaption, 1);
    layout->addLayout(attribute);
    return Frame6;
}

QGroupBox* SettingsForm::buildSalaryFrame() {
    Frame4_4 = frame(nullptr, QStringLiteral("Frame4_4"), QStringLiteral("工资管理"));
    ChkDozen = check(Frame4_4, QStringLiteral("ChkDozen"), QStringLiteral("按 <打> 计算"));
    ChkSalayAdd =
        check(Frame4_4, QStringLiteral("ChkSalayAdd"), QStringLiteral("工资发放或查询时,基本工资不参入合计"));
    TxtSalaryBonusCaption = edit(Frame4_4, QStringLiteral("TxtSalaryBonusCaption"));
    TxtSalaryBonusFormula = edit(Frame4_4, QStringLiteral("TxtSalaryBonusFormula"));
    CmdFormula = ellipsisButton(Frame4_4, QStringLiteral("CmdFormula"));
    auto* grid = compact(new QGridLayout(Frame4_4));
    // The two check boxes span all three grid columns; the caption and formula rows use columns 0
    // to 2.
    grid->addWidget(ChkDozen, 0, 0, 1, 3);
    grid->addWidget(ChkSalayAdd, 1, 0, 1, 3);
    grid->addWidget(label(Frame4_4, QStringLiteral("Label8"), QStringLiteral("奖金名称:")), 2, 0);
    grid->addWidget(TxtSalaryBonusCaption, 2, 1);
    grid->addWidget(label(Frame4_4, QStringLiteral("Label9"), QStringLiteral("奖金公式:")), 3, 0);
    grid->addWidget(TxtSalaryBonusFormula, 3, 1);
    grid->addWidget(CmdFormula, 3, 2);
    return Frame4_4;
}

QWidget* SettingsForm::buildProdPage() {
    auto* page = named(new QWidget, QStringLiteral("SSTab1_Page2"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(3);
    layout->addWidget(buildFormatFrame());

    Frame1 = frame(page, QStringLiteral("Frame1"), QStringLiteral("工票产生方式"));
    OptMakeBoundNo[0] = option(Frame1, QStringLiteral("OptMakeBoundNo_0"), QStringLiteral("&1.<扎号>唯一"));
    OptMakeBoundNo[1] =
        option(Frame1, QStringLiteral("OptMakeBoundNo_1"), QStringLiteral("&2.<扎号>+<生产单>唯一"));
    OptMakeBoundNo[1]->setToolTip(QStringLiteral("登记工票时,不要选错生产单."));
    // The first button is checked by default; fill then sets the buttons from the stored value,
    // which is 0 or 1.
    OptMakeBoundNo[0]->setChecked(true);
    ChkJo = check(Frame1, QStringLiteral("ChkJo"), QStringLiteral("<扎号>+<工序>+<->+<手工单号>"));
    ChkJo->setToolTip(QStringLiteral("要求生产手工号唯一,工票生成方式选<2>时,工票将加入生产手工号."));
    // ChkJo is hidden but still bound, so its option keeps the value it was filled with.
    ChkJo->hide();
    auto* making = compact(new QHBoxLayout(Frame1));
    making->setSpacing(24);
    making->addWidget(OptMakeBoundNo[0]);
    making->addWidget(OptMakeBoundNo[1]);
    making->addWidget(ChkJo);
    making->addStretch();
    layout->addWidget(Frame1);

    Frame4_3 = frame(page, QStringLiteral("Frame4_3"), QStringLiteral("工票登记"));
    ChkControl_PayRollIn =
        check(Frame4_3, QStringLiteral("ChkControl_PayRollIn"), QStringLiteral("控制工票输入顺序"));
    ChkControlPosition =
        check(Frame4_3, QStringLiteral("ChkControlPosition"), QStringLiteral("登记工票控制到职位"));
    ChkPayroll = check(Frame4_3, QStringLiteral("ChkPayroll"),
                       QStringLiteral("工票工序登记时登记数可以大于原始裁床数"));
    ChkPdCount = check(Frame4_3, QStringLiteral("ChkPdCount"),
                       QStringLiteral("计数工序登记时不用判断累计登记数超过裁床数量"));
    ChkFlag =
        check(Frame4_3, QStringLiteral("ChkFlag"), QStringLiteral("生产单中半成品标志可以打在计数工序上"));
    auto* registering = compact(new QVBoxLayout(Frame4_3));
    for (QCheckBox* box : {ChkControl_PayRollIn, ChkControlPosition, ChkPayroll, ChkPdCount, ChkFlag}) {
        registering->addWidget(box);
    }

    Frame4_5 = frame(page, QStringLiteral("Frame4_5"), QStringLiteral("考勤数据导入方式"));
    Opt_ImportTime[0] =
        option(Frame4_5, QStringLiteral("Opt_ImportTime_0"), QStringLiteral("1.工资项目竖排"));
    Opt_ImportTime[1] =
        option(Frame4_5, QStringLiteral("Opt_ImportTime_1"), QStringLiteral("2.工资项目横排"));
    // The first button is checked by default; fill then sets the buttons from the stored value,
    // which is 1 or 2.
    Opt_ImportTime[0]->setChecked(true);
    auto* importing = compact(new QHBoxLayout(Frame4_5));
    importing->addWidget(Opt_ImportTime[0]);
    importing->addWidget(Opt_ImportTime[1]);
    importing->addStretch();

    Frame4_6 = frame(page, QStringLiteral("Frame4_6"), QStringLiteral("小数位数:"));
    TxtDeciDigitsProcedue =
        edit(Frame4_6, QStringLiteral("TxtDeciDigitsProcedue"), QStringLiteral("3"), true, 32);
    TxtDeciDigitsSalary =
        edit(Frame4_6, QStringLiteral("TxtDeciDigitsSalary"), QStringLiteral("3"), true, 32);
    auto* decimals = compact(new QHBoxLayout(Frame4_6));
    decimals->addWidget(label(Frame4_6, QStringLiteral("Label10"), QStringLiteral("工序单价:")));
    decimals->addWidget(TxtDeciDigitsProcedue);
    decimals->addWidget(named(new SpinArrows(TxtDeciDigitsProcedue, SpinRanges::DecimalPlaces.minimum,
                                             SpinRanges::DecimalPlaces.maximum, Frame4_6),
                              QStringLiteral("UpDown4")));
    decimals->addSpacing(12);
    decimals->addWidget(label(Frame4_6, QStringLiteral("Label12"), QStringLiteral("工资发放:")));
    decimals->addWidget(TxtDeciDigitsSalary);
    decimals->addWidget(named(new SpinArrows(TxtDeciDigitsSalary, SpinRanges::DecimalPlaces.minimum,
                                             SpinRanges::DecimalPlaces.maximum, Frame4_6),
                              QStringLiteral("UpdSalaDeciCount")));
    decimals->addStretch();

    // Left column: registration above salaries; right column: import, cutting, decimal places.
    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    left->addWidget(Frame4_3);
    left->addWidget(buildSalaryFrame());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->setSpacing(3);
    right->addWidget(Frame4_5);
    right->addWidget(buildCuttingFrame());
    // This stretch comes before Frame4_6, so the decimal frame sits at the bottom of the right
    // column.
    right->addStretch();
    right->addWidget(Frame4_6);
    auto* grid = new QHBoxLayout;
    grid->setSpacing(3);
    grid->addLayout(left, 1);
    grid->addLayout(right, 1);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

void SettingsForm::applyKind(SettingsKind kind) {
    if (kind == SettingsKind::System) {
        // System hides just the three frames whose options are bound only for the other kind.
        for (QWidget* widget : std::initializer_list<QWidget*>{Frame4_0, Frame7, Frame4_2}) {
            widget->hide();
        }
        return;
    }
    // The decimal places move to the first page; most system settings stay loaded but unseen.
    m_materialLeft->removeWidget(Frame2_0);
    auto* decimalRow = new QHBoxLayout;
    decimalRow->addWidget(Frame2_0);
    decimalRow->addStretch();
    m_universalTop->addLayout(decimalRow);
    // Hidden controls keep their filled values and are still written back. TxtZone is still
    // checked at confirm, but focusBox does not focus it while it is hidden.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{Label1, TxtCompany, Frame5, LblZone, TxtZone, Frame2_2, Frame2_3,
                                         Frame3_2, Frame4_3, Frame4_5, Frame6, Frame4_4, Frame4_6}) {
        widget->hide();
    }
}

} // namespace qensys
