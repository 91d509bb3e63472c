/*
 * Links each stored option to the control that edits it and converts values between the two.
 * settingsBindings builds the table for one dialog kind from the controls a built SettingsForm
 * already holds. The dialog calls fill on each binding to show the values and writeBack on each,
 * in table order, before it saves. Both directions find the option by its property name on the
 * Options object and raise an application error when that name is not one of its properties.
 */
#include "options/SettingsBindings.h"

#include "options/Options.h"
#include "options/SettingsForm.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"
#include "shell/TextNumber.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <initializer_list>

namespace qensys {

namespace {

// Makes the option button unselected even inside its exclusive group.
void clearOption(QAbstractButton* button) {
    // The checked button of an auto-exclusive group refuses to be unchecked, so exclusivity is
    // switched off for the change and switched back on after it.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

QVariant readProperty(const Options& options, const char* name) {
    QVariant value = options.property(name);
    // QObject::property returns an invalid variant when the object has no property of that name.
    // That is the only case turned into an error here.
    if (!value.isValid()) {
        throw ComError(ErrorNumber::Application, QStringLiteral("没有属性 %1").arg(QLatin1String(name)),
                       QStringLiteral("QenSystemForTrel63"));
    }
    return value;
}

void writeProperty(Options& options, const char* name, const QVariant& value) {
    // setProperty returns false when the name is not a declared property of the object. It then
    // raises the same error that a missing property raises on read.
    if (!options.setProperty(name, value)) {
        throw ComError(ErrorNumber::Application, QStringLiteral("没有属性 %1").arg(QLatin1String(name)),
                       QStringLiteral("QenSystemForTrel63"));
    }
}

} // namespace

// The page number groups bindings for filling, not by tab: each fillPage pass shows exactly the
// bindings that carry its number. The vector order is both the fill order and the write-back
// order.
std::vector<SettingsBinding> settingsBindings(SettingsKind kind, const SettingsForm& form) {
    using C = SettingsBinding::Conversion;
    std::vector<SettingsBinding> bindings = {
        {"CompanyName", 0, C::Text, form.TxtCompany},
        {"AutoJoIncrease", 0, C::Flag, form.ChkAutoCreateJo},
        {"Prod_Deli_Leday", 0, C::Integer, form.TxtDeliDate},
        {"ZoneCode", 0, C::TrimmedUpper, form.TxtZone},
        {"PrintNum1", 1, C::Integer, form.TxtDeciDigitsQantity},
        {"PrintNum2", 1, C::Integer, form.TxtDeciDigitsPrice},
        {"PrintNum3", 1, C::Integer, form.TxtDeciDigitsAmount},
        {"POAlarm", 1, C::Flag, form.ChkPoAlarm},
        {"POAlarmDays", 1, C::Integer, form.TxtDays},
        {"NoNullMatNoShow", 1, C::Flag, form.ChkNoNullMatNoShow},
        {"MinusStock", 1, C::Flag, form.ChkMinusStock},
        {"NoAllowBetweenProd", 1, C::Flag, form.ChkNoAllowBetweenProd},
        {"JudgeOverPlan", 1, C::Flag, form.ChkJudgeOverPlan},
        {"Bound_NoIncludeZoneID", 2, C::Flag, form.ChkZoneID[0]},
        {"Bound_NoInZero", 2, C::Flag, form.ChkZoneID[1]},
        {"Bound_NO_Len", 2, C::Integer, form.TxtBound_NO},
        {"Procedue_NO_Len", 2, C::Integer, form.TxtProcedue_NO},
        {"MakeBoundNoType", 2, C::Choice, form.OptMakeBoundNo[0], form.OptMakeBoundNo[1], 0, 1},
        {"ParRyll_AddJO", 2, C::TickedNonZero, form.ChkJo},
        {"Control_PayRollIn", 2, C::Flag, form.ChkControl_PayRollIn},
        {"TicketLathe", 2, C::Flag, form.ChkControlPosition},
        {"PayRollRegFlag", 2, C::Flag, form.ChkPayroll},
        {"ControlPDCount", 2, C::Flag, form.ChkPdCount},
        {"ControlFlag", 2, C::Flag, form.ChkFlag},
        {"ImportTimeCardType", 2, C::Choice, form.Opt_ImportTime[0], form.Opt_ImportTime[1], 1, 2},
        {"BoundGenerateMode", 2, C::Flag, form.ChkBoundMode},
        {"DefaultLongSet", 2, C::Flag, form.ChkDefaultLong},
        {"Procedue_Property", 2, C::Attribute, form.TxtProteriy_ID, form.TxtProteriyCaption},
        {"SalarySumForDozen", 2, C::Flag, form.ChkDozen},
        {"SalarySumAddBase", 2, C::Flag, form.ChkSalayAdd},
        {"SalaryBonusCaption", 2, C::Text, form.TxtSalaryBonusCaption},
        {"SalaryBonusFormula", 2, C::Text, form.TxtSalaryBonusFormula},
        {"ProceduePriceBits", 2, C::Integer, form.TxtDeciDigitsProcedue},
        {"SalaryDecimalCount", 2, C::Integer, form.TxtDeciDigitsSalary},
    };
    // A System dialog stops after the shared options. Its material frames stay hidden, and their
    // options are neither filled nor written.
    if (kind == SettingsKind::System) {
        return bindings;
    }
    // The production and material options follow, filled with the production page.
    const std::initializer_list<SettingsBinding> materialOptions = {
        {"ChkMaterialCalcMode", 2, C::Choice, form.OptChkMaterialCalcMode[0], form.OptChkMaterialCalcMode[1],
         0, 1},
        {"MSBalanceByFactory", 2, C::Flag, form.ChkMSBalanceByFactory},
        {"MultiSendBillFromOneNotify", 2, C::Flag, form.chkMultiSendBillFromOneNotify},
        {"MultiDeliBillFromOneNotify", 2, C::Flag, form.chkMultiDeliBillFromOneNotify},
        {"PoByPlanNoByBillPer", 2, C::Percent, form.txtPoByPlanNoByBillPer},
        {"MSNotifyUsableMinStock", 2, C::Flag, form.chkMSNotifyUsableMinStock},
        {"PAcceptByBill", 2, C::Flag, form.chkPAcceptByBill},
        {"MSendByBill", 2, C::Flag, form.chkMSendByBill},
        {"PAcceptMorePer", 2, C::Percent, form.txtPAcceptMorePer},
        {"MSendMorePer", 2, C::Percent, form.txtMSendMorePer},
        {"PoPlanByMaterialPrint", 2, C::Flag, form.chkPoPlanByMaterialPrint},
        {"PAcceptByMaterialPrint", 2, C::Flag, form.chkPAcceptByMaterialPrint},
        {"PBackByMaterialPrint", 2, C::Flag, form.chkPBackByMaterialPrint},
        {"PAcceptFecthPlanPrice", 2, C::Flag, form.chkPAcceptFecthPlanPrice},
    };
    // The material options are appended after the shared ones, so a Material dialog fills and
    // saves them last.
    bindings.insert(bindings.end(), materialOptions);
    return bindings;
}

void SettingsBinding::fill(const Options& options) const {
    const QVariant value = readProperty(options, property);
    auto* box = qobject_cast<QLineEdit*>(control);
    auto* button = qobject_cast<QAbstractButton*>(control);
    switch (conversion) {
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
        // Any nonzero stored value ticks the box, such as 1 or -1. writeBack stores -1 for a
        // ticked box.
        button->setChecked(value.toInt() != 0);
        break;
    case Conversion::Choice: {
        auto* other = qobject_cast<QAbstractButton*>(second);
        // A value equal to firstValue checks the first button, and a value equal to secondValue
        // checks the second. For any other value, the first button is left as the form set it and
        // the second is cleared. For example, MakeBoundNoType stored as 5 leaves OptMakeBoundNo[0]
        // checked by its default.
        if (value.toInt() == firstValue) {
            button->setChecked(true);
        }
        if (value.toInt() == secondValue) {
            other->setChecked(true);
        } else {
            clearOption(other);
        }
        break;
    }
    case Conversion::Attribute: {
        const int number = value.toInt();
        // A stored number outside 1..3 shows as 1, so 0 or 7 both show "1". The caption is then
        // looked up from the shown text, so it always matches the ID box.
        box->setText(number >= 1 && number <= 3 ? QString::number(number) : QStringLiteral("1"));
        qobject_cast<QLineEdit*>(second)->setText(HostContext::instance().requireDataTools().AttributeCaption(
            TextNumber::integerOf(box->text()), HostContext::instance().Language));
        break;
    }
    }
}

void SettingsBinding::writeBack(Options& options) const {
    const auto* box = qobject_cast<const QLineEdit*>(control);
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    const auto* checkBox = qobject_cast<const QCheckBox*>(control);
    QVariant value;
    switch (conversion) {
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
        // A partially checked box counts as ticked, the same as a checked one.
        value = checkBox->checkState() != Qt::Unchecked;
        break;
    case Conversion::TickedNonZero:
        // The value is stored as a 16-bit -1 for ticked and 0 otherwise, which fill reads back as
        // nonzero and zero.
        value = QVariant::fromValue(qint16(checkBox->checkState() != Qt::Unchecked ? -1 : 0));
        break;
    case Conversion::Choice:
        // When the first button is not checked, including when neither is, secondValue is stored.
        // For example, ImportTimeCardType becomes 2.
        value = QVariant::fromValue(button->isChecked() ? firstValue : secondValue);
        break;
    case Conversion::Attribute: {
        const double number = TextNumber::numberOf(box->text());
        // A value below 1 or above 3 stores 1, and a value inside the range drops its fraction. So
        // "2.7" stores 2, and "3.5" stores 1 because it exceeds 3.
        value = QVariant::fromValue(qint16(number < 1 || number > 3 ? 1 : std::floor(number)));
        break;
    }
    }
    // This only sets the property in memory. The dialog's confirm saves the options after every
    // binding has written.
    writeProperty(options, property, value);
}

} // namespace qensys
