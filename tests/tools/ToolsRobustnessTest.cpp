/*
 * Runs the tools dialogs through hostile entries, with sample rows, the tools dialogs and an
 * operator set up before each test. The print-setting dialog must report no names, and the
 * password dialog exactly its three fields.
 */
#include "RobustnessTest.h"
#include "shell/DialogRegistry.h"
#include "shell/System.h"
#include "shell/trelSystemType.h"
#include "tools/ToolsDialogs.h"

namespace qensys::test {
namespace {

class ToolsRobustnessTest : public RobustnessTest {
protected:
    void SetUp() override {
        RobustnessTest::SetUp();
        fillSampleRows();
        registerToolsDialogs();
        system().setOperator(QStringLiteral("0001"));
    }
    void TearDown() override {
        // Clears the registry that SetUp filled, so each test registers the tools dialogs afresh.
        DialogRegistry::instance().clear();
        RobustnessTest::TearDown();
    }
};

TEST_F(ToolsRobustnessTest, PrintSettingAndPasswordDialogsSurviveHostileEntries) {
    EXPECT_TRUE(survive(trelSysPrintSetting).isEmpty());
    EXPECT_EQ(survive(trelSysChangePwd), QStringList({"TxtOldPwd", "TxtNewPwd", "TxtNewPwdAgain"}));
}

} // namespace
} // namespace qensys::test
