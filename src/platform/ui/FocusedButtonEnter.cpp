/*
 * Makes Enter press the focused push button by filtering key presses on the dialog's push buttons.
 * The filter object is a direct child of the dialog, and install looks for it so that each dialog
 * gets only one.
 */
#include "platform/ui/FocusedButtonEnter.h"

#include <QKeyEvent>
#include <QPushButton>

namespace qensys {

FocusedButtonEnter::FocusedButtonEnter(QWidget& dialog) : QObject(&dialog) {
    // Only the buttons that exist at this point are watched.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        button->installEventFilter(this);
    }
}

void FocusedButtonEnter::install(QWidget& dialog) {
    if (dialog.findChild<FocusedButtonEnter*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        new FocusedButtonEnter(dialog);
    }
}

bool FocusedButtonEnter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad's Enter still counts; Enter with any other modifier is left to normal handling.
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    auto* button = static_cast<QPushButton*>(watched);
    if (button->isEnabled()) {
        button->click();
    }
    // The key is eaten even for a disabled button, so that the default button does not take it.
    return true;
}

} // namespace qensys
