#pragma once

#include "options/SettingsKind.h"

#include <array>

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace qensys {

class SpinArrows;

// Every control of both settings dialogs, built and laid out on the three pages "通用",
// "物料管理" and "生产管理" with the confirm and cancel buttons below them. The controls keep the
// names the dialogs, their tests and the form utilities know them by.
class SettingsForm {
public:
    // Builds the controls into the dialog.
    void build(QDialog* dialog);
    // Hides what the kind does not show; the material options bring the decimal places to the first page.
    void applyKind(SettingsKind kind);
    // Places the alarm day box and its spinner in the blank gap of the alarm check box's caption.
    void placeAlarmDays();

    QTabWidget* SSTab1 = nullptr;
    std::array<QWidget*, 3> pages{};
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

private:
    QWidget* buildUniversalPage();
    QWidget* buildMaterialPage();
    QWidget* buildProdPage();
    QGroupBox* buildDecimalFrame();
    QGroupBox* buildPurchaseFrame();
    QGroupBox* buildDocumentFrame();
    QGroupBox* buildFormatFrame();
    QGroupBox* buildCuttingFrame();
    QGroupBox* buildSalaryFrame();

    QVBoxLayout* m_universalTop = nullptr;
    QVBoxLayout* m_materialLeft = nullptr;
};

} // namespace qensys
