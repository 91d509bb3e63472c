/*
 * Declares the options object: one Qt property per option, each backed by a plain field with a
 * getter and setter, plus four context properties that forward to HostContext. Options.cpp reaches
 * the stored options only through the meta-object system by property name, so a stored option's
 * Q_PROPERTY name, type and field must match its entry in the row table there. ReadOptions fills
 * the fields from the database, setText and the setters change them in memory, and SaveOptions or
 * saveOnly write them back; nothing reaches the table until one of those runs. ParRyll_AddJO is a
 * property but not a stored option, so loading and saving leave it alone.
 */
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace qensys {

// Only declared here: the class appears by reference in ReadOptionsByRecordset, so the full
// definition is needed only in Options.cpp.
class OptionRowIndex;

// The system-wide options: 49 typed properties, 48 of them stored as name/value rows of the
// table Options. The context properties write the shared HostContext; the object keeps no copy.
class Options : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* Connect READ Connect WRITE setConnect)
    Q_PROPERTY(QString Operator READ Operator WRITE setOperator)
    Q_PROPERTY(QString AppPath READ AppPath WRITE setAppPath)
    Q_PROPERTY(qint16 Language READ Language WRITE setLanguage)
    Q_PROPERTY(QString CompanyName READ CompanyName WRITE setCompanyName)
    Q_PROPERTY(bool AutoJoIncrease READ AutoJoIncrease WRITE setAutoJoIncrease)
    Q_PROPERTY(qint16 Prod_Deli_Leday READ Prod_Deli_Leday WRITE setProd_Deli_Leday)
    Q_PROPERTY(qint16 PrintNum1 READ PrintNum1 WRITE setPrintNum1)
    Q_PROPERTY(qint16 PrintNum2 READ PrintNum2 WRITE setPrintNum2)
    Q_PROPERTY(qint16 PrintNum3 READ PrintNum3 WRITE setPrintNum3)
    Q_PROPERTY(bool POAlarm READ POAlarm WRITE setPOAlarm)
    Q_PROPERTY(qint16 POAlarmDays READ POAlarmDays WRITE setPOAlarmDays)
    Q_PROPERTY(bool NoNullMatNoShow READ NoNullMatNoShow WRITE setNoNullMatNoShow)
    Q_PROPERTY(bool MinusStock READ MinusStock WRITE setMinusStock)
    Q_PROPERTY(bool NoAllowBetweenProd READ NoAllowBetweenProd WRITE setNoAllowBetweenProd)
    Q_PROPERTY(bool JudgeOverPlan READ JudgeOverPlan WRITE setJudgeOverPlan)
    Q_PROPERTY(bool Bound_NoIncludeZoneID READ Bound_NoIncludeZoneID WRITE setBound_NoIncludeZoneID)
    Q_PROPERTY(bool Bound_NoInZero READ Bound_NoInZero WRITE setBound_NoInZero)
    Q_PROPERTY(qint16 Bound_NO_Len READ Bound_NO_Len WRITE setBound_NO_Len)
    Q_PROPERTY(qint16 Procedue_NO_Len READ Procedue_NO_Len WRITE setProcedue_NO_Len)
    Q_PROPERTY(qint16 MakeBoundNoType READ MakeBoundNoType WRITE setMakeBoundNoType)
    Q_PROPERTY(qint16 ParRyll_AddJO READ ParRyll_AddJO WRITE setParRyll_AddJO)
    Q_PROPERTY(bool Prod_JO_Primary READ Prod_JO_Primary WRITE setProd_JO_Primary)
    Q_PROPERTY(bool Control_PayRollIn READ Control_PayRollIn WRITE setControl_PayRollIn)
    Q_PROPERTY(bool TicketLathe READ TicketLathe WRITE setTicketLathe)
    Q_PROPERTY(bool PayRollRegFlag READ PayRollRegFlag WRITE setPayRollRegFlag)
    Q_PROPERTY(bool ControlPDCount READ ControlPDCount WRITE setControlPDCount)
    Q_PROPERTY(bool ControlFlag READ ControlFlag WRITE setControlFlag)
    Q_PROPERTY(qint16 ImportTimeCardType READ ImportTimeCardType WRITE setImportTimeCardType)
    Q_PROPERTY(bool BoundGenerateMode READ BoundGenerateMode WRITE setBoundGenerateMode)
    Q_PROPERTY(bool DefaultLongSet READ DefaultLongSet WRITE setDefaultLongSet)
    Q_PROPERTY(qint16 Procedue_Property READ Procedue_Property WRITE setProcedue_Property)
    Q_PROPERTY(bool SalarySumForDozen READ SalarySumForDozen WRITE setSalarySumForDozen)
    Q_PROPERTY(bool SalarySumAddBase READ SalarySumAddBase WRITE setSalarySumAddBase)
    Q_PROPERTY(QString SalaryBonusCaption READ SalaryBonusCaption WRITE setSalaryBonusCaption)
    Q_PROPERTY(QString SalaryBonusFormula READ SalaryBonusFormula WRITE setSalaryBonusFormula)
    Q_PROPERTY(qint16 ProceduePriceBits READ ProceduePriceBits WRITE setProceduePriceBits)
    Q_PROPERTY(qint16 SalaryDecimalCount READ SalaryDecimalCount WRITE setSalaryDecimalCount)
    Q_PROPERTY(QString ZoneCode READ ZoneCode WRITE setZoneCode)
    Q_PROPERTY(qint16 ChkMaterialCalcMode READ ChkMaterialCalcMode WRITE setChkMaterialCalcMode)
    Q_PROPERTY(bool MSBalanceByFactory READ MSBalanceByFactory WRITE setMSBalanceByFactory)
    Q_PROPERTY(
        bool MultiSendBillFromOneNotify READ MultiSendBillFromOneNotify WRITE setMultiSendBillFromOneNotify)
    Q_PROPERTY(
        bool MultiDeliBillFromOneNotify READ MultiDeliBillFromOneNotify WRITE setMultiDeliBillFromOneNotify)
    Q_PROPERTY(double PoByPlanNoByBillPer READ PoByPlanNoByBillPer WRITE setPoByPlanNoByBillPer)
    Q_PROPERTY(bool MSNotifyUsableMinStock READ MSNotifyUsableMinStock WRITE setMSNotifyUsableMinStock)
    Q_PROPERTY(bool PAcceptByBill READ PAcceptByBill WRITE setPAcceptByBill)
    Q_PROPERTY(double PAcceptMorePer READ PAcceptMorePer WRITE setPAcceptMorePer)
    Q_PROPERTY(double MSendMorePer READ MSendMorePer WRITE setMSendMorePer)
    Q_PROPERTY(bool MSendByBill READ MSendByBill WRITE setMSendByBill)
    Q_PROPERTY(bool PoPlanByMaterialPrint READ PoPlanByMaterialPrint WRITE setPoPlanByMaterialPrint)
    Q_PROPERTY(bool PAcceptByMaterialPrint READ PAcceptByMaterialPrint WRITE setPAcceptByMaterialPrint)
    Q_PROPERTY(bool PBackByMaterialPrint READ PBackByMaterialPrint WRITE setPBackByMaterialPrint)
    Q_PROPERTY(bool PAcceptFecthPlanPrice READ PAcceptFecthPlanPrice WRITE setPAcceptFecthPlanPrice)

public:
    // Every stored field holds its default (false, 0, 0.0 or empty) until ReadOptions runs, while
    // the context properties already show whatever HostContext holds.
    explicit Options(QObject* parent = nullptr);

    // Setting any of these four on one Options object changes it for every other Options object
    // and for all code that reads HostContext directly.
    QObject* Connect() const;
    void setConnect(QObject* connection);
    QString Operator() const;
    void setOperator(const QString& operatorNo);
    QString AppPath() const;
    void setAppPath(const QString& appPath);
    qint16 Language() const;
    void setLanguage(qint16 language);

    // Loads the 48 stored options from the table Options; raises with the chained source.
    Q_INVOKABLE void ReadOptions();
    // Writes the 48 stored options through DataTools, inside the caller's transaction.
    Q_INVOKABLE void SaveOptions();
    // Writes only the named stored options (property names, any case), as SaveOptions writes them.
    void saveOnly(const QStringList& names);

    // The stored options' property names, in reading order.
    static QStringList storedNames();
    // The property name of a stored option named in any letter case; raises for any other name.
    static QString propertyNamed(const QString& name);
    // A stored option's value as SaveOptions writes it.
    QString textOf(const QString& name) const;
    // Sets a stored option from text as ReadOptions converts it. Raises for a name that is not a
    // stored option and for a text its type cannot hold: a boolean takes True or False (or a
    // number), a number a text that starts with one.
    void setText(const QString& name, const QString& text);

    // ReadOptions loads string options trimmed, but setText writes them untrimmed, so spaces set
    // there around CompanyName, SalaryBonusCaption, SalaryBonusFormula or ZoneCode are saved as
    // given.
    QString CompanyName() const { return m_CompanyName; }
    void setCompanyName(const QString& value) { m_CompanyName = value; }
    bool AutoJoIncrease() const { return m_AutoJoIncrease; }
    void setAutoJoIncrease(bool value) { m_AutoJoIncrease = value; }
    // The qint16 setters take the full 16-bit range; any narrower range is left to callers such as
    // OptionRules::accepted.
    qint16 Prod_Deli_Leday() const { return m_Prod_Deli_Leday; }
    void setProd_Deli_Leday(qint16 value) { m_Prod_Deli_Leday = value; }
    qint16 PrintNum1() const { return m_PrintNum1; }
    void setPrintNum1(qint16 value) { m_PrintNum1 = value; }
    qint16 PrintNum2() const { return m_PrintNum2; }
    void setPrintNum2(qint16 value) { m_PrintNum2 = value; }
    qint16 PrintNum3() const { return m_PrintNum3; }
    void setPrintNum3(qint16 value) { m_PrintNum3 = value; }
    bool POAlarm() const { return m_POAlarm; }
    void setPOAlarm(bool value) { m_POAlarm = value; }
    // May be negative: the field is signed and the setter passes any value through.
    qint16 POAlarmDays() const { return m_POAlarmDays; }
    void setPOAlarmDays(qint16 value) { m_POAlarmDays = value; }
    bool NoNullMatNoShow() const { return m_NoNullMatNoShow; }
    void setNoNullMatNoShow(bool value) { m_NoNullMatNoShow = value; }
    bool MinusStock() const { return m_MinusStock; }
    void setMinusStock(bool value) { m_MinusStock = value; }
    bool NoAllowBetweenProd() const { return m_NoAllowBetweenProd; }
    void setNoAllowBetweenProd(bool value) { m_NoAllowBetweenProd = value; }
    bool JudgeOverPlan() const { return m_JudgeOverPlan; }
    void setJudgeOverPlan(bool value) { m_JudgeOverPlan = value; }
    bool Bound_NoIncludeZoneID() const { return m_Bound_NoIncludeZoneID; }
    void setBound_NoIncludeZoneID(bool value) { m_Bound_NoIncludeZoneID = value; }
    bool Bound_NoInZero() const { return m_Bound_NoInZero; }
    void setBound_NoInZero(bool value) { m_Bound_NoInZero = value; }
    qint16 Bound_NO_Len() const { return m_Bound_NO_Len; }
    void setBound_NO_Len(qint16 value) { m_Bound_NO_Len = value; }
    qint16 Procedue_NO_Len() const { return m_Procedue_NO_Len; }
    void setProcedue_NO_Len(qint16 value) { m_Procedue_NO_Len = value; }
    qint16 MakeBoundNoType() const { return m_MakeBoundNoType; }
    void setMakeBoundNoType(qint16 value) { m_MakeBoundNoType = value; }
    // Not in the stored table of Options.cpp, so ReadOptions, SaveOptions, setText and textOf
    // never touch it; it stays at 0 unless set directly.
    qint16 ParRyll_AddJO() const { return m_ParRyll_AddJO; }
    // Any nonzero value is stored as -1 and zero as 0, so setting 5 or 1 both make the getter
    // return -1.
    void setParRyll_AddJO(qint16 value) { m_ParRyll_AddJO = value != 0 ? qint16(-1) : qint16(0); }
    bool Prod_JO_Primary() const { return m_Prod_JO_Primary; }
    void setProd_JO_Primary(bool value) { m_Prod_JO_Primary = value; }
    bool Control_PayRollIn() const { return m_Control_PayRollIn; }
    void setControl_PayRollIn(bool value) { m_Control_PayRollIn = value; }
    bool TicketLathe() const { return m_TicketLathe; }
    void setTicketLathe(bool value) { m_TicketLathe = value; }
    bool PayRollRegFlag() const { return m_PayRollRegFlag; }
    void setPayRollRegFlag(bool value) { m_PayRollRegFlag = value; }
    bool ControlPDCount() const { return m_ControlPDCount; }
    void setControlPDCount(bool value) { m_ControlPDCount = value; }
    bool ControlFlag() const { return m_ControlFlag; }
    void setControlFlag(bool value) { m_ControlFlag = value; }
    qint16 ImportTimeCardType() const { return m_ImportTimeCardType; }
    void setImportTimeCardType(qint16 value) { m_ImportTimeCardType = value; }
    bool BoundGenerateMode() const { return m_BoundGenerateMode; }
    void setBoundGenerateMode(bool value) { m_BoundGenerateMode = value; }
    bool DefaultLongSet() const { return m_DefaultLongSet; }
    void setDefaultLongSet(bool value) { m_DefaultLongSet = value; }
    // The setter takes any value; only ReadOptions moves a value outside 1 to 3 back to 1, so a 0
    // set here stays until the next load and is saved as is.
    qint16 Procedue_Property() const { return m_Procedue_Property; }
    void setProcedue_Property(qint16 value) { m_Procedue_Property = value; }
    bool SalarySumForDozen() const { return m_SalarySumForDozen; }
    void setSalarySumForDozen(bool value) { m_SalarySumForDozen = value; }
    bool SalarySumAddBase() const { return m_SalarySumAddBase; }
    void setSalarySumAddBase(bool value) { m_SalarySumAddBase = value; }
    QString SalaryBonusCaption() const { return m_SalaryBonusCaption; }
    void setSalaryBonusCaption(const QString& value) { m_SalaryBonusCaption = value; }
    // Held as plain text with no check here; OptionsEditor checks it through OptionRules::accepted
    // before setting it.
    QString SalaryBonusFormula() const { return m_SalaryBonusFormula; }
    void setSalaryBonusFormula(const QString& value) { m_SalaryBonusFormula = value; }
    qint16 ProceduePriceBits() const { return m_ProceduePriceBits; }
    void setProceduePriceBits(qint16 value) { m_ProceduePriceBits = value; }
    qint16 SalaryDecimalCount() const { return m_SalaryDecimalCount; }
    void setSalaryDecimalCount(qint16 value) { m_SalaryDecimalCount = value; }
    // Stored under the row name Zone, the only stored option with a differently named row;
    // propertyNamed, setText and textOf need ZoneCode.
    QString ZoneCode() const { return m_ZoneCode; }
    void setZoneCode(const QString& value) { m_ZoneCode = value; }
    qint16 ChkMaterialCalcMode() const { return m_ChkMaterialCalcMode; }
    void setChkMaterialCalcMode(qint16 value) { m_ChkMaterialCalcMode = value; }
    bool MSBalanceByFactory() const { return m_MSBalanceByFactory; }
    void setMSBalanceByFactory(bool value) { m_MSBalanceByFactory = value; }
    bool MultiSendBillFromOneNotify() const { return m_MultiSendBillFromOneNotify; }
    void setMultiSendBillFromOneNotify(bool value) { m_MultiSendBillFromOneNotify = value; }
    bool MultiDeliBillFromOneNotify() const { return m_MultiDeliBillFromOneNotify; }
    void setMultiDeliBillFromOneNotify(bool value) { m_MultiDeliBillFromOneNotify = value; }
    // A loaded 0 becomes 100 in ReadOptions; this setter keeps 0.
    double PoByPlanNoByBillPer() const { return m_PoByPlanNoByBillPer; }
    void setPoByPlanNoByBillPer(double value) { m_PoByPlanNoByBillPer = value; }
    bool MSNotifyUsableMinStock() const { return m_MSNotifyUsableMinStock; }
    void setMSNotifyUsableMinStock(bool value) { m_MSNotifyUsableMinStock = value; }
    bool PAcceptByBill() const { return m_PAcceptByBill; }
    void setPAcceptByBill(bool value) { m_PAcceptByBill = value; }
    // PAcceptMorePer and MSendMorePer are formatted for saving and textOf through
    // TextNumber::formatDouble.
    double PAcceptMorePer() const { return m_PAcceptMorePer; }
    void setPAcceptMorePer(double value) { m_PAcceptMorePer = value; }
    double MSendMorePer() const { return m_MSendMorePer; }
    void setMSendMorePer(double value) { m_MSendMorePer = value; }
    // Read after PAcceptMorePer but written before it, by the write order built in Options.cpp.
    bool MSendByBill() const { return m_MSendByBill; }
    void setMSendByBill(bool value) { m_MSendByBill = value; }
    bool PoPlanByMaterialPrint() const { return m_PoPlanByMaterialPrint; }
    void setPoPlanByMaterialPrint(bool value) { m_PoPlanByMaterialPrint = value; }
    bool PAcceptByMaterialPrint() const { return m_PAcceptByMaterialPrint; }
    void setPAcceptByMaterialPrint(bool value) { m_PAcceptByMaterialPrint = value; }
    bool PBackByMaterialPrint() const { return m_PBackByMaterialPrint; }
    void setPBackByMaterialPrint(bool value) { m_PBackByMaterialPrint = value; }
    bool PAcceptFecthPlanPrice() const { return m_PAcceptFecthPlanPrice; }
    void setPAcceptFecthPlanPrice(bool value) { m_PAcceptFecthPlanPrice = value; }

private:
    // Shared by SaveOptions and saveOnly: included receives each option's property name in write
    // order and decides whether its row is written.
    void saveRows(const std::function<bool(const char* property)>& included);
    // Stored text of the option row rowName, trimmed; "" when the row is missing.
    static QString ReadOptionsByRecordset(const OptionRowIndex& rows, const QString& rowName);

    // Each field backs the property of the same name without the m_ prefix; the defaults hold
    // until ReadOptions or a setter runs.
    QString m_CompanyName;
    bool m_AutoJoIncrease = false;
    qint16 m_Prod_Deli_Leday = 0;
    qint16 m_PrintNum1 = 0;
    qint16 m_PrintNum2 = 0;
    qint16 m_PrintNum3 = 0;
    bool m_POAlarm = false;
    qint16 m_POAlarmDays = 0;
    bool m_NoNullMatNoShow = false;
    bool m_MinusStock = false;
    bool m_NoAllowBetweenProd = false;
    bool m_JudgeOverPlan = false;
    bool m_Bound_NoIncludeZoneID = false;
    bool m_Bound_NoInZero = false;
    qint16 m_Bound_NO_Len = 0;
    qint16 m_Procedue_NO_Len = 0;
    qint16 m_MakeBoundNoType = 0;
    qint16 m_ParRyll_AddJO = 0;
    bool m_Prod_JO_Primary = false;
    bool m_Control_PayRollIn = false;
    bool m_TicketLathe = false;
    bool m_PayRollRegFlag = false;
    bool m_ControlPDCount = false;
    bool m_ControlFlag = false;
    qint16 m_ImportTimeCardType = 0;
    bool m_BoundGenerateMode = false;
    bool m_DefaultLongSet = false;
    // 0 until the first load; after ReadOptions it lies in 1 to 3.
    qint16 m_Procedue_Property = 0;
    bool m_SalarySumForDozen = false;
    bool m_SalarySumAddBase = false;
    QString m_SalaryBonusCaption;
    QString m_SalaryBonusFormula;
    qint16 m_ProceduePriceBits = 0;
    qint16 m_SalaryDecimalCount = 0;
    QString m_ZoneCode;
    qint16 m_ChkMaterialCalcMode = 0;
    bool m_MSBalanceByFactory = false;
    bool m_MultiSendBillFromOneNotify = false;
    bool m_MultiDeliBillFromOneNotify = false;
    // 0.0 until loaded; ReadOptions never leaves it at 0.
    double m_PoByPlanNoByBillPer = 0.0;
    bool m_MSNotifyUsableMinStock = false;
    bool m_PAcceptByBill = false;
    double m_PAcceptMorePer = 0.0;
    double m_MSendMorePer = 0.0;
    bool m_MSendByBill = false;
    bool m_PoPlanByMaterialPrint = false;
    bool m_PAcceptByMaterialPrint = false;
    bool m_PBackByMaterialPrint = false;
    bool m_PAcceptFecthPlanPrice = false;
};

} // namespace qensys
