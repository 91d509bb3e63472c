/*
 * Places dialogs and message boxes before they show. centre picks a point: the owner's frame
 * centre, or the screen's available-area centre when the window has the centreOnScreen mark or no
 * owner. It moves the window's estimated frame onto that point, then lets ScreenFit keep it on
 * screen. place first sizes the dialog. If it then exceeds the available area less the frame, it
 * moves the body of a vertical box layout into a scroll area above a button-only foot, and then
 * centres the dialog.
 */
#include "platform/ui/DialogPositioner.h"

#include "platform/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

namespace qensys::DialogPositioner {

namespace {

// A dynamic property that centreOnScreen sets and centre reads.
constexpr char CentredOnScreenProperty[] = "qensysCentredOnScreen";

// True for a dialog button box, or for a nested layout that holds at least one button and
// otherwise only spacers. An empty row, or a single widget that is not a button box, gives false.
bool holdsOnlyButtons(QLayoutItem& item) {
    if (qobject_cast<QDialogButtonBox*>(item.widget()) != nullptr) {
        return true;
    }
    const QLayout* row = item.layout();
    if (row == nullptr) {
        return false;
    }
    bool button = false;
    for (int index = 0; index < row->count(); ++index) {
        QLayoutItem* part = row->itemAt(index);
        if (qobject_cast<QAbstractButton*>(part->widget()) != nullptr) {
            button = true;
        } else if (part->spacerItem() == nullptr) {
            return false;
        }
    }
    return button;
}

// Moves every row above the foot into a scroll area. The controls keep their parent window, so
// their tab order, names and texts stay as they were.
void scrollBody(QDialog& dialog, QBoxLayout& column, const QSize& room) {
    // Taken before any row moves; the final size keeps this height and adds one scroll bar's
    // width, so a vertical bar does not cover the body.
    const QSize whole = dialog.size();
    auto* scroll = new QScrollArea(&dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    scroll->setWidget(body);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(QMargins());
    bodyColumn->setSpacing(column.spacing());
    // Moves items from the top until only the last one, the foot that holdsOnlyButtons accepted,
    // remains. The stretch is read before takeAt, because index 0 then refers to the next item.
    while (column.count() > 1) {
        const int stretch = column.stretch(0);
        QLayoutItem* item = column.takeAt(0);
        if (QWidget* widget = item->widget(); widget != nullptr) {
            bodyColumn->addWidget(widget, stretch, item->alignment());
            // Only the wrapper item is deleted, because addWidget makes a new item for the widget.
            delete item;
        } else if (QLayout* rows = item->layout(); rows != nullptr) {
            // A layout is its own layout item, so it moves as it is and is not deleted.
            bodyColumn->addLayout(rows, stretch);
        } else {
            bodyColumn->addItem(item);
            bodyColumn->setStretch(bodyColumn->count() - 1, stretch);
        }
    }
    // Stretch 1 gives the scroll area all the height that the foot leaves over.
    column.insertWidget(0, scroll, 1);
    // A constraint that sized the dialog to its whole contents would undo the scroll area; the
    // default one only sets a minimum from the layout.
    column.setSizeConstraint(QLayout::SetDefaultConstraint);
    const int bar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    // Example: a 600x900 dialog with a 17-pixel scroll bar and 1000x700 of room becomes 617x700.
    dialog.setFixedSize(QSize(whole.width() + bar, whole.height()).boundedTo(room));
}

QScreen* screenOf(const QWidget& window, const QWidget* owner) {
    // The owner's screen is tried first, then the window's own, then the primary screen; the
    // result can still be null when there is no screen at all.
    QScreen* screen = owner != nullptr ? owner->screen() : window.screen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QMargins frameEstimate(const QWidget& window, const QWidget* owner) {
    return ScreenFit::frameMargins(window, owner != nullptr ? ScreenFit::frameMargins(*owner) : QMargins());
}

} // namespace

void centreOnScreen(QDialog& dialog) {
    dialog.setProperty(CentredOnScreenProperty, true);
}

QWidget* currentOwner() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr ? modal : QApplication::activeWindow();
}

void centre(QWidget& window, const QWidget* owner) {
    const QMargins frame = frameEstimate(window, owner);
    const QScreen* screen = screenOf(window, owner);
    // Kept only when there is no owner to follow and no screen was found.
    QPoint middle = window.frameGeometry().center();
    if (owner != nullptr && !window.property(CentredOnScreenProperty).toBool()) {
        middle = owner->frameGeometry().center();
    } else if (screen != nullptr) {
        middle = ScreenFit::availableArea(*screen).center();
    }
    // The window is offset by the centre of a rectangle as large as the window plus its frame, so
    // the frame is centred. Example: a 400x300 window with a 30-pixel title bar and an owner
    // centre of (800,500) gives rect centre (199,164) and moves to (601,336).
    window.move(middle - QRect(QPoint(), window.size().grownBy(frame)).center());
    ScreenFit::keepOnScreen(window, frame);
}

void place(QDialog& dialog, const QWidget* owner) {
    // Sizing first makes the overflow test use the size the layout needs.
    dialog.adjustSize();
    const QScreen* screen = screenOf(dialog, owner);
    if (screen != nullptr) {
        const QSize room = ScreenFit::availableArea(*screen).size().shrunkBy(frameEstimate(dialog, owner));
        auto* column = qobject_cast<QBoxLayout*>(dialog.layout());
        // Scrolling happens only for a top-to-bottom box layout with a body above a button-only
        // last row; other oversized dialogs are only centred.
        if ((dialog.width() > room.width() || dialog.height() > room.height()) && column != nullptr &&
            column->direction() == QBoxLayout::TopToBottom && column->count() > 1 &&
            holdsOnlyButtons(*column->itemAt(column->count() - 1))) {
            scrollBody(dialog, *column, room);
        }
    }
    centre(dialog, owner);
}

} // namespace qensys::DialogPositioner
