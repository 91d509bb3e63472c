#include "CallbackModalRunner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace qensys::test {

int CallbackModalRunner::run(QDialog& dialog) {
    m_dialogsRun.append(dialog.objectName());
    Handler handler;
    if (!m_handlers.empty()) {
        handler = std::move(m_handlers.front());
        m_handlers.pop_front();
    }
    // The handler works the dialog from inside its own modal loop, as a user would: whatever a
    // key or click raises travels through Qt's event dispatch, where the test application sees it.
    QTimer::singleShot(0, &dialog, [&dialog, handler = std::move(handler)] {
        if (!dialog.isVisible()) {
            dialog.done(dialog.result()); // closed while being shown: end the loop it would wait in
            return;
        }
        QApplication::setActiveWindow(&dialog);
        if (handler) {
            handler(dialog);
        }
        if (dialog.isVisible()) {
            dialog.reject();
        }
    });
    dialog.setAttribute(Qt::WA_DontShowOnScreen, true);
    return dialog.exec();
}

} // namespace qensys::test
