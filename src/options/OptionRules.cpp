/*
 * Validates an option's text by property name before it is saved. The zone code and the bonus
 * formula have their own checks, and the number options are looked up in a fixed table of rules. A
 * rejection throws an application ComError with source Options that carries the message. Text that
 * passes comes back as given, except the zone code, which is trimmed and upper-cased, and an
 * attribute, which keeps only its whole part. A property without a rule passes unchanged, and so
 * does non-numeric text under a range, choice or attribute rule.
 */
#include "options/OptionRules.h"

#include "options/FormulaCheck.h"
#include "options/SettingsChecks.h"
#include "platform/error/ComError.h"
#include "shell/TextNumber.h"

#include <QList>
#include <cmath>
#include <limits>

namespace qensys::OptionRules {

namespace {

// Range needs first to second inclusive. Choice needs exactly first or second. Attribute is a
// range check and then keeps the whole part. Percent defers to checkPercentage.
enum class Kind { Range, Choice, Attribute, Percent };

struct Rule {
    const char* property;
    Kind kind;
    const char* caption; // the option's caption in the dialogs, for the messages
    int first;           // Range, Attribute: the minimum; Choice: the first choice
    int second;          // Range, Attribute: the maximum; Choice: the second choice
    // Read only by Percent rules.
    Percentage percentage = Percentage::PoByPlanNoByBill;
};

// The three print decimal options accept any 16-bit value.
constexpr int Int16Min = std::numeric_limits<qint16>::min();
constexpr int Int16Max = std::numeric_limits<qint16>::max();

// The number options with a rule; the zone code and the formula have their own.
const QList<Rule>& rules() {
    using namespace SpinRanges;
    // Built once, on the first call.
    static const QList<Rule> all = {
        {"Prod_Deli_Leday", Kind::Range, "交货日期默认值", DeliveryDays.minimum, DeliveryDays.maximum},
        {"PrintNum1", Kind::Range, "数量小数位数", Int16Min, Int16Max},
        {"PrintNum2", Kind::Range, "单价小数位数", Int16Min, Int16Max},
        {"PrintNum3", Kind::Range, "金额小数位数", Int16Min, Int16Max},
        {"POAlarmDays", Kind::Range, "预警提前天数", AlarmDays.minimum, AlarmDays.maximum},
        {"Bound_NO_Len", Kind::Range, "扎号长度", BoundLength.minimum, BoundLength.maximum},
        {"Procedue_NO_Len", Kind::Range, "工序长度", ProcedueLength.minimum, ProcedueLength.maximum},
        {"MakeBoundNoType", Kind::Choice, "工票产生方式", 0, 1},
        {"ImportTimeCardType", Kind::Choice, "考勤数据导入方式", 1, 2},
        {"Procedue_Property", Kind::Attribute, "默认工票属性", 1, 3},
        {"ProceduePriceBits", Kind::Range, "工序单价小数位数", DecimalPlaces.minimum, DecimalPlaces.maximum},
        {"SalaryDecimalCount", Kind::Range, "工资发放小数位数", DecimalPlaces.minimum, DecimalPlaces.maximum},
        {"ChkMaterialCalcMode", Kind::Choice, "核料计算", 0, 1},
        {"PoByPlanNoByBillPer", Kind::Percent, "计划采购允许不按单采购百分比", 0, 0,
         Percentage::PoByPlanNoByBill},
        {"PAcceptMorePer", Kind::Percent, "采购收料按单时允许多收百分比", 0, 0, Percentage::PAcceptMore},
        {"MSendMorePer", Kind::Percent, "发料单(加工厂)按单时允许多发百分比", 0, 0, Percentage::MSendMore},
    };
    return all;
}

[[noreturn]] void refuse(const QString& message) {
    throw ComError(ErrorNumber::Application, message, QStringLiteral("Options"));
}

// The number of text, or infinity on the side of its sign when it is too large to read.
double numberOf(const QString& text) {
    try {
        return TextNumber::numberOf(text);
    } catch (const ComError&) {
        const double beyond = std::numeric_limits<double>::infinity();
        // A too-large text such as "-1e400" becomes minus infinity and so still fails a range
        // minimum instead of escaping the check.
        return text.trimmed().startsWith(u'-') ? -beyond : beyond;
    }
}

QString zoneCode(const QString& text) {
    // Trimmed and upper-cased first, so checkZone and the character test see the form that is
    // returned: " a1 " gives "A1".
    QString zone = text.trimmed().toUpper();
    if (const auto failure = checkZone(zone)) {
        refuse(failure->message);
    }
    // The zone box takes only these characters as they are typed.
    for (const QChar c : zone) {
        // Only ASCII letters and digits pass; letters of other scripts are refused.
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) {
            refuse(QStringLiteral("区域只能由字母和数字组成!"));
        }
    }
    return zone;
}

QString accepted(const Rule& rule, const QString& text) {
    const QString caption = QString::fromUtf8(rule.caption);
    if (rule.kind == Kind::Percent) {
        try {
            if (const auto failure = checkPercentage(rule.percentage, text)) {
                refuse(failure->message.trimmed());
            }
            if (!TextNumber::keepsDigits(text)) {
                refuse(QStringLiteral("%1的有效数字不能超过15位!").arg(caption));
            }
        } catch (const ComError& error) {
            if (error.number() != ErrorNumber::Overflow) {
                throw;
            }
            refuse(QStringLiteral("%1超出范围!").arg(caption));
        }
        return text;
    }
    if (!TextNumber::isNumber(text)) {
        return text;
    }
    const double number = numberOf(text);
    switch (rule.kind) {
    case Kind::Choice:
        // Compared as numbers, so "0.0" passes the choice 0 while "0.5" is refused.
        if (number != rule.first && number != rule.second) {
            refuse(QStringLiteral("%1必须是%2或%3!").arg(caption).arg(rule.first).arg(rule.second));
        }
        return text;
    case Kind::Attribute:
        // The dialogs keep only the whole part of an attribute number from 1 to 3.
        if (number < rule.first || number > rule.second) {
            refuse(QStringLiteral("%1必须在%2到%3之间!").arg(caption).arg(rule.first).arg(rule.second));
        }
        // Example: "2.7" gives "2" and "1.0" gives "1". "3.5" was already refused because it is
        // above 3.
        return QString::number(std::floor(number));
    default:
        if (number < rule.first || number > rule.second) {
            refuse(QStringLiteral("%1必须在%2到%3之间!").arg(caption).arg(rule.first).arg(rule.second));
        }
        return text;
    }
}

} // namespace

QString accepted(const QString& property, const QString& text) {
    // Property names are matched exactly, letter case included.
    if (property == u"ZoneCode") {
        return zoneCode(text);
    }
    if (property == u"SalaryBonusFormula") {
        // The formula is checked trimmed, but the text is returned as it was given.
        if (!FormulaCheck::accepts(text.trimmed())) {
            refuse(FormulaCheck::refusal());
        }
        return text;
    }
    // Searched in table order; a property with no rule comes back unchanged.
    for (const Rule& rule : rules()) {
        if (property == QLatin1StringView(rule.property)) {
            return accepted(rule, text);
        }
    }
    return text;
}

} // namespace qensys::OptionRules
