#pragma once

#include "options/SettingsKind.h"

#include <QDialog>
#include <array>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;

namespace qensys {

class Options;
class SpinArrows;

// The one form behind both settings dialogs: every control of both, the filling from the
// options object, the number sample, the reactions and the confirm. The kind decides the
// caption, the pages a product variant shows, which frames are visible, and whether the
// production and material options are edited and checked.
class SettingsDialog : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool IsOK READ IsOK)

public:
    // True only after a successful save, set just before the dialog closes.
    bool IsOK() const { return m_isOK; }

protected:
    SettingsDialog(SettingsKind kind, const QString& name, const QString& caption, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Conversion { Text, TrimmedUpper, Flag, Integer, Percent, TickedNonZero, Choice, Attribute };
    // One option shown by one control (a pair of option buttons for Choice), in fill and save order.
    struct Binding {
        const char* property;
        int page;
        Conversion conversion;
        QWidget* control;
        QAbstractButton* second = nullptr;
        qint16 firstValue = 0;
        qint16 secondValue = 0;
    };

    QWidget* buildUniversalPage();
    QWidget* buildMaterialPage();
    QWidget* buildProdPage();
    QGroupBox* buildDecimalFrame();
    QGroupBox* buildPurchaseFrame();
    QGroupBox* buildDocumentFrame();
    QGroupBox* buildFormatFrame();
    QGroupBox* buildCuttingFrame();
    QGroupBox* buildSalaryFrame();
    void placeAlarmDays();
    void applyKind();
    void bindOptions();
    void connectReactions();

    void formLoad();
    void fillPage(int page, const QString& procedure);
    void ShowUniversalPage() { fillPage(0, QStringLiteral("ShowUniversalPage")); }
    void ShowMaterialPage() { fillPage(1, QStringLiteral("ShowMaterialPage")); }
    void ShowProdPage() { fillPage(2, QStringLiteral("ShowProdPage")); }
    void fill(const Binding& binding, const Options& options);
    void writeBack(const Binding& binding, Options& options) const;
    void ShowBoundFormat();

    void onFocusChanged(QWidget* old, QWidget* now);
    // The leave rule of box, when it has one; false when the box keeps the focus.
    bool leaveBox(QWidget* box);
    bool leaveFocusedBox();
    bool validateZone();
    void leaveDeliDate();
    void leaveDays();
    bool filterZoneKey(QKeyEvent* event);

    void CmdOK_Click();
    bool checksPass();
    void CmdSel_Proteriy_Click();
    void CmdFormula_Click();
    void focusBox(QWidget* box);

    SettingsKind m_kind;
    bool m_isOK = false;
    bool m_forwardingKey = false;
    // The zone box has just refused to let the focus go; the press that tried is ignored.
    bool m_leaveRefused = false;
    std::vector<Binding> m_bindings;

    QTabWidget* SSTab1 = nullptr;
    std::array<QWidget*, 3> m_pages{};
    QVBoxLayout* m_universalTop = nullptr;
    QVBoxLayout* m_materialLeft = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdExit = nullptr;

    // Page "通用"
    QLabel* Label1 = nullptr;
    QLineEdit* TxtCompany = nullptr;
    QGroupBox* Frame5 = nullptr;
    QCheckBox* ChkAutoCreateJo = nullptr;
    QLineEdit* TxtDeliDate = nullptr;
    SpinArrows* UpDeliDate = nullptr;
    QLabel* LblZone = nullptr;
    QLineEdit* TxtZone = nullptr;

    // Page "物料管理", system settings
    QGroupBox* Frame2_0 = nullptr;
    QLineEdit* TxtDeciDigitsQantity = nullptr;
    QLineEdit* TxtDeciDigitsPrice = nullptr;
    QLineEdit* TxtDeciDigitsAmount = nullptr;
    QGroupBox* Frame2_2 = nullptr;
    QCheckBox* ChkPoAlarm = nullptr;
    QLineEdit* TxtDays = nullptr;
    SpinArrows* upPo = nullptr;
    QGroupBox* Frame2_3 = nullptr;
    QCheckBox* ChkNoNullMatNoShow = nullptr;
    QGroupBox* Frame3_2 = nullptr;
    QCheckBox* ChkMinusStock = nullptr;
    QCheckBox* ChkNoAllowBetweenProd = nullptr;
    QCheckBox* ChkJudgeOverPlan = nullptr;

    // Page "物料管理", production and material options
    QGroupBox* Frame4_0 = nullptr;
    std::array<QRadioButton*, 2> OptChkMaterialCalcMode{};
    QGroupBox* Frame7 = nullptr;
    QCheckBox* chkPoPlanByMaterialPrint = nullptr;
    QCheckBox* chkPAcceptByMaterialPrint = nullptr;
    QCheckBox* chkPBackByMaterialPrint = nullptr;
    QGroupBox* Frame4_2 = nullptr;
    QCheckBox* ChkMSBalanceByFactory = nullptr;
    QCheckBox* chkPAcceptFecthPlanPrice = nullptr;
    QCheckBox* chkMultiSendBillFromOneNotify = nullptr;
    QCheckBox* chkMultiDeliBillFromOneNotify = nullptr;
    QCheckBox* chkPAcceptByBill = nullptr;
    QCheckBox* chkMSNotifyUsableMinStock = nullptr;
    QCheckBox* chkMSendByBill = nullptr;
    QLineEdit* txtPoByPlanNoByBillPer = nullptr;
    QLineEdit* txtPAcceptMorePer = nullptr;
    QLineEdit* txtMSendMorePer = nullptr;

    // Page "生产管理"
    QGroupBox* Frame4_1 = nullptr;
    QLabel* LblZoneID = nullptr;
    QLabel* lblBound_No = nullptr;
    QLabel* lblProcedue_NO = nullptr;
    std::array<QCheckBox*, 2> ChkZoneID{};
    QLineEdit* TxtBound_NO = nullptr;
    QLineEdit* TxtProcedue_NO = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 2> OptMakeBoundNo{};
    QCheckBox* ChkJo = nullptr;
    QGroupBox* Frame4_3 = nullptr;
    QCheckBox* ChkControl_PayRollIn = nullptr;
    QCheckBox* ChkControlPosition = nullptr;
    QCheckBox* ChkPayroll = nullptr;
    QCheckBox* ChkPdCount = nullptr;
    QCheckBox* ChkFlag = nullptr;
    QGroupBox* Frame4_5 = nullptr;
    std::array<QRadioButton*, 2> Opt_ImportTime{};
    QGroupBox* Frame6 = nullptr;
    QCheckBox* ChkBoundMode = nullptr;
    QCheckBox* ChkDefaultLong = nullptr;
    QLineEdit* TxtProteriy_ID = nullptr;
    QPushButton* CmdSel_Proteriy = nullptr;
    QLineEdit* TxtProteriyCaption = nullptr;
    QGroupBox* Frame4_4 = nullptr;
    QCheckBox* ChkDozen = nullptr;
    QCheckBox* ChkSalayAdd = nullptr;
    QLineEdit* TxtSalaryBonusCaption = nullptr;
    QLineEdit* TxtSalaryBonusFormula = nullptr;
    QPushButton* CmdFormula = nullptr;
    QGroupBox* Frame4_6 = nullptr;
    QLineEdit* TxtDeciDigitsProcedue = nullptr;
    QLineEdit* TxtDeciDigitsSalary = nullptr;
};

} // namespace qensys
