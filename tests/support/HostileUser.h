#pragma once

#include <QStringList>

class QDialog;
class QWidget;

namespace qensys::test {

// Works an open dialog as a careless or hostile user would, with real key and mouse events on
// the focused widget. Whatever a handler lets escape reaches the test application's guard.
namespace HostileUser {

// Numbers no number reading can hold, 100,000 digits, an emoji, control characters and the
// characters that end quoted texts, names and statements.
const QStringList& texts();

// Clicks into each visible, enabled text box of dialog and, for each hostile text, selects all,
// types it, clicks every visible spinner arrow, then presses Tab, Shift+Tab and Enter; stops
// early when the dialog closes. Returns the names of the boxes worked.
QStringList workTextBoxes(QDialog& dialog);

// Types text into the focused widget: short plain texts key by key, the rest committed at once
// as an input method does.
void type(const QString& text);

// Presses key on whatever holds the focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace HostileUser

} // namespace qensys::test
