#include "platform/ui/CentredMessageBox.h"

#include "platform/ui/DialogPositioner.h"

#include <QShowEvent>

namespace qensys {

void CentredMessageBox::showEvent(QShowEvent* event) {
    // The box takes its final size here, before the window system maps it.
    QMessageBox::showEvent(event);
    if (!event->spontaneous()) {
        const QWidget* owner = parentWidget();
        DialogPositioner::centre(*this, owner != nullptr ? owner->window() : nullptr);
    }
}

} // namespace qensys
