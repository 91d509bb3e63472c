#include "options/SettingsDialog.h"

#include "options/BoundFormat.h"
#include "options/FrmFormula.h"
#include "options/Options.h"
#include "options/SettingsChecks.h"
#include "platform/db/Transaction.h"
#include "platform/error/ComError.h"
#include "platform/error/IgnoringErrors.h"
#include "platform/services/CommonFuncs.h"
#include "platform/services/CommonFuncsWidgets.h"
#include "platform/services/SelectDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WidgetBuilding.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"
#include "shell/SpinArrows.h"
#include "shell/TextNumber.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace qensys {

namespace {

const QString ProgramError = QStringLiteral("程序错误,请重试!");
const QString DialogTitle = QStringLiteral("系统提示");

ComError objectNotSet() {
    return {ErrorNumber::ObjectNotSet, QStringLiteral("对象变量或 With 块变量未设置"),
            QStringLiteral("QenSystemForTrel63")};
}

Options& sysOptions() {
    auto* options = qobject_cast<Options*>(HostContext::instance().SysOptions.data());
    if (options == nullptr) {
        throw objectNotSet();
    }
    return *options;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

QLineEdit* edit(QWidget* parent, const QString& name, const QString& text = {}, bool readOnly = false,
                int width = 0) {
    auto* box = named(new QLineEdit(text, parent), name);
    box->setReadOnly(readOnly);
    if (width > 0) {
        box->setFixedWidth(width);
    }
    return box;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QCheckBox(caption, parent), name);
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QRadioButton(caption, parent), name);
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QGroupBox(caption, parent), name);
}

// The "..." buttons: bold 9-point Arial.
QPushButton* ellipsisButton(QWidget* parent, const QString& name) {
    auto* button = named(new QPushButton(QStringLiteral("..."), parent), name);
    button->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    button->setFixedWidth(24);
    button->setAutoDefault(false);
    return button;
}

template <typename Layout> Layout* compact(Layout* layout) {
    layout->setContentsMargins(6, 0, 6, 2);
    layout->setSpacing(0);
    return layout;
}

// A row of widgets, left aligned.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(4);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    layout->addStretch();
    return layout;
}

// Makes the option button unselected even inside its exclusive group.
void clearOption(QAbstractButton* button) {
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

QVariant readProperty(const Options& options, const char* name) {
    QVariant value = options.property(name);
    if (!value.isValid()) {
        throw ComError(ErrorNumber::Application, QStringLiteral("没有属性 %1").arg(QLatin1String(name)),
                       QStringLiteral("QenSystemForTrel63"));
    }
    return value;
}

void writeProperty(Options& options, const char* name, const QVariant& value) {
    if (!options.setProperty(name, value)) {
        throw ComError(ErrorNumber::Application, QStringLiteral("没有属性 %1").arg(QLatin1String(name)),
                       QStringLiteral("QenSystemForTrel63"));
    }
}

} // namespace

SettingsDialog::SettingsDialog(SettingsKind kind, const QString& name, const QString& caption,
                               QWidget* parent)
    : QDialog(parent), m_kind(kind) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(pixelsOf(9120), pixelsOf(6240));

    SSTab1 = named(new QTabWidget(this), QStringLiteral("SSTab1"));
    m_pages = {buildUniversalPage(), buildMaterialPage(), buildProdPage()};
    SSTab1->addTab(m_pages[0], QStringLiteral("通用"));
    SSTab1->addTab(m_pages[1], QStringLiteral("物料管理"));
    SSTab1->addTab(m_pages[2], QStringLiteral("生产管理"));

    auto* rule = named(new QFrame(this), QStringLiteral("Line1"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    Label4 = label(this, QStringLiteral("Label4"), QStringLiteral("注意:设定好后，请不要随意修改以上内容"));
    QPalette notePalette = Label4->palette();
    notePalette.setColor(QPalette::WindowText, Qt::red);
    Label4->setPalette(notePalette);
    CmdOK = named(new QPushButton(QStringLiteral("确认(&O)"), this), QStringLiteral("CmdOK"));
    CmdExit = named(new QPushButton(QStringLiteral("取消(&Q)"), this), QStringLiteral("CmdExit"));
    for (QPushButton* button : {CmdOK, CmdExit}) {
        // A click leaves the focus where it is: confirm checks the zone code itself, and cancel
        // closes without the zone box's validation standing in the way.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(false);
        button->setFixedSize(pixelsOf(1215), pixelsOf(375));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(SSTab1, 1);
    layout->addWidget(rule);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label4);
    bottom->addStretch();
    bottom->addWidget(CmdOK);
    bottom->addWidget(CmdExit);
    layout->addLayout(bottom);

    applyKind();
    bindOptions();
    connectReactions();
    placeAlarmDays();
    formLoad();
}

QWidget* SettingsDialog::buildUniversalPage() {
    auto* page = named(new QWidget, QStringLiteral("SSTab1_Page0"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(6);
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
    UpDeliDate = named(new SpinArrows(TxtDeliDate, 0, 500, Frame5), QStringLiteral("UpDeliDate"));
    auto* frameLayout = compact(new QVBoxLayout(Frame5));
    frameLayout->addWidget(ChkAutoCreateJo);
    frameLayout->addLayout(
        row({label(Frame5, QStringLiteral("Label2_0"), QStringLiteral("交货日期默认值:")), TxtDeliDate,
             UpDeliDate, label(Frame5, QStringLiteral("Label7"), QStringLiteral("天以后"))}));
    layout->addWidget(Frame5);

    LblZone = label(page, QStringLiteral("LblZone"), QStringLiteral("区域:"));
    TxtZone = edit(page, QStringLiteral("TxtZone"), {}, false, 60);
    layout->addLayout(row({LblZone, TxtZone}));
    layout->addStretch();
    return page;
}

QGroupBox* SettingsDialog::buildDecimalFrame() {
    Frame2_0 = frame(nullptr, QStringLiteral("Frame2_0"), QStringLiteral("小数位"));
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
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(label(Frame2_0, QStringLiteral("Label6_%1").arg(i), captions.at(i)), i, 0);
        grid->addWidget(boxes.at(i), i, 1);
    }
    grid->setColumnStretch(2, 1);
    return Frame2_0;
}

QGroupBox* SettingsDialog::buildPurchaseFrame() {
    Frame2_2 = frame(nullptr, QStringLiteral("Frame2_2"), QStringLiteral("物料采购"));
    ChkPoAlarm = check(Frame2_2, QStringLiteral("ChkPoAlarm"),
                       QStringLiteral("采购单预警生效（预警提前天数：             ）"));
    // The day box and its spinner sit in the blank gap of the caption (placeAlarmDays).
    TxtDays = edit(ChkPoAlarm, QStringLiteral("TxtDays"));
    upPo = named(new SpinArrows(TxtDays, -365, 365, ChkPoAlarm), QStringLiteral("upPo"));
    // They sit inside the check box: a click on them, disabled or not, must not reach it and tick it.
    TxtDays->setAttribute(Qt::WA_NoMousePropagation);
    upPo->setAttribute(Qt::WA_NoMousePropagation);
    TxtDays->setEnabled(false);
    upPo->setEnabled(false);
    auto* layout = compact(new QVBoxLayout(Frame2_2));
    layout->addWidget(ChkPoAlarm);
    return Frame2_2;
}

void SettingsDialog::placeAlarmDays() {
    const QString caption = ChkPoAlarm->text();
    const qsizetype gapStart = caption.indexOf(QStringLiteral("  "));
    const qsizetype gapEnd = caption.lastIndexOf(QLatin1Char(' ')) + 1;
    QStyleOptionButton option;
    option.initFrom(ChkPoAlarm);
    option.text = caption;
    option.rect = QRect(QPoint(0, 0), ChkPoAlarm->sizeHint());
    const int textLeft =
        ChkPoAlarm->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, ChkPoAlarm).left();
    const QFontMetrics metrics(ChkPoAlarm->font());
    const int left = textLeft + metrics.horizontalAdvance(caption.left(gapStart));
    const int gap = metrics.horizontalAdvance(caption.mid(gapStart, gapEnd - gapStart));
    const int height = TxtDays->sizeHint().height();
    ChkPoAlarm->setMinimumHeight(height + 2);
    const int spinnerWidth = upPo->sizeHint().width();
    const int top = (std::max(ChkPoAlarm->sizeHint().height(), height + 2) - height) / 2;
    TxtDays->setGeometry(left, top, gap - spinnerWidth, height);
    upPo->setGeometry(left + gap - spinnerWidth, top, spinnerWidth, height);
}

QGroupBox* SettingsDialog::buildDocumentFrame() {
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
    int line = 1;
    for (QCheckBox* box : {chkMultiSendBillFromOneNotify, chkMultiDeliBillFromOneNotify, chkPAcceptByBill,
                           chkMSNotifyUsableMinStock, chkMSendByBill}) {
        grid->addWidget(box, line++, 0);
    }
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
    percentGrid->setColumnStretch(3, 1);
    grid->addLayout(percentGrid, line, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return Frame4_2;
}

QWidget* SettingsDialog::buildMaterialPage() {
    auto* page = named(new QWidget, QStringLiteral("SSTab1_Page1"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(4);

    auto* columns = new QHBoxLayout;
    m_materialLeft = new QVBoxLayout;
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
    OptChkMaterialCalcMode[1]->setChecked(true);
    auto* calc = compact(new QVBoxLayout(Frame4_0));
    for (QRadioButton* button : OptChkMaterialCalcMode) {
        calc->addWidget(button);
    }
    Frame7 = frame(page, QStringLiteral("Frame7"), QStringLiteral("打印控制"));
    chkPoPlanByMaterialPrint =
        check(Frame7, QStringLiteral("chkPoPlanByMaterialPrint"), QStringLiteral("计划采购按物料汇总打印"));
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
    materialTop->addWidget(Frame4_0, 1);
    materialTop->addWidget(Frame7, 1);
    layout->addLayout(materialTop);
    layout->addWidget(buildDocumentFrame());
    layout->addStretch();
    return page;
}

QGroupBox* SettingsDialog::buildFormatFrame() {
    Frame4_1 = frame(nullptr, QStringLiteral("Frame4_1"), QStringLiteral("工票格式"));
    // The number sample: three labels placed by ShowBoundFormat, each sized to its text.
    auto* sample = named(new QWidget(Frame4_1), QStringLiteral("BoundSample"));
    sample->setFixedSize(130, 20);
    const QFont sampleFont = [] {
        QFont font(QStringLiteral("宋体"), 9);
        font.setUnderline(true);
        return font;
    }();
    for (auto* target : {&LblZoneID, &lblBound_No, &lblProcedue_NO}) {
        *target = new QLabel(QStringLiteral("###"), sample);
        (*target)->setFont(sampleFont);
        (*target)->adjustSize();
    }
    LblZoneID->setObjectName(QStringLiteral("LblZoneID"));
    lblBound_No->setObjectName(QStringLiteral("lblBound_No"));
    lblProcedue_NO->setObjectName(QStringLiteral("lblProcedue_NO"));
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
    layout->addWidget(named(new SpinArrows(TxtBound_NO, 0, 10, Frame4_1), QStringLiteral("UpDown1")));
    layout->addSpacing(8);
    layout->addWidget(label(Frame4_1, QStringLiteral("Label2_2"), QStringLiteral("工序长度:")));
    layout->addWidget(TxtProcedue_NO);
    layout->addWidget(named(new SpinArrows(TxtProcedue_NO, 2, 5, Frame4_1), QStringLiteral("UpDown5")));
    layout->addStretch();
    return Frame4_1;
}

QGroupBox* SettingsDialog::buildCuttingFrame() {
    Frame6 = frame(nullptr, QStringLiteral("Frame6"), QStringLiteral("裁床"));
    ChkBoundMode =
        check(Frame6, QStringLiteral("ChkBoundMode"), QStringLiteral("裁床单的扎号采用横向生成方式"));
    ChkDefaultLong =
        check(Frame6, QStringLiteral("ChkDefaultLong"), QStringLiteral("裁床或计数时自动用预设内长"));
    ChkDefaultLong->setToolTip(QStringLiteral("[注]:当款号有多内长时,最好不要选此项."));
    TxtProteriy_ID = edit(Frame6, QStringLiteral("TxtProteriy_ID"), {}, true, 32);
    CmdSel_Proteriy = ellipsisButton(Frame6, QStringLiteral("CmdSel_Proteriy"));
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

QGroupBox* SettingsDialog::buildSalaryFrame() {
    Frame4_4 = frame(nullptr, QStringLiteral("Frame4_4"), QStringLiteral("工资管理"));
    ChkDozen = check(Frame4_4, QStringLiteral("ChkDozen"), QStringLiteral("按 <打> 计算"));
    ChkSalayAdd =
        check(Frame4_4, QStringLiteral("ChkSalayAdd"), QStringLiteral("工资发放或查询时,基本工资不参入合计"));
    TxtSalaryBonusCaption = edit(Frame4_4, QStringLiteral("TxtSalaryBonusCaption"));
    TxtSalaryBonusFormula = edit(Frame4_4, QStringLiteral("TxtSalaryBonusFormula"));
    CmdFormula = ellipsisButton(Frame4_4, QStringLiteral("CmdFormula"));
    auto* grid = compact(new QGridLayout(Frame4_4));
    grid->addWidget(ChkDozen, 0, 0, 1, 3);
    grid->addWidget(ChkSalayAdd, 1, 0, 1, 3);
    grid->addWidget(label(Frame4_4, QStringLiteral("Label8"), QStringLiteral("奖金名称:")), 2, 0);
    grid->addWidget(TxtSalaryBonusCaption, 2, 1);
    grid->addWidget(label(Frame4_4, QStringLiteral("Label9"), QStringLiteral("奖金公式:")), 3, 0);
    grid->addWidget(TxtSalaryBonusFormula, 3, 1);
    grid->addWidget(CmdFormula, 3, 2);
    return Frame4_4;
}

QWidget* SettingsDialog::buildProdPage() {
    auto* page = named(new QWidget, QStringLiteral("SSTab1_Page2"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(3);
    layout->addWidget(buildFormatFrame());

    Frame1 = frame(page, QStringLiteral("Frame1"), QStringLiteral("工票产生方式"));
    OptMakeBoundNo[0] = option(Frame1, QStringLiteral("OptMakeBoundNo_0"), QStringLiteral("&1.<扎号>唯一"));
    OptMakeBoundNo[1] =
        option(Frame1, QStringLiteral("OptMakeBoundNo_1"), QStringLiteral("&2.<扎号>+<生产单>唯一"));
    OptMakeBoundNo[1]->setToolTip(QStringLiteral("登记工票时,不要选错生产单."));
    OptMakeBoundNo[0]->setChecked(true);
    ChkJo = check(Frame1, QStringLiteral("ChkJo"), QStringLiteral("<扎号>+<工序>+<->+<手工单号>"));
    ChkJo->setToolTip(QStringLiteral("要求生产手工号唯一,工票生成方式选<2>时,工票将加入生产手工号."));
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
    decimals->addWidget(
        named(new SpinArrows(TxtDeciDigitsProcedue, 0, 8, Frame4_6), QStringLiteral("UpDown4")));
    decimals->addSpacing(12);
    decimals->addWidget(label(Frame4_6, QStringLiteral("Label12"), QStringLiteral("工资发放:")));
    decimals->addWidget(TxtDeciDigitsSalary);
    decimals->addWidget(
        named(new SpinArrows(TxtDeciDigitsSalary, 0, 8, Frame4_6), QStringLiteral("UpdSalaDeciCount")));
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

void SettingsDialog::applyKind() {
    if (m_kind == SettingsKind::System) {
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
    for (QWidget* widget :
         std::initializer_list<QWidget*>{Label1, TxtCompany, Frame5, LblZone, TxtZone, Frame2_2, Frame2_3,
                                         Frame3_2, Frame4_3, Frame4_5, Frame6, Frame4_4, Frame4_6}) {
        widget->hide();
    }
}

void SettingsDialog::bindOptions() {
    using C = Conversion;
    m_bindings = {
        {"CompanyName", 0, C::Text, TxtCompany},
        {"AutoJoIncrease", 0, C::Flag, ChkAutoCreateJo},
        {"Prod_Deli_Leday", 0, C::Integer, TxtDeliDate},
        {"ZoneCode", 0, C::TrimmedUpper, TxtZone},
        {"PrintNum1", 1, C::Integer, TxtDeciDigitsQantity},
        {"PrintNum2", 1, C::Integer, TxtDeciDigitsPrice},
        {"PrintNum3", 1, C::Integer, TxtDeciDigitsAmount},
        {"POAlarm", 1, C::Flag, ChkPoAlarm},
        {"POAlarmDays", 1, C::Integer, TxtDays},
        {"NoNullMatNoShow", 1, C::Flag, ChkNoNullMatNoShow},
        {"MinusStock", 1, C::Flag, ChkMinusStock},
        {"NoAllowBetweenProd", 1, C::Flag, ChkNoAllowBetweenProd},
        {"JudgeOverPlan", 1, C::Flag, ChkJudgeOverPlan},
        {"Bound_NoIncludeZoneID", 2, C::Flag, ChkZoneID[0]},
        {"Bound_NoInZero", 2, C::Flag, ChkZoneID[1]},
        {"Bound_NO_Len", 2, C::Integer, TxtBound_NO},
        {"Procedue_NO_Len", 2, C::Integer, TxtProcedue_NO},
        {"MakeBoundNoType", 2, C::Choice, OptMakeBoundNo[0], OptMakeBoundNo[1], 0, 1},
        {"ParRyll_AddJO", 2, C::TickedNonZero, ChkJo},
        {"Control_PayRollIn", 2, C::Flag, ChkControl_PayRollIn},
        {"TicketLathe", 2, C::Flag, ChkControlPosition},
        {"PayRollRegFlag", 2, C::Flag, ChkPayroll},
        {"ControlPDCount", 2, C::Flag, ChkPdCount},
        {"ControlFlag", 2, C::Flag, ChkFlag},
        {"ImportTimeCardType", 2, C::Choice, Opt_ImportTime[0], Opt_ImportTime[1], 1, 2},
        {"BoundGenerateMode", 2, C::Flag, ChkBoundMode},
        {"DefaultLongSet", 2, C::Flag, ChkDefaultLong},
        {"Procedue_Property", 2, C::Attribute, TxtProteriy_ID},
        {"SalarySumForDozen", 2, C::Flag, ChkDozen},
        {"SalarySumAddBase", 2, C::Flag, ChkSalayAdd},
        {"SalaryBonusCaption", 2, C::Text, TxtSalaryBonusCaption},
        {"SalaryBonusFormula", 2, C::Text, TxtSalaryBonusFormula},
        {"ProceduePriceBits", 2, C::Integer, TxtDeciDigitsProcedue},
        {"SalaryDecimalCount", 2, C::Integer, TxtDeciDigitsSalary},
    };
    if (m_kind == SettingsKind::System) {
        return;
    }
    // The production and material options follow, filled with the production page.
    m_bindings.insert(
        m_bindings.end(),
        {
            {"ChkMaterialCalcMode", 2, C::Choice, OptChkMaterialCalcMode[0], OptChkMaterialCalcMode[1], 0, 1},
            {"MSBalanceByFactory", 2, C::Flag, ChkMSBalanceByFactory},
            {"MultiSendBillFromOneNotify", 2, C::Flag, chkMultiSendBillFromOneNotify},
            {"MultiDeliBillFromOneNotify", 2, C::Flag, chkMultiDeliBillFromOneNotify},
            {"PoByPlanNoByBillPer", 2, C::Percent, txtPoByPlanNoByBillPer},
            {"MSNotifyUsableMinStock", 2, C::Flag, chkMSNotifyUsableMinStock},
            {"PAcceptByBill", 2, C::Flag, chkPAcceptByBill},
            {"MSendByBill", 2, C::Flag, chkMSendByBill},
            {"PAcceptMorePer", 2, C::Percent, txtPAcceptMorePer},
            {"MSendMorePer", 2, C::Percent, txtMSendMorePer},
            {"PoPlanByMaterialPrint", 2, C::Flag, chkPoPlanByMaterialPrint},
            {"PAcceptByMaterialPrint", 2, C::Flag, chkPAcceptByMaterialPrint},
            {"PBackByMaterialPrint", 2, C::Flag, chkPBackByMaterialPrint},
            {"PAcceptFecthPlanPrice", 2, C::Flag, chkPAcceptFecthPlanPrice},
        });
}

void SettingsDialog::connectReactions() {
    connect(CmdOK, &QPushButton::clicked, this, &SettingsDialog::CmdOK_Click);
    connect(CmdExit, &QPushButton::clicked, this, &SettingsDialog::reject);
    connect(CmdSel_Proteriy, &QPushButton::clicked, this, &SettingsDialog::CmdSel_Proteriy_Click);
    connect(CmdFormula, &QPushButton::clicked, this, &SettingsDialog::CmdFormula_Click);
    connect(ChkPoAlarm, &QCheckBox::toggled, this, [this](bool ticked) {
        TxtDays->setEnabled(ticked);
        upPo->setEnabled(ticked);
    });
    for (QCheckBox* box : ChkZoneID) {
        connect(box, &QCheckBox::toggled, this, &SettingsDialog::ShowBoundFormat);
    }
    connect(TxtBound_NO, &QLineEdit::textChanged, this, &SettingsDialog::ShowBoundFormat);
    connect(qApp, &QApplication::focusChanged, this, &SettingsDialog::onFocusChanged);
    TxtZone->installEventFilter(this);
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        button->installEventFilter(this);
    }
}

void SettingsDialog::formLoad() {
    try {
        const auto visible = visibleSettingsPages(m_kind, HostContext::instance().SoftType);
        for (int i = 0; i < 3; ++i) {
            SSTab1->setTabVisible(i, visible.at(i));
        }
        ShowUniversalPage();
        ShowMaterialPage();
        ShowProdPage();
        if (visible[0]) {
            SSTab1->setCurrentIndex(0);
        }
    } catch (...) {
        ShowErrorMessage(ProgramError, QStringLiteral("Form_Load"));
    }
}

void SettingsDialog::fillPage(int page, const QString& procedure) {
    qint32 line = 0;
    try {
        const Options& options = sysOptions();
        for (const Binding& binding : m_bindings) {
            if (binding.page == page) {
                ++line;
                fill(binding, options);
            }
        }
    } catch (...) {
        RaiseError(procedure, line);
    }
}

void SettingsDialog::fill(const Binding& binding, const Options& options) {
    const QVariant value = readProperty(options, binding.property);
    auto* box = qobject_cast<QLineEdit*>(binding.control);
    auto* button = qobject_cast<QAbstractButton*>(binding.control);
    switch (binding.conversion) {
    case Conversion::Text:
    case Conversion::TrimmedUpper:
        box->setText(value.toString());
        break;
    case Conversion::Integer:
        box->setText(QString::number(value.toInt()));
        break;
    case Conversion::Percent:
        box->setText(TextNumber::formatDouble(value.toDouble()));
        break;
    case Conversion::Flag:
        button->setChecked(value.toBool());
        break;
    case Conversion::TickedNonZero:
        button->setChecked(value.toInt() != 0);
        break;
    case Conversion::Choice:
        if (value.toInt() == binding.firstValue) {
            button->setChecked(true);
        }
        if (value.toInt() == binding.secondValue) {
            binding.second->setChecked(true);
        } else {
            clearOption(binding.second);
        }
        break;
    case Conversion::Attribute: {
        const int number = value.toInt();
        box->setText(number >= 1 && number <= 3 ? QString::number(number) : QStringLiteral("1"));
        TxtProteriyCaption->setText(HostContext::instance().requireDataTools().AttributeCaption(
            TextNumber::integerOf(box->text()), HostContext::instance().Language));
        break;
    }
    }
}

void SettingsDialog::writeBack(const Binding& binding, Options& options) const {
    const auto* box = qobject_cast<const QLineEdit*>(binding.control);
    const auto* button = qobject_cast<const QAbstractButton*>(binding.control);
    const auto* checkBox = qobject_cast<const QCheckBox*>(binding.control);
    QVariant value;
    switch (binding.conversion) {
    case Conversion::Text:
        value = box->text();
        break;
    case Conversion::TrimmedUpper:
        value = box->text().trimmed().toUpper();
        break;
    case Conversion::Integer:
        value = QVariant::fromValue(TextNumber::integerOf(box->text()));
        break;
    case Conversion::Percent:
        value = TextNumber::numberOf(box->text());
        break;
    case Conversion::Flag:
        value = checkBox->checkState() != Qt::Unchecked;
        break;
    case Conversion::TickedNonZero:
        value = QVariant::fromValue(qint16(checkBox->checkState() != Qt::Unchecked ? -1 : 0));
        break;
    case Conversion::Choice:
        value = QVariant::fromValue(button->isChecked() ? binding.firstValue : binding.secondValue);
        break;
    case Conversion::Attribute: {
        const double number = TextNumber::numberOf(box->text());
        value = QVariant::fromValue(qint16(number < 1 || number > 3 ? 1 : std::floor(number)));
        break;
    }
    }
    writeProperty(options, binding.property, value);
}

void SettingsDialog::ShowBoundFormat() {
    // Only redraws: nothing here can refuse, a count of zeros below 0 keeps the old text, and a
    // length too large to read keeps it too.
    LblZoneID->setText(TxtZone->text().trimmed().toUpper());
    LblZoneID->adjustSize();
    LblZoneID->setHidden(!ChkZoneID[0]->isChecked());
    int left = LblZoneID->x();
    const int top = LblZoneID->y();
    if (!LblZoneID->isHidden()) {
        left = BoundFormat::nextLeft(left, LblZoneID->width());
    }
    lblBound_No->move(left, top);
    ignoringErrors([this] {
        if (const auto serial = BoundFormat::serialText(TxtBound_NO->text(), ChkZoneID[0]->isChecked(),
                                                        ChkZoneID[1]->isChecked())) {
            lblBound_No->setText(*serial);
            lblBound_No->adjustSize();
        }
    });
    lblProcedue_NO->move(BoundFormat::nextLeft(lblBound_No->x(), lblBound_No->width()), top);
    lblProcedue_NO->setText(BoundFormat::processText());
    lblProcedue_NO->adjustSize();
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TxtZone) {
        if (event->type() == QEvent::FocusIn) {
            // After the click that brought the focus has placed the caret.
            QMetaObject::invokeMethod(
                this, [this] { CommonFuncs::SelectAllText(TxtZone); }, Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress && !m_forwardingKey) {
            return filterZoneKey(static_cast<QKeyEvent*>(event));
        }
    } else if (qobject_cast<QAbstractButton*>(watched) != nullptr) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press moved the focus out of a box that refused to let it go: it clicks nothing.
            return m_leaveRefused;
        case QEvent::Shortcut:
            // An access key presses the button without the focus leaving the box first: cancel
            // closes as its click does, any other button first applies the box's leave rule.
            if (watched == CmdExit) {
                reject();
                return true;
            }
            return !leaveFocusedBox();
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool SettingsDialog::filterZoneKey(QKeyEvent* event) {
    // Only typed characters: Tab, Esc, Enter, Delete and the arrows work as in any box.
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).category() == QChar::Other_Control ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    QString kept;
    for (const QChar typed : text) {
        auto key = static_cast<qint16>(typed.unicode());
        CommonFuncs::FilterKey(key, true);
        if (key != 0) {
            kept.append(QChar(static_cast<char16_t>(key)));
        }
    }
    if (kept == text) {
        return false;
    }
    if (!kept.isEmpty()) {
        QKeyEvent changed(QEvent::KeyPress, event->key(), event->modifiers(), kept);
        const QScopedValueRollback<bool> forwarding(m_forwardingKey, true);
        QCoreApplication::sendEvent(TxtZone, &changed);
    }
    return true;
}

void SettingsDialog::onFocusChanged(QWidget* old, QWidget* now) {
    // Only moves inside this dialog count as leaving a box; a message box or another window does not.
    if (now == nullptr || now->window() != this) {
        return;
    }
    ignoringErrors([&] { leaveBox(old); });
}

bool SettingsDialog::leaveBox(QWidget* box) {
    if (box == TxtZone) {
        return validateZone();
    }
    if (box == TxtDeliDate) {
        leaveDeliDate();
    } else if (box == TxtDays) {
        leaveDays();
    }
    return true;
}

bool SettingsDialog::leaveFocusedBox() {
    return leaveBox(focusWidget());
}

bool SettingsDialog::validateZone() {
    TxtZone->setText(TxtZone->text().trimmed().toUpper());
    if (TxtZone->text().size() <= 3) {
        return true;
    }
    TxtZone->setFocus(Qt::OtherFocusReason);
    // Shown once the click or key that moved the focus has been handled, so that no button is left
    // half pressed under the message box; until then that click is refused.
    m_leaveRefused = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_leaveRefused = false;
            Messages::critical(QStringLiteral("区域不超过3位!"), QStringLiteral("提示!"));
        },
        Qt::QueuedConnection);
    return false;
}

void SettingsDialog::leaveDeliDate() {
    double days = 0;
    try {
        days = std::floor(TextNumber::numberOf(TxtDeliDate->text()));
    } catch (const ComError&) {
        // Too large to read: beyond the spinner's range on the side of its sign.
        const double beyond = std::numeric_limits<double>::infinity();
        days = TxtDeliDate->text().trimmed().startsWith(u'-') ? -beyond : beyond;
    }
    const double bounded = std::clamp(days, double(UpDeliDate->minimum()), double(UpDeliDate->maximum()));
    TxtDeliDate->setText(QString::number(static_cast<int>(bounded)));
}

void SettingsDialog::leaveDays() {
    bool inRange = false;
    double days = 0;
    try {
        days = TextNumber::numberOf(TxtDays->text());
        inRange = days >= upPo->minimum() && days <= upPo->maximum();
    } catch (const ComError&) { // NOLINT(bugprone-empty-catch): too large to read is out of range
    }
    TxtDays->setText(inRange ? TextNumber::formatDouble(days) : QStringLiteral("0"));
}

void SettingsDialog::CmdOK_Click() {
    try {
        // The box that still holds the focus is left first, as a click elsewhere would leave it.
        if (!leaveFocusedBox() || !checksPass()) {
            return;
        }
        Options& options = sysOptions();
        for (const Binding& binding : m_bindings) {
            writeBack(binding, options);
        }
        Transaction transaction(HostContext::instance().requireConnection());
        options.SaveOptions();
        transaction.commit();
        m_isOK = true;
        accept();
    } catch (...) {
        ShowErrorMessage(ProgramError, QStringLiteral("CmdOK_Click"));
    }
}

bool SettingsDialog::checksPass() {
    SettingsEntries entries{TxtZone->text(), std::nullopt};
    if (m_kind == SettingsKind::Material) {
        entries.percentages = SettingsEntries::Percentages{
            txtPoByPlanNoByBillPer->text(), txtPAcceptMorePer->text(), txtMSendMorePer->text()};
    }
    const QList<SettingsCheckFailure> failures = checkSettings(entries);
    if (failures.isEmpty()) {
        return true;
    }
    for (const SettingsCheckFailure& failure : failures) {
        focusBox(findChild<QWidget*>(failure.box));
    }
    Messages::information(failures.constLast().message, DialogTitle);
    return false;
}

void SettingsDialog::focusBox(QWidget* box) {
    for (int page = 0; page < 3; ++page) {
        if (!m_pages.at(page)->isAncestorOf(box)) {
            continue;
        }
        // A box the user cannot reach (hidden frame or page) cannot take the focus: leave it where it is.
        if (SSTab1->isTabVisible(page) && box->isVisibleTo(m_pages.at(page))) {
            SSTab1->setCurrentIndex(page);
            box->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
}

void SettingsDialog::CmdSel_Proteriy_Click() {
    try {
        const QString picked = ShowSelect(SelectDialog::WorkTicketAttributes, QString(),
                                          QStringLiteral("选择"), QString(), QString());
        if (picked.isEmpty()) {
            return;
        }
        TxtProteriy_ID->setText(picked);
        TxtProteriyCaption->setText(HostContext::instance().requireDataTools().AttributeCaption(
            TextNumber::integerOf(picked), HostContext::instance().Language));
    } catch (...) {
        ShowErrorMessage(ProgramError, QStringLiteral("错误"));
    }
}

void SettingsDialog::CmdFormula_Click() {
    try {
        FrmFormula& editor = FrmFormula::instance();
        editor.setFormula(TxtSalaryBonusFormula->text().trimmed());
        editor.showModal();
        if (editor.ClickOk()) {
            TxtSalaryBonusFormula->setText(editor.Formula());
        }
    } catch (...) {
        // An error must not leave through the event loop.
        ShowErrorMessage(ProgramError, QStringLiteral("错误"));
    }
}

} // namespace qensys
