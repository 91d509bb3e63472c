/*
 * Drives the trelSysOptions settings dialog with key clicks, mouse clicks and input method
 * commits. The tests check how the zone and days boxes filter what is typed and how their leave
 * rules act on Tab, on the spinner and on confirming the dialog. Each test opens the dialog
 * through the fixture's open with a handler that works the controls and then closes the dialog.
 * Cancelled or refused confirms must leave the Options table as it was. The last test checks the
 * placement of both settings dialogs through a shared helper.
 */
#include "DialogPlacement.h"
#include "HostileUser.h"
#include "SettingsDialogFixture.h"
#include "shell/trelSystemType.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTabWidget>
#include <QTest>
#include <vector>

namespace qensys::test {
namespace {

using SettingsKeyboardTest = SettingsDialogFixture;

// Clicks into the box and replaces its text by typing.
void retype(QLineEdit* box, const QString& text) {
    // The click gives the box focus, so the key events that follow reach it; Ctrl+A selects the
    // whole text, so the typed text replaces it.
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

TEST_F(SettingsKeyboardTest, ZoneBoxFiltersTypedCharactersOnlyAndLetsEditingKeysWork) {
    const auto before = table();
    int result = -1;
    open(trelSysOptions, [&](QDialog& dialog) {
        auto* zone = box(dialog, "TxtZone");
        // Letters are upcased and the hyphen is dropped as it is typed: "g-z" becomes "GZ".
        retype(zone, "g-z");
        EXPECT_EQ(zone->text(), "GZ");
        // Left puts the cursor between G and Z, and Delete removes the Z; Return must not close
        // the dialog.
        QTest::keyClick(zone, Qt::Key_Left);
        QTest::keyClick(zone, Qt::Key_Delete);
        QTest::keyClick(zone, Qt::Key_Return);
        EXPECT_EQ(zone->text(), "G");
        EXPECT_TRUE(dialog.isVisible());
        // Backspace removes the G, so the box is empty before the committed text arrives.
        QTest::keyClick(zone, Qt::Key_Backspace);
        // What an input method commits goes through the same filter as typed characters.
        QInputMethodEvent commit;
        commit.setCommitString("b ");
        // The commit "b " is upcased and its space is dropped, which gives "B".
        QApplication::sendEvent(zone, &commit);
        EXPECT_EQ(zone->text(), "B");
        QInputMethodEvent chinese;
        chinese.setCommitString("广州");
        // The committed non-Latin text is dropped entirely, so the box stays "B".
        QApplication::sendEvent(zone, &chinese);
        EXPECT_EQ(zone->text(), "B");

        // Tab leaves the box through its leave rule, Shift+Tab comes back.
        QTest::keyClick(zone, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), zone);
        EXPECT_EQ(zone->text(), "B");
        // The key is not aimed at zone, because zone no longer has the focus.
        HostileUser::press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), zone);

        QTest::keyClick(zone, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        // The result is read while the dialog still exists and is checked after ShowSystem
        // returns.
        result = dialog.result();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Escape cancels the dialog, so no row of Options may change.
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(messages().shown().isEmpty());
}

TEST_F(SettingsKeyboardTest, ConfirmFirstAppliesTheLeaveRuleOfTheFocusedBox) {
    struct Case {
        const char* box;
        const char* typed;
        bool byAccessKey;
        const char* option; // the stored row, nullptr when confirm is refused
        const char* stored;
    };
    // Days values out of range ("400") or too large to read ("1e999") are stored as "0". " gz" is
    // stored as "GZ". Four letters in the zone box are refused with a message whether OK is
    // clicked or Alt+O is pressed.
    const std::vector<Case> cases{
        {"TxtDays", "400", false, "POAlarmDays", "0"},   {"TxtDays", "400", true, "POAlarmDays", "0"},
        {"TxtDays", "1e999", false, "POAlarmDays", "0"}, {"TxtZone", " gz", false, "Zone", "GZ"},
        {"TxtZone", "abcd", false, nullptr, nullptr},    {"TxtZone", "abcd", true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed + (c.byAccessKey ? " Alt+O" : " click"));
        // Messages are cleared for each case, so the single-message check sees only this case's
        // messages.
        messages().clear();
        const auto before = table();
        open(trelSysOptions, [&](QDialog& dialog) {
            QLineEdit* edit = box(dialog, c.box);
            const bool days = edit->objectName() == "TxtDays";
            // The alarm tick enables the days box; page 1 of the tabs holds the days box and page
            // 0 holds the zone box.
            button(dialog, "ChkPoAlarm")->setChecked(true);
            child<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(days ? 1 : 0);
            retype(edit, c.typed);
            ASSERT_EQ(QApplication::focusWidget(), edit);
            // Only the days box keeps the text exactly as typed; the zone box filters it, so " gz"
            // would not match.
            if (days) {
                ASSERT_EQ(edit->text(), c.typed);
            }
            if (c.byAccessKey) {
                QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
            } else {
                QTest::mouseClick(button(dialog, "CmdOK"), Qt::LeftButton);
            }
            // Long enough for the pressed look of an access key to end in a click.
            QTest::qWait(200);
            // The dialog stays open exactly when the confirm is refused.
            EXPECT_EQ(dialog.isVisible(), c.option == nullptr);
            if (c.option == nullptr) {
                EXPECT_EQ(shownMessages(), QStringList{"提示!|区域不超过3位!"});
                EXPECT_EQ(QApplication::focusWidget(), edit);
            }
        });
        if (c.option != nullptr) {
            EXPECT_EQ(stored(c.option), c.stored);
        } else {
            // A refused confirm writes nothing at all.
            EXPECT_EQ(table(), before);
        }
    }
}

TEST_F(SettingsKeyboardTest, ClicksThatShouldNotCountDoNothing) {
    open(trelSysOptions, [&](QDialog& dialog) {
        // The disabled days box sits inside the alarm check box's caption.
        child<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(1);
        button(dialog, "ChkPoAlarm")->setChecked(false);
        ASSERT_FALSE(box(dialog, "TxtDays")->isEnabled());
        // The box is disabled, so the click must not reach the alarm check box whose caption holds
        // it.
        QTest::mouseClick(box(dialog, "TxtDays"), Qt::LeftButton);
        EXPECT_FALSE(button(dialog, "ChkPoAlarm")->isChecked());

        // The zone check keeps the focus: the click that tried to take it has no effect.
        child<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(0);
        auto* zone = box(dialog, "TxtZone");
        retype(zone, "abcd");
        QAbstractButton* tick = button(dialog, "ChkAutoCreateJo");
        const bool ticked = tick->isChecked();
        // "abcd" breaks the zone rule, so the click that tries to move the focus to the tick is
        // refused: the message shows and the tick keeps its state.
        QTest::mouseClick(tick, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(tick->isChecked(), ticked);
        EXPECT_EQ(QApplication::focusWidget(), zone);
        EXPECT_EQ(shownMessages(), QStringList{"提示!|区域不超过3位!"});
    });
}

TEST_F(SettingsKeyboardTest, NumbersTooLargeToReadStayPutUnderTheArrowsAndLeaveAsOutOfRange) {
    open(trelSysOptions, [&](QDialog& dialog) {
        button(dialog, "ChkPoAlarm")->setChecked(true);
        child<QTabWidget>(dialog, "SSTab1")->setCurrentIndex(1);
        auto* days = box(dialog, "TxtDays");
        auto* up = child<QWidget>(dialog, "upPo")->findChild<QAbstractButton*>("up");
        // The three texts are an exponent beyond the double range, a negative one beyond it, and
        // four hundred nines.
        for (const QString& typed : {QStringLiteral("1e999"), QStringLiteral("-1e309"), QString(400, u'9')}) {
            retype(days, typed);
            // The up arrow leaves an unreadable number untouched, and then the Tab leave rule
            // resets it to "0".
            QTest::mouseClick(up, Qt::LeftButton);
            EXPECT_EQ(days->text(), typed);
            QTest::keyClick(days, Qt::Key_Tab);
            EXPECT_EQ(days->text(), "0");
        }
    });
}

TEST_F(SettingsKeyboardTest, DialogsOpenCentredOnTheHostAndEnterPressesTheFocusedButton) {
    // Read once here, because the helper opens each dialog itself instead of going through open.
    options.ReadOptions();
    for (const qint32 code : {trelSysOptions, trelSysMOptions}) {
        // CmdExit is the button that Enter is expected to press, cancelling the dialog.
        expectCentredOnHostAndCancelledByEnter(system(), runner(), code, QStringLiteral("CmdExit"));
    }
}

} // namespace
} // namespace qensys::test
