#pragma once

class QDialog;
class QWidget;

namespace qensys::DialogPositioner {

// Marks a dialog that opens centred on the screen instead of on its owner.
void centreOnScreen(QDialog& dialog);

// The window a dialog or message box opened now belongs to: the modal dialog on top, else the
// active window. After a message box closes the window system may leave no window active.
QWidget* currentOwner();

// Centres a window on its owner's frame (on the owner's screen when the window is marked so or
// has no owner) and keeps it wholly within the available area of the screen it lands on.
void centre(QWidget& window, const QWidget* owner);

// Before a dialog is first shown: a dialog larger than the available area scrolls what lies
// above the row of buttons at its foot, so that the buttons stay in view; then it is centred.
void place(QDialog& dialog, const QWidget* owner);

} // namespace qensys::DialogPositioner
