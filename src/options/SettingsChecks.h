#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qensys {

// The entries that confirm checks before anything is written.
struct SettingsEntries {
    QString zone;
    // The three percentages of the material options; absent where the dialog does not edit them.
    struct Percentages {
        QString poByPlanNoByBill;
        QString pAcceptMore;
        QString mSendMore;
    };
    std::optional<Percentages> percentages;
};

struct SettingsCheckFailure {
    QString box; // object name of the box the check tested
    QString message;
};

// The percentages that confirm checks, one box each.
enum class Percentage { PoByPlanNoByBill, PAcceptMore, MSendMore };

// The failing checks in their order. The dialog keeps only the last message and moves the focus
// through the failing boxes, so it ends in the last one.
QList<SettingsCheckFailure> checkSettings(const SettingsEntries& entries);

// One check of confirm: the failure of the zone box or of one percentage box, if it fails.
std::optional<SettingsCheckFailure> checkZone(const QString& zone);
std::optional<SettingsCheckFailure> checkPercentage(Percentage percentage, const QString& text);

} // namespace qensys
