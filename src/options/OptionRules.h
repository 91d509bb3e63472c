#pragma once

#include <QString>

namespace qensys {

// The range of a spinner of the settings dialogs.
struct SpinRange {
    int minimum;
    int maximum;
};

namespace SpinRanges {
inline constexpr SpinRange DeliveryDays{0, 500};
inline constexpr SpinRange AlarmDays{-365, 365};
inline constexpr SpinRange BoundLength{0, 10};
inline constexpr SpinRange ProcedueLength{2, 5};
inline constexpr SpinRange DecimalPlaces{0, 8};
} // namespace SpinRanges

// What the settings dialogs let each stored option hold, for a change made without them.
namespace OptionRules {

// The text to set the option (a property name of Options) from, for text entered for it: as the
// dialogs' write-back turns the text of its control into the option. Raises a ComError in the
// dialogs' words, or in words of their kind where they have none, when the dialogs would refuse
// the text or not keep its value: a number outside its spinner's range, its choices or 16 bits, a
// zone code that is too long or holds anything but letters and digits, a percentage that fails
// the confirm's check or has more digits than are stored, a formula that the formula editor
// refuses. A text that is no number for a number option is left to Options::setText to refuse.
QString accepted(const QString& property, const QString& text);

} // namespace OptionRules

} // namespace qensys
