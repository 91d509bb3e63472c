/*
 * Opens four maintenance dialogs and checks, through expectCentredOnHostAndCancelledByEnter, where
 * each one is placed and that Enter presses its named cancel button. SetUp fills the sample rows
 * and registers the maintenance dialogs. TearDown clears the DialogRegistry singleton so these
 * registrations do not carry into other tests.
 */
#include "ComponentTest.h"
#include "DialogPlacement.h"
#include "maintenance/MaintenanceDialogs.h"
#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"

#include <tuple>

namespace qensys::test {
namespace {

class MaintenanceKeyboardTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        fillSampleRows();
        registerMaintenanceDialogs();
    }
    void TearDown() override {
        DialogRegistry::instance().clear();
        ComponentTest::TearDown();
    }
};

TEST_F(MaintenanceKeyboardTest, DialogsOpenCentredOnTheHostAndEnterPressesTheFocusedButton) {
    // Each case gives a dialog code, the object name of the button Enter should press, and where
    // the dialog is centred.
    const std::tuple<qint32, const char*, Centred> cases[] = {
        {trelSysConstructSize, "CmdExit", Centred::OnHost},
        {trelSysDataInit, "CmdQuit", Centred::OnHost},
        // The backup dialog opens in the middle of the screen.
        {trelSysDataBackup, "CmdCancel", Centred::OnScreen},
        {trelSysRestore, "CmdCancel", Centred::OnHost},
    };
    // Every case goes through the same system and runner.
    for (const auto& [code, cancel, centred] : cases) {
        expectCentredOnHostAndCancelledByEnter(system(), runner(), code, QString::fromLatin1(cancel),
                                               centred);
    }
    // Cancelling any of the four dialogs must not raise a message box.
    EXPECT_TRUE(messages().shown().isEmpty());
}

} // namespace
} // namespace qensys::test
