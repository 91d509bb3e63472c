/*
 * Checks where dialogs shown through UiServices::showModal land, and how a dialog too tall for the
 * screen is fitted. Each test builds a ColumnDialog and pushes a handler onto the fixture's
 * CallbackModalRunner. That handler receives the dialog while it is shown, and the test checks the
 * dialog again once showModal has returned. The fixture installs that runner before each test and
 * resets the runner and the message service after it. The last test swaps in ExecModalRunner and
 * Qt's own message boxes to see where a real box lands.
 */
#include "platform/ui/DialogPositioner.h"

#include "CallbackModalRunner.h"
#include "platform/ui/ExecModalRunner.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WidgetBuilding.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace qensys::test {
namespace {

// The primary screen's available area as ScreenFit reports it; every placement below must fall
// inside this rectangle.
QRect screenArea() {
    return ScreenFit::availableArea(*QGuiApplication::primaryScreen());
}

// Laid out as the backup dialog is: a tab page of fields, then a row of buttons at the foot.
class ColumnDialog : public QDialog {
public:
    // pageHeight is the fixed height of the Filler widget, so a caller can make the page short or
    // taller than the screen. TxtHidden is hidden but stays in the focus chain, so controls()
    // would notice if it were lost or made visible.
    explicit ColumnDialog(int pageHeight) {
        auto* tabs = named(new QTabWidget, QStringLiteral("SSTab1"));
        auto* page = new QWidget;
        tabs->addTab(page, QStringLiteral("&B.备份方式"));
        auto* column = new QVBoxLayout(page);
        column->addWidget(named(new QLineEdit(QStringLiteral("第一")), QStringLiteral("TxtFirst")));
        auto* filler = named(new QWidget, QStringLiteral("Filler"));
        filler->setFixedHeight(pageHeight);
        column->addWidget(filler);
        auto* hidden = named(new QLineEdit(QStringLiteral("隐藏")), QStringLiteral("TxtHidden"));
        hidden->hide();
        column->addWidget(hidden);
        column->addWidget(named(new QLineEdit(QStringLiteral("最后")), QStringLiteral("TxtLast")));
        auto* outer = new QVBoxLayout(this);
        outer->addWidget(tabs);
        outer->addSpacing(8);
        outer->addLayout(rightAlignedRow(
            {named(new QPushButton(QStringLiteral("&O.确定")), QStringLiteral("CmdOK")),
             named(new QPushButton(QStringLiteral("&C.取消")), QStringLiteral("CmdCancel"))}));
        // SetFixedSize makes the dialog's size follow its size hint, which is why the fitting case
        // can compare the shown size with the sizeHint() taken beforehand.
        outer->setSizeConstraint(QLayout::SetFixedSize);
    }

    // Each control that takes the focus, in tab order, with its text and whether it shows.
    QStringList controls() const {
        QStringList seen;
        // Walks the focus chain from the widget after the dialog until it comes round to the
        // dialog again; hidden widgets stay in the chain, so TxtHidden is listed with |hidden
        // rather than dropped.
        for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain()) {
            // Only widgets that accept Tab focus count, so Filler, which keeps QWidget's default
            // no-focus policy, never appears. An entry reads like TxtFirst|第一 or
            // TxtHidden|隐藏|hidden; a widget that is neither a line edit nor a button adds an empty
            // text.
            if (next->focusPolicy() & Qt::TabFocus) {
                const auto* box = qobject_cast<const QLineEdit*>(next);
                const auto* button = qobject_cast<const QAbstractButton*>(next);
                seen << next->objectName() + QLatin1Char('|') +
                            (box != nullptr      ? box->text()
                             : button != nullptr ? button->text()
                                                 : QString()) +
                            (next->isVisibleTo(this) ? QString() : QStringLiteral("|hidden"));
            }
        }
        return seen;
    }
};

// Opens dialog through the modal runner with its own loop, as production shows it.
class DialogPositionerTest : public ::testing::Test {
protected:
    void SetUp() override { UiServices::setModalRunner(std::make_unique<CallbackModalRunner>()); }
    void TearDown() override {
        // Passing nullptr restores the production runner and message service, as UiServicesTest
        // checks, so one test's replacements never reach the next.
        UiServices::setModalRunner(nullptr);
        UiServices::setMessages(nullptr);
    }
    CallbackModalRunner& runner() { return dynamic_cast<CallbackModalRunner&>(UiServices::modalRunner()); }
};

TEST_F(DialogPositionerTest, ADialogTallerThanTheScreenScrollsItsPageAboveItsButtons) {
    const QRect area = screenArea();
    const struct {
        int pageHeight;
        bool scrolls;
    } cases[] = {{area.height() / 4, false}, {area.height() + 200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageHeight);
        ColumnDialog dialog(c.pageHeight);
        // Taken before showing, because fitting may add a scroll area; comparing after showModal
        // checks that nothing the user sees or tabs through changed.
        const QStringList before = dialog.controls();
        const QSize natural = dialog.sizeHint();
        bool lastSeenAfterTabbing = false;
        runner().push([&](QDialog& shown) {
            EXPECT_TRUE(area.contains(shown.frameGeometry())) << shown.frameGeometry().height();
            EXPECT_EQ(shown.findChild<QScrollArea*>() != nullptr, c.scrolls);
            for (const char* name : {"CmdOK", "CmdCancel"}) {
                auto* button = shown.findChild<QPushButton*>(QString::fromLatin1(name));
                EXPECT_TRUE(button->isVisible()) << name;
                // Each button's rectangle, mapped into the dialog's coordinates, must lie inside
                // the dialog, so the buttons stay reachable even when the page above them scrolls.
                EXPECT_TRUE(shown.rect().contains(QRect(button->mapTo(&shown, QPoint()), button->size())))
                    << name;
            }
            // A field below the fold comes into view when the keyboard reaches it.
            auto* last = shown.findChild<QLineEdit*>(QStringLiteral("TxtLast"));
            const auto* scroll = shown.findChild<QScrollArea*>();
            const QWidget* view = scroll != nullptr ? scroll->viewport() : &shown;
            shown.findChild<QLineEdit*>(QStringLiteral("TxtFirst"))->setFocus();
            // One Tab from TxtFirst must land on TxtLast, since Filler takes no focus and
            // TxtHidden is hidden. In the tall case TxtLast starts below the viewport, so the
            // check also needs the focused field scrolled into view.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            lastSeenAfterTabbing = QApplication::focusWidget() == last &&
                                   view->rect().contains(QRect(last->mapTo(view, QPoint()), last->size()));
        });
        UiServices::showModal(dialog);
        // Nothing the user works with changed: names, texts, tab order, what is hidden.
        EXPECT_EQ(dialog.controls(), before);
        EXPECT_TRUE(lastSeenAfterTabbing);
        if (!c.scrolls) {
            EXPECT_EQ(dialog.size(), natural);
        }
    }
}

TEST_F(DialogPositionerTest, DialogsCentreOnTheirOwnerOrTheScreenAndStayWithinIt) {
    const QRect area = screenArea();
    QWidget owner;
    owner.setAttribute(Qt::WA_DontShowOnScreen);
    // The first expected centre is the owner's own: its rectangle spans x 20..519 and y 30..429
    // from the area's corner, and QRect::center() gives (20+519)/2 = 269 and (30+429)/2 = 229. A
    // null centre, as in the corner case, skips the centring check.
    const struct {
        const char* what;
        QRect owner;
        bool onScreen;
        QPoint centre; // of the dialog's frame; none: only kept within the screen
    } cases[] = {
        {"on its owner",
         {area.topLeft() + QPoint(20, 30), QSize(500, 400)},
         false,
         area.topLeft() + QPoint(269, 229)},
        {"on the screen", {area.topLeft() + QPoint(20, 30), QSize(500, 400)}, true, area.center()},
        {"owner at the screen's corner", {area.bottomRight() - QPoint(100, 80), QSize(400, 300)}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        owner.setGeometry(c.owner);
        owner.show();
        ColumnDialog dialog(150);
        // Called before showModal, so even with an owner passed the dialog is expected at the
        // screen's centre.
        if (c.onScreen) {
            DialogPositioner::centreOnScreen(dialog);
        }
        QRect frame;
        runner().push([&](QDialog& shown) { frame = shown.frameGeometry(); });
        UiServices::showModal(dialog, &owner);
        EXPECT_TRUE(area.contains(frame));
        if (!c.centre.isNull()) {
            // Two pixels of Manhattan distance absorb the rounding of odd frame sizes.
            EXPECT_LE((frame.center() - c.centre).manhattanLength(), 2);
        }
    }
}

// After a question box closes the window system may leave no window active; the result box that
// follows still belongs to the dialog that raised it.
TEST_F(DialogPositionerTest, ABoxRaisedByADialogIsCentredOnItWhateverWindowIsActive) {
    // The production runner makes the dialog run its own exec loop and lets the box below run a
    // real nested loop; TearDown resets it.
    UiServices::setModalRunner(std::make_unique<ExecModalRunner>());
    UiServices::setMessages(nullptr); // Qt's own boxes
    const QRect area = screenArea();
    ColumnDialog dialog(100);
    dialog.setGeometry(QRect(area.topLeft() + QPoint(10, 10), dialog.sizeHint()));
    QRect box;
    QTimer::singleShot(0, &dialog, [&] {
        QApplication::setActiveWindow(nullptr);
        // Queued before information() blocks, so it fires inside the message box's own loop, while
        // the box is the active modal widget; it records the box's frame and closes it with
        // Return.
        QTimer::singleShot(0, &dialog, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(qobject_cast<QMessageBox*>(modal), nullptr);
            box = modal->frameGeometry();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        Messages::information(QStringLiteral("备份成功!"), QStringLiteral("提示"));
        // Runs only after the box has closed, ending the dialog's loop so that run() below
        // returns.
        dialog.reject();
    });
    UiServices::modalRunner().run(dialog);
    EXPECT_TRUE(area.contains(box));
    EXPECT_LE((box.center() - dialog.frameGeometry().center()).manhattanLength(), 2)
        << box.center().x() << "," << box.center().y();
}

} // namespace
} // namespace qensys::test
