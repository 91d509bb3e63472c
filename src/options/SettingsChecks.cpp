#include "options/SettingsChecks.h"

#include "shell/TextNumber.h"

namespace qensys {

QList<SettingsCheckFailure> checkSettings(const SettingsEntries& entries) {
    QList<SettingsCheckFailure> failures;
    if (entries.zone.trimmed().size() > 3) {
        failures.append({QStringLiteral("TxtZone"), QStringLiteral("区域不能超过3位!")});
    }
    if (!entries.percentages) {
        return failures;
    }
    const auto& percent = *entries.percentages;
    const QString lineBreak = QStringLiteral("\r\n");
    if (!TextNumber::isNumber(percent.poByPlanNoByBill) ||
        TextNumber::numberOf(percent.poByPlanNoByBill) == 0) {
        failures.append({QStringLiteral("txtPoByPlanNoByBillPer"),
                         lineBreak + QStringLiteral("计划采购允许不按单采购百分比必须是非零数字!")});
    }
    if (!TextNumber::isNumber(percent.pAcceptMore) || TextNumber::numberOf(percent.pAcceptMore) < 0) {
        failures.append({QStringLiteral("txtPAcceptMorePer"),
                         lineBreak + QStringLiteral("采购收料按单时允许多收百分比必须是大于或等于零数字!")});
    }
    if (!TextNumber::isNumber(percent.mSendMore) || TextNumber::numberOf(percent.mSendMore) < 0) {
        failures.append(
            {QStringLiteral("txtMSendMorePer"),
             lineBreak + QStringLiteral("发料单(加工厂)按单时允许多发百分比必须是大于或等于零数字!")});
    }
    return failures;
}

} // namespace qensys
