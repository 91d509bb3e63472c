#include "CallbackModalRunner.h"

#include <QCoreApplication>
#include <QDialog>

namespace qensys::test {

int CallbackModalRunner::run(QDialog& dialog) {
    m_dialogsRun.append(dialog.objectName());
    // Run the work that showing does (the load handlers connected to show events).
    dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
    dialog.show();
    QCoreApplication::processEvents();
    if (!m_handlers.empty()) {
        Handler handler = std::move(m_handlers.front());
        m_handlers.pop_front();
        handler(dialog);
    }
    if (dialog.isVisible()) {
        dialog.reject();
    }
    return dialog.result();
}

} // namespace qensys::test
