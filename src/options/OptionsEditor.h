#pragma once

#include <QMap>
#include <QString>

namespace qensys {

class Options;

// Changes stored options by name without a dialog, with the settings dialogs' conversions and
// confirm checks, and stores them as their confirm does: all in one transaction or none.
class OptionsEditor {
public:
    explicit OptionsEditor(Options& options) : m_options(options) {}

    // Converts and sets each value (names as Options::storedNames gives them, any case), checks
    // the result as the dialogs' confirm does, then saves. Raises before anything is written
    // when a name, a value or a check fails; the options object then holds its old values.
    void apply(const QMap<QString, QString>& values);

private:
    Options& m_options;
};

} // namespace qensys
