/*
 * Runs a dialog in its own modal event loop and returns the result code of exec().
 */
#include "platform/ui/ExecModalRunner.h"

#include <QDialog>

namespace qensys {

int ExecModalRunner::run(QDialog& dialog) {
    return dialog.exec();
}

} // namespace qensys
