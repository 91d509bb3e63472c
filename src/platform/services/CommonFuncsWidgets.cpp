/*
 * Selects all text of a line edit, doing nothing for a null pointer.
 */
#include "platform/services/CommonFuncsWidgets.h"

#include <QLineEdit>

namespace qensys::CommonFuncs {

void SelectAllText(QLineEdit* box) {
    if (box != nullptr) {
        box->selectAll();
    }
}

} // namespace qensys::CommonFuncs
