#pragma once

class QDialog;

namespace qensys {

// Shows a dialog modally and returns its result code when it has closed. Production runs the
// dialog's own event loop; tests work the open dialog's controls and close it.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int run(QDialog& dialog) = 0;
};

} // namespace qensys
