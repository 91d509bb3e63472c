/*
 * Drives dialogs with real input events. texts holds the fixed hostile inputs, and press and type
 * act on whatever widget has focus. workTextBoxes gathers the text boxes first and then works each
 * reachable one with every text. Before each round it checks again that the dialog is still
 * visible and the box still reachable, because Enter or a handler may close the dialog or hide the
 * box.
 */
#include "HostileUser.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace qensys::test::HostileUser {

namespace {

bool isTextBox(const QWidget* widget) {
    // Only these three edit classes count. Line edits inside spin boxes are filtered out by the
    // caller.
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr;
}

// Where a click lands for the box: the viewport of a multi-line box.
QWidget* clickTarget(QWidget* box) {
    // QPlainTextEdit and QTextEdit are scroll areas whose viewport takes the mouse. A QLineEdit is
    // not a scroll area, so it is clicked itself.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(box)) {
        return area->viewport();
    }
    return box;
}

bool reachable(const QWidget* widget, const QDialog& dialog) {
    // isVisibleTo the dialog ignores whether the dialog itself is shown, so a box on a hidden tab
    // page fails this test.
    return widget->isVisibleTo(&dialog) && widget->isEnabled();
}

// The arrows of the dialog's own spinners (tool buttons named up and down, as they carry no focus).
QList<QToolButton*> spinnerArrows(const QDialog& dialog) {
    QList<QToolButton*> arrows;
    // Looked up again for each text, so arrows that a pass or an earlier text brought into view
    // are included.
    for (QToolButton* button : dialog.findChildren<QToolButton*>()) {
        const QString name = button->objectName();
        if ((name == QLatin1String("up") || name == QLatin1String("down")) && reachable(button, dialog)) {
            arrows.append(button);
        }
    }
    return arrows;
}

} // namespace

const QStringList& texts() {
    // Built once, on the first call, and kept for the whole program, including the
    // 100,000-character string.
    static const QStringList hostile{
        QStringLiteral("1e999"),
        QStringLiteral("-1e309"),
        QString(100000, QLatin1Char('9')),
        QStringLiteral("😀"),
        QStringLiteral("\x01\x07\x1b\x7f"),
        QStringLiteral("'"),
        QStringLiteral("]"),
        QStringLiteral(";"),
    };
    return hostile;
}

void press(int key, Qt::KeyboardModifiers modifiers) {
    if (QWidget* focused = QApplication::focusWidget()) {
        QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
    }
}

void type(const QString& text) {
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) {
        return;
    }
    // A text is plain when it has at most 20 characters, each from 0x21 to 0x7e. "1e999" and "'"
    // are typed key by key. The 100,000 nines fail on length. The emoji, the control characters
    // and any text with a space are committed at once.
    bool plain = text.size() <= 20;
    for (const QChar c : text) {
        plain = plain && c.unicode() > 0x20 && c.unicode() < 0x7f;
    }
    if (plain) {
        QTest::keyClicks(focused, text);
        return;
    }
    // The commit string is inserted whole, with no key events. sendEvent delivers it before
    // returning.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(focused, &commit);
}

QStringList workTextBoxes(QDialog& dialog) {
    QStringList worked;
    QList<QWidget*> boxes;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        // The line edit inside a spin box or date picker is that control's own business.
        if (isTextBox(widget) && qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) == nullptr) {
            boxes.append(widget);
        }
    }
    // The list is fixed here, so text boxes that a handler creates during the work are not
    // visited.
    for (QWidget* box : boxes) {
        if (!dialog.isVisible()) {
            break;
        }
        if (!reachable(box, dialog)) {
            continue;
        }
        // A box's name is recorded once, even if its texts stop early.
        worked.append(box->objectName());
        for (const QString& text : texts()) {
            if (!dialog.isVisible() || !reachable(box, dialog)) {
                break;
            }
            QTest::mouseClick(clickTarget(box), Qt::LeftButton);
            // Ctrl+A selects the old contents so that the typed text replaces them.
            press(Qt::Key_A, Qt::ControlModifier);
            type(text);
            for (QToolButton* arrow : spinnerArrows(dialog)) {
                QTest::mouseClick(arrow, Qt::LeftButton);
            }
            press(Qt::Key_Tab);
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            press(Qt::Key_Return);
            // Lets posted events and deferred slots run before the next text arrives.
            QCoreApplication::processEvents();
        }
    }
    return worked;
}

} // namespace qensys::test::HostileUser
