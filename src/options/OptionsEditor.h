#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace qensys {

// Changes stored options by name without a dialog: each value is converted as the settings
// dialogs' write-back converts the text of its control, and refused where the dialogs would
// refuse it or not keep it. Only the options named are written, in one transaction, so that a
// change made meanwhile by another program to any other option stays as it is.
class OptionsEditor {
public:
    // Name and value (or stored text) of one option.
    using Entries = QList<std::pair<QString, QString>>;

    // Checks every value (names as Options::storedNames gives them, any case, each at most once),
    // then writes them. Raises before anything is written, with every refusal in one message, when
    // a name or a value is refused. Returns each option's property name and stored text, in order.
    static Entries apply(const Entries& values);
};

} // namespace qensys
