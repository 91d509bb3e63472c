/*
 * Maps the stored options between rows of the table Options and the typed Qt properties of
 * Options. A fixed table pairs each row name with a property name, and the property's metadata
 * type picks how text becomes a value and back, so loading, setText, textOf and saving share one
 * conversion. ReadOptions fills every stored property from one query and then corrects two values;
 * saveRows writes the rows in a separate order through DataTools, with a filter that lets saveOnly
 * write a subset. Both keep a step counter that goes to RaiseError when anything throws.
 */
#include "options/Options.h"

#include "options/OptionRowIndex.h"
#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"
#include "shell/HostContext.h"
#include "shell/MdlCommon.h"
#include "shell/TextNumber.h"

#include <QMetaProperty>
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace qensys {

namespace {

// Pairs a row name of the table Options with the Options property it fills; both are string
// literals.
struct StoredOption {
    const char* row;
    const char* property;
};

// The 48 stored options in the order they are read; only ZoneCode has a row of another name.
constexpr std::array<StoredOption, 48> kStoredOptions{{
    {"CompanyName", "CompanyName"},
    {"AutoJoIncrease", "AutoJoIncrease"},
    {"Prod_Deli_Leday", "Prod_Deli_Leday"},
    {"Zone", "ZoneCode"},
    {"PrintNum1", "PrintNum1"},
    {"PrintNum2", "PrintNum2"},
    {"PrintNum3", "PrintNum3"},
    {"POAlarm", "POAlarm"},
    {"POAlarmDays", "POAlarmDays"},
    {"NoNullMatNoShow", "NoNullMatNoShow"},
    {"MinusStock", "MinusStock"},
    {"NoAllowBetweenProd", "NoAllowBetweenProd"},
    {"JudgeOverPlan", "JudgeOverPlan"},
    {"Bound_NoIncludeZoneID", "Bound_NoIncludeZoneID"},
    {"Bound_NoInZero", "Bound_NoInZero"},
    {"Bound_NO_Len", "Bound_NO_Len"},
    {"Procedue_NO_Len", "Procedue_NO_Len"},
    {"MakeBoundNoType", "MakeBoundNoType"},
    {"Prod_JO_Primary", "Prod_JO_Primary"},
    {"Control_PayRollIn", "Control_PayRollIn"},
    {"TicketLathe", "TicketLathe"},
    {"PayRollRegFlag", "PayRollRegFlag"},
    {"ControlPDCount", "ControlPDCount"},
    {"ControlFlag", "ControlFlag"},
    {"ImportTimeCardType", "ImportTimeCardType"},
    {"BoundGenerateMode", "BoundGenerateMode"},
    {"DefaultLongSet", "DefaultLongSet"},
    {"Procedue_Property", "Procedue_Property"},
    {"SalarySumForDozen", "SalarySumForDozen"},
    {"SalarySumAddBase", "SalarySumAddBase"},
    {"SalaryBonusCaption", "SalaryBonusCaption"},
    {"SalaryBonusFormula", "SalaryBonusFormula"},
    {"ProceduePriceBits", "ProceduePriceBits"},
    {"SalaryDecimalCount", "SalaryDecimalCount"},
    {"ChkMaterialCalcMode", "ChkMaterialCalcMode"},
    {"MSBalanceByFactory", "MSBalanceByFactory"},
    {"MultiSendBillFromOneNotify", "MultiSendBillFromOneNotify"},
    {"MultiDeliBillFromOneNotify", "MultiDeliBillFromOneNotify"},
    {"PoByPlanNoByBillPer", "PoByPlanNoByBillPer"},
    {"MSNotifyUsableMinStock", "MSNotifyUsableMinStock"},
    {"PAcceptByBill", "PAcceptByBill"},
    {"PAcceptMorePer", "PAcceptMorePer"},
    {"MSendByBill", "MSendByBill"},
    {"MSendMorePer", "MSendMorePer"},
    {"PoPlanByMaterialPrint", "PoPlanByMaterialPrint"},
    {"PAcceptByMaterialPrint", "PAcceptByMaterialPrint"},
    {"PBackByMaterialPrint", "PBackByMaterialPrint"},
    {"PAcceptFecthPlanPrice", "PAcceptFecthPlanPrice"},
}};

// The write order: the read order with MSendByBill moved before PAcceptMorePer, as the stored
// rows have always been written.
std::vector<StoredOption> writeOrder() {
    std::vector<StoredOption> order(kStoredOptions.begin(), kStoredOptions.end());
    const auto named = [&order](const char* row) {
        return std::find_if(order.begin(), order.end(),
                            [row](const StoredOption& option) { return std::strcmp(option.row, row) == 0; });
    };
    // Both rows must be in kStoredOptions, with PAcceptMorePer ahead of MSendByBill, for the
    // rotation range to be valid.
    const auto moreAt = named("PAcceptMorePer");
    const auto byBillAt = named("MSendByBill");
    // Rotating the range by one moves MSendByBill to the front: PAcceptByBill, PAcceptMorePer,
    // MSendByBill, MSendMorePer becomes PAcceptByBill, MSendByBill, PAcceptMorePer, MSendMorePer.
    std::rotate(moreAt, byBillAt, byBillAt + 1);
    return order;
}

// Each property name in kStoredOptions must be a Q_PROPERTY of Options; otherwise indexOfProperty
// gives -1 and the QMetaProperty is invalid.
QMetaProperty propertyOf(const StoredOption& option) {
    const QMetaObject& meta = Options::staticMetaObject;
    return meta.property(meta.indexOfProperty(option.property));
}

// The properties of kStoredOptions, in the same order.
const std::array<QMetaProperty, kStoredOptions.size()>& storedProperties() {
    // Built once, on first use, so loads do not repeat the name lookups.
    static const auto properties = [] {
        std::array<QMetaProperty, kStoredOptions.size()> all;
        std::transform(kStoredOptions.begin(), kStoredOptions.end(), all.begin(), propertyOf);
        return all;
    }();
    return properties;
}

// The row names of kStoredOptions, in the same order.
const QStringList& rowNames() {
    static const auto names = [] {
        QStringList all;
        for (const StoredOption& option : kStoredOptions) {
            all.append(QString::fromLatin1(option.row));
        }
        return all;
    }();
    return names;
}

// Booleans go through CommonFuncs::ToBoolean, qint16 options through TextNumber::integerOf and
// doubles through TextNumber::numberOf; the only other stored type, QString, takes the text
// unchanged.
QVariant valueOfText(const QMetaProperty& property, const QString& text) {
    switch (property.typeId()) {
    case QMetaType::Bool:
        return CommonFuncs::ToBoolean(text);
    case QMetaType::Short:
        return QVariant::fromValue(TextNumber::integerOf(text));
    case QMetaType::Double:
        return TextNumber::numberOf(text);
    default:
        return text;
    }
}

// The inverse used by textOf and saving: a true boolean gives "True", a qint16 of 7 gives "7", a
// double goes through TextNumber::formatDouble.
QString textOfValue(const QMetaProperty& property, const QVariant& value) {
    switch (property.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Short:
        return QString::number(value.value<qint16>());
    case QMetaType::Double:
        return TextNumber::formatDouble(value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace

Options::Options(QObject* parent) : QObject(parent) {}

// These four forward to HostContext::instance(), so every Options object, even a temporary one,
// reads and changes the same values.
QObject* Options::Connect() const {
    return HostContext::instance().Connect;
}
void Options::setConnect(QObject* connection) {
    HostContext::instance().Connect = connection;
}
QString Options::Operator() const {
    return HostContext::instance().Operator;
}
void Options::setOperator(const QString& operatorNo) {
    HostContext::instance().Operator = operatorNo;
}
QString Options::AppPath() const {
    return HostContext::instance().AppPath;
}
void Options::setAppPath(const QString& appPath) {
    HostContext::instance().AppPath = appPath;
}
qint16 Options::Language() const {
    return HostContext::instance().Language;
}
void Options::setLanguage(qint16 language) {
    HostContext::instance().Language = language;
}

// Rebuilt on each call from kStoredOptions, so it follows the read order, with ZoneCode fourth.
QStringList Options::storedNames() {
    QStringList names;
    for (const StoredOption& option : kStoredOptions) {
        names.append(QString::fromLatin1(option.property));
    }
    return names;
}

namespace {
// The stored option of a property name in any letter case.
const StoredOption& storedOption(const QString& name) {
    // Matches property names only, ignoring case: zonecode finds ZoneCode, but the row name Zone
    // raises ItemNotFound.
    const auto found =
        std::find_if(kStoredOptions.begin(), kStoredOptions.end(), [&name](const StoredOption& option) {
            return name.compare(QLatin1StringView(option.property), Qt::CaseInsensitive) == 0;
        });
    if (found == kStoredOptions.end()) {
        throw ComError(ErrorNumber::ItemNotFound, QStringLiteral("没有名为 %1 的系统选项").arg(name),
                       QStringLiteral("Options"));
    }
    return *found;
}
} // namespace

QString Options::propertyNamed(const QString& name) {
    return QString::fromLatin1(storedOption(name).property);
}

QString Options::textOf(const QString& name) const {
    const QMetaProperty property = propertyOf(storedOption(name));
    return textOfValue(property, property.read(this));
}

void Options::setText(const QString& name, const QString& text) {
    const StoredOption& option = storedOption(name);
    const QMetaProperty property = propertyOf(option);
    // The trimmed text is used for the checks and for non-string options; a string option is
    // written with the text as given, spaces included.
    const QString value = text.trimmed();
    const bool isBoolean = property.typeId() == QMetaType::Bool;
    // Any type also takes text that TextNumber::isNumber accepts, so a boolean given 1 passes here
    // and goes to CommonFuncs::ToBoolean.
    const bool takes = property.typeId() == QMetaType::QString ||
                       (isBoolean && (value.compare(u"True", Qt::CaseInsensitive) == 0 ||
                                      value.compare(u"False", Qt::CaseInsensitive) == 0)) ||
                       TextNumber::isNumber(value);
    if (!takes) {
        throw ComError(ErrorNumber::Application,
                       (isBoolean ? QStringLiteral("系统选项 %1 的值必须是 True 或 False: \"%2\"")
                                  : QStringLiteral("系统选项 %1 的值必须是数字: \"%2\""))
                           .arg(QString::fromLatin1(option.property), text),
                       QStringLiteral("Options"));
    }
    property.write(this, valueOfText(property, property.typeId() == QMetaType::QString ? text : value));
}

// Lines: 1 services, 2 query, 3 onwards one per option in reading order.
void Options::ReadOptions() {
    qint32 line = 0;
    try {
        line = 1;
        InitServices();
        line = 2;
        OptionRowIndex index(rowNames());
        index.read(HostContext::instance().requireConnection(), QStringLiteral("SELECT * FROM Options"));
        for (std::size_t i = 0; i < kStoredOptions.size(); ++i) {
            const StoredOption& option = kStoredOptions.at(i);
            line = 3 + static_cast<qint32>(i);
            // storedProperties() is indexed like kStoredOptions, so the two must stay in the same
            // order.
            const QMetaProperty& property = storedProperties().at(i);
            property.write(
                this, valueOfText(property, ReadOptionsByRecordset(index, QString::fromLatin1(option.row))));
            // Checked right after the option is written: a Procedue_Property of 0 or 7 becomes 1,
            // and a PoByPlanNoByBillPer of 0 becomes 100.
            if (std::strcmp(option.row, "Procedue_Property") == 0 &&
                (m_Procedue_Property > 3 || m_Procedue_Property < 1)) {
                m_Procedue_Property = 1;
            } else if (std::strcmp(option.row, "PoByPlanNoByBillPer") == 0 && m_PoByPlanNoByBillPer == 0.0) {
                m_PoByPlanNoByBillPer = 100.0;
            }
        }
    } catch (...) {
        // Options written before the failure keep their new values.
        RaiseError(QStringLiteral("ReadOptions"), line);
    }
}

QString Options::ReadOptionsByRecordset(const OptionRowIndex& rows, const QString& rowName) {
    try {
        return rows.data(rowName).trimmed();
    } catch (...) {
        RaiseError(QStringLiteral("ReadOptionsByRecordset"), 1);
    }
}

void Options::SaveOptions() {
    saveRows([](const char*) { return true; });
}

void Options::saveOnly(const QStringList& names) {
    QStringList properties;
    for (const QString& name : names) {
        // All names are converted before anything is written, so one unknown name raises and no
        // row is saved.
        properties.append(propertyNamed(name));
    }
    saveRows(
        [&properties](const char* property) { return properties.contains(QLatin1StringView(property)); });
}

// Lines: one per option in writing order, from 1.
void Options::saveRows(const std::function<bool(const char* property)>& included) {
    qint32 line = 0;
    try {
        qint16 flag = 0;
        static const std::vector<StoredOption> order = writeOrder();
        for (std::size_t i = 0; i < order.size(); ++i) {
            // line counts positions in the full write order, skipped options included: a failure
            // on MSendByBill reports 42 even when it is the only option saved.
            line = 1 + static_cast<qint32>(i);
            if (!included(order.at(i).property)) {
                continue;
            }
            // Asked for only when a row is to be written, so a save that includes nothing never
            // asks HostContext for DataTools.
            DataTools& dataTools = HostContext::instance().requireDataTools();
            const QMetaProperty property = propertyOf(order.at(i));
            dataTools.WriteOption(QString::fromLatin1(order.at(i).row),
                                  textOfValue(property, property.read(this)), flag);
        }
    } catch (...) {
        // Rows written before the failure are not undone here.
        RaiseError(QStringLiteral("SaveOptions"), line);
    }
}

} // namespace qensys
