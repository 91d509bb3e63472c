/*
 * Checks what confirm has collected before anything is written: the zone code's length and, when
 * supplied, the three percentage boxes of the material options. Each check returns the object name
 * of its box and a message. checkSettings gathers the failures in a fixed order, zone first and
 * then the percentages in box order.
 */
#include "options/SettingsChecks.h"

#include "shell/TextNumber.h"

namespace qensys {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

} // namespace

std::optional<SettingsCheckFailure> checkZone(const QString& zone) {
    // Length is counted after trimming, as writeBack stores it. So " AB " passes and "ABCD" fails.
    if (zone.trimmed().size() > 3) {
        return SettingsCheckFailure{QStringLiteral("TxtZone"), QStringLiteral("区域不能超过3位!")};
    }
    return std::nullopt;
}

std::optional<SettingsCheckFailure> checkPercentage(Percentage percentage, const QString& text) {
    const bool number = TextNumber::isNumber(text);
    switch (percentage) {
    case Percentage::PoByPlanNoByBill:
        // Text that is not a number, or a number equal to zero, fails. Negative numbers pass this
        // check.
        if (!number || TextNumber::numberOf(text) == 0) {
            return SettingsCheckFailure{QStringLiteral("txtPoByPlanNoByBillPer"),
                                        LineBreak +
                                            QStringLiteral("计划采购允许不按单采购百分比必须是非零数字!")};
        }
        break;
    case Percentage::PAcceptMore:
        // Zero passes here; only non-numbers and negative values fail.
        if (!number || TextNumber::numberOf(text) < 0) {
            return SettingsCheckFailure{
                QStringLiteral("txtPAcceptMorePer"),
                LineBreak + QStringLiteral("采购收料按单时允许多收百分比必须是大于或等于零数字!")};
        }
        break;
    case Percentage::MSendMore:
        if (!number || TextNumber::numberOf(text) < 0) {
            return SettingsCheckFailure{
                QStringLiteral("txtMSendMorePer"),
                LineBreak + QStringLiteral("发料单(加工厂)按单时允许多发百分比必须是大于或等于零数字!")};
        }
        break;
    }
    return std::nullopt;
}

QList<SettingsCheckFailure> checkSettings(const SettingsEntries& entries) {
    QList<SettingsCheckFailure> failures;
    const auto add = [&failures](const std::optional<SettingsCheckFailure>& failure) {
        if (failure) {
            failures.append(*failure);
        }
    };
    add(checkZone(entries.zone));
    // The percentages are checked only when the caller supplied them.
    if (entries.percentages) {
        const auto& percent = *entries.percentages;
        add(checkPercentage(Percentage::PoByPlanNoByBill, percent.poByPlanNoByBill));
        add(checkPercentage(Percentage::PAcceptMore, percent.pAcceptMore));
        add(checkPercentage(Percentage::MSendMore, percent.mSendMore));
    }
    return failures;
}

} // namespace qensys
