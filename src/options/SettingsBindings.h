#pragma once

#include "options/SettingsKind.h"

#include <QtGlobal>
#include <vector>

class QWidget;

namespace qensys {

class Options;
class SettingsForm;

// One option shown by one control (a pair of option buttons for Choice).
struct SettingsBinding {
    // How the option's value shows in the control and is read back from it.
    enum class Conversion { Text, TrimmedUpper, Flag, Integer, Percent, TickedNonZero, Choice, Attribute };

    const char* property;
    int page;
    Conversion conversion;
    QWidget* control;
    // Choice: the option button of secondValue; Attribute: the box showing the attribute's caption.
    QWidget* second = nullptr;
    qint16 firstValue = 0;
    qint16 secondValue = 0;

    // Shows the option's value in the control; raises when the options lack the property.
    void fill(const Options& options) const;
    // Sets the option from the control; raises when the options lack the property.
    void writeBack(Options& options) const;
};

// Every option the dialog of this kind edits with its control, in fill and save order.
std::vector<SettingsBinding> settingsBindings(SettingsKind kind, const SettingsForm& form);

} // namespace qensys
