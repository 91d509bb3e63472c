#pragma once

#include "platform/ui/ModalRunner.h"

namespace qensys {

// Production runner: the dialog's own modal event loop.
class ExecModalRunner : public ModalRunner {
public:
    int run(QDialog& dialog) override;
};

} // namespace qensys
