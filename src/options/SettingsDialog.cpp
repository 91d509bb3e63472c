/*
 * Runs both settings dialogs on one form. Construction builds the controls, rearranges them for
 * the kind, makes the binding table and fills every page from the system options object. Confirm
 * first leaves the focused box and runs the checks. It then writes every binding into the options
 * object and saves them inside a transaction that is committed before the dialog closes. Errors
 * raised in click handlers are caught and shown as a program error.
 */
#include "options/SettingsDialog.h"

#include "options/BoundFormat.h"
#include "options/FrmFormula.h"
#include "options/Options.h"
#include "options/SettingsChecks.h"
#include "platform/db/Transaction.h"
#include "platform/error/ComError.h"
#include "platform/error/IgnoringErrors.h"
#include "platform/services/SelectDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Twips.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"
#include "shell/SpinArrows.h"
#include "shell/TextNumber.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace qensys {

namespace {

const QString ProgramError = QStringLiteral("程序错误,请重试!");
const QString DialogTitle = QStringLiteral("系统提示");

ComError objectNotSet() {
    return {ErrorNumber::ObjectNotSet, QStringLiteral("对象变量或 With 块变量未设置"),
            QStringLiteral("QenSystemForTrel63")};
}

// The pointer is null both when the host holds no options object and when it holds one that is not
// an Options. Either case raises the object-not-set error.
Options& sysOptions() {
    auto* options = qobject_cast<Options*>(HostContext::instance().SysOptions.data());
    if (options == nullptr) {
        throw objectNotSet();
    }
    return *options;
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

    // This order is needed: the bindings point at controls that build creates. The reactions are
    // connected before formLoad, so filling ChkPoAlarm enables the day box and filling TxtBound_NO
    // redraws the number sample.
    m_form.build(this);
    m_form.applyKind(m_kind);
    m_bindings = settingsBindings(m_kind, m_form);
    connectReactions();
    // placeAlarmDays measures ChkPoAlarm's caption and the box's size hint, so it runs once the
    // form exists.
    m_form.placeAlarmDays();
    formLoad();
}

void SettingsDialog::connectReactions() {
    connect(m_form.CmdOK, &QPushButton::clicked, this, &SettingsDialog::CmdOK_Click);
    connect(m_form.CmdExit, &QPushButton::clicked, this, &SettingsDialog::reject);
    connect(m_form.CmdSel_Proteriy, &QPushButton::clicked, this, &SettingsDialog::CmdSel_Proteriy_Click);
    connect(m_form.CmdFormula, &QPushButton::clicked, this, &SettingsDialog::CmdFormula_Click);
    connect(m_form.ChkPoAlarm, &QCheckBox::toggled, this, [this](bool ticked) {
        m_form.TxtDays->setEnabled(ticked);
        m_form.upPo->setEnabled(ticked);
    });
    for (QCheckBox* box : m_form.ChkZoneID) {
        connect(box, &QCheckBox::toggled, this, &SettingsDialog::ShowBoundFormat);
    }
    connect(m_form.TxtBound_NO, &QLineEdit::textChanged, this, &SettingsDialog::ShowBoundFormat);
    m_leaveRules.watch();
}

void SettingsDialog::formLoad() {
    try {
        const auto visible = visibleSettingsPages(m_kind, HostContext::instance().SoftType);
        // All three pages are filled, even hidden ones. Confirm then writes the loaded values back
        // for hidden options rather than the form's defaults.
        for (int i = 0; i < 3; ++i) {
            m_form.SSTab1->setTabVisible(i, visible.at(i));
        }
        ShowUniversalPage();
        ShowMaterialPage();
        ShowProdPage();
        // The first tab is selected only when it is visible; otherwise the tab widget's own choice
        // stands.
        if (visible[0]) {
            m_form.SSTab1->setCurrentIndex(0);
        }
    } catch (...) {
        ShowErrorMessage(ProgramError, QStringLiteral("Form_Load"));
    }
}

void SettingsDialog::fillPage(int page, const QString& procedure) {
    // Counts the bindings of this page tried so far, including the failing one. If the third
    // binding of the page raises, 3 is passed on.
    qint32 line = 0;
    try {
        const Options& options = sysOptions();
        for (const SettingsBinding& binding : m_bindings) {
            if (binding.page == page) {
                ++line;
                binding.fill(options);
            }
        }
    } catch (...) {
        RaiseError(procedure, line);
    }
}

void SettingsDialog::ShowBoundFormat() {
    // Only redraws: nothing here can refuse, a count of zeros below 0 keeps the old text, and a
    // length too large to read keeps it too.
    m_form.LblZoneID->setText(m_form.TxtZone->text().trimmed().toUpper());
    m_form.LblZoneID->adjustSize();
    // When the zone code is not included, its label is hidden. The serial label then starts at the
    // zone label's own x instead of after it.
    m_form.LblZoneID->setHidden(!m_form.ChkZoneID[0]->isChecked());
    int left = m_form.LblZoneID->x();
    const int top = m_form.LblZoneID->y();
    if (!m_form.LblZoneID->isHidden()) {
        left = BoundFormat::nextLeft(left, m_form.LblZoneID->width());
    }
    m_form.lblBound_No->move(left, top);
    // When serialText gives nothing, the label keeps its previous text and size. The procedure
    // label is then placed after it anyway.
    ignoringErrors([this] {
        if (const auto serial =
                BoundFormat::serialText(m_form.TxtBound_NO->text(), m_form.ChkZoneID[0]->isChecked(),
                                        m_form.ChkZoneID[1]->isChecked())) {
            m_form.lblBound_No->setText(*serial);
            m_form.lblBound_No->adjustSize();
        }
    });
    m_form.lblProcedue_NO->move(BoundFormat::nextLeft(m_form.lblBound_No->x(), m_form.lblBound_No->width()),
                                top);
    m_form.lblProcedue_NO->setText(BoundFormat::processText());
    m_form.lblProcedue_NO->adjustSize();
}

void SettingsDialog::CmdOK_Click() {
    try {
        // The box that still holds the focus is left first, as a click elsewhere would leave it.
        if (!m_leaveRules.leaveFocusedBox() || !checksPass()) {
            return;
        }
        Options& options = sysOptions();
        // Every binding writes into the options object before anything is saved. A binding that
        // raises ends confirm with the program error, and the dialog stays open.
        for (const SettingsBinding& binding : m_bindings) {
            binding.writeBack(options);
        }
        Transaction transaction(HostContext::instance().requireConnection());
        options.SaveOptions();
        transaction.commit();
        // m_isOK is set before accept, so a caller reading IsOK after the dialog returns sees
        // true.
        m_isOK = true;
        accept();
    } catch (...) {
        ShowErrorMessage(ProgramError, QStringLiteral("CmdOK_Click"));
    }
}

bool SettingsDialog::checksPass() {
    SettingsEntries entries{m_form.TxtZone->text(), std::nullopt};
    // Only the Material dialog checks the percentages; the System dialog does not edit them.
    if (m_kind == SettingsKind::Material) {
        entries.percentages =
            SettingsEntries::Percentages{m_form.txtPoByPlanNoByBillPer->text(),
                                         m_form.txtPAcceptMorePer->text(), m_form.txtMSendMorePer->text()};
    }
    const QList<SettingsCheckFailure> failures = checkSettings(entries);
    if (failures.isEmpty()) {
        return true;
    }
    // Each failing box is focused in turn, so the focus ends in the last reachable one, matching
    // the one message shown. For example, if the zone and the send percentage both fail, the focus
    // ends in txtMSendMorePer with that box's message.
    for (const SettingsCheckFailure& failure : failures) {
        focusBox(findChild<QWidget*>(failure.box));
    }
    Messages::information(failures.constLast().message, DialogTitle);
    return false;
}

void SettingsDialog::focusBox(QWidget* box) {
    for (int page = 0; page < 3; ++page) {
        // The first page that contains the box decides. A box on none of the three pages gets no
        // focus.
        if (!m_form.pages.at(page)->isAncestorOf(box)) {
            continue;
        }
        // A box the user cannot reach (hidden frame or page) cannot take the focus: leave it where it is.
        if (m_form.SSTab1->isTabVisible(page) && box->isVisibleTo(m_form.pages.at(page))) {
            m_form.SSTab1->setCurrentIndex(page);
            box->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
}

void SettingsDialog::CmdSel_Proteriy_Click() {
    try {
        const QString picked = ShowSelect(SelectDialog::WorkTicketAttributes, QString(),
                                          QStringLiteral("选择"), QString(), QString());
        // An empty result means nothing was picked; both boxes keep their values.
        if (picked.isEmpty()) {
            return;
        }
        m_form.TxtProteriy_ID->setText(picked);
        m_form.TxtProteriyCaption->setText(HostContext::instance().requireDataTools().AttributeCaption(
            TextNumber::integerOf(picked), HostContext::instance().Language));
    } catch (...) {
        ShowErrorMessage(ProgramError, QStringLiteral("错误"));
    }
}

void SettingsDialog::CmdFormula_Click() {
    try {
        FrmFormula& editor = FrmFormula::instance();
        // The editor is a single shared instance, seeded with the trimmed formula. The box is
        // replaced only when the editor reports OK.
        editor.setFormula(m_form.TxtSalaryBonusFormula->text().trimmed());
        editor.showModal();
        if (editor.ClickOk()) {
            m_form.TxtSalaryBonusFormula->setText(editor.Formula());
        }
    } catch (...) {
        // An error must not leave through the event loop.
        ShowErrorMessage(ProgramError, QStringLiteral("错误"));
    }
}

} // namespace qensys
