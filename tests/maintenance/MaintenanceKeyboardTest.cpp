#include "ComponentTest.h"
#include "DialogPlacement.h"
#include "maintenance/MaintenanceDialogs.h"
#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"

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
    const std::pair<qint32, const char*> cases[] = {
        {trelSysConstructSize, "CmdExit"},
        {trelSysDataInit, "CmdQuit"},
        {trelSysDataBackup, "CmdCancel"},
        {trelSysRestore, "CmdCancel"},
    };
    for (const auto& [code, cancel] : cases) {
        expectCentredOnHostAndCancelledByEnter(system(), runner(), code, QString::fromLatin1(cancel));
    }
    EXPECT_TRUE(messages().shown().isEmpty());
}

} // namespace
} // namespace qensys::test
