/*
 * Feeds hostile text into maintenance dialogs through RobustnessTest::survive, which returns the
 * object names of the controls it managed to reach. SetUp fills the sample rows and registers the
 * maintenance dialogs. TearDown clears the shared DialogRegistry before the base teardown.
 */
#include "RobustnessTest.h"
#include "maintenance/MaintenanceDialogs.h"
#include "shell/DialogRegistry.h"
#include "shell/trelSystemType.h"

#include <QComboBox>
#include <QDialog>

namespace qensys::test {
namespace {

class MaintenanceRobustnessTest : public RobustnessTest {
protected:
    void SetUp() override {
        RobustnessTest::SetUp();
        fillSampleRows();
        registerMaintenanceDialogs();
    }
    void TearDown() override {
        DialogRegistry::instance().clear();
        RobustnessTest::TearDown();
    }
};

TEST_F(MaintenanceRobustnessTest, BackupDialogSurvivesHostileEntriesInEveryScheduleKind) {
    std::vector<Pass> passes;
    // One pass for each of the three CmbBackupType indexes, 0 to 2. Each pass selects its schedule
    // kind, so the entry boxes for that kind can be reached.
    for (int kind = 0; kind < 3; ++kind) {
        passes.emplace_back([kind](QDialog& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("CmbBackupType"))->setCurrentIndex(kind);
        });
    }
    // The passes are handed to survive, which applies each of them to the backup dialog.
    const QStringList worked = survive(trelSysDataBackup, passes);
    // Between them, the three passes must reach all six text boxes.
    for (const char* box : {"TxtFileName", "TxtDaily", "TxtWeekly", "TxtMonths1", "TxtDaySN", "TxtMonths2"}) {
        EXPECT_TRUE(worked.contains(QLatin1String(box))) << box << " not reached";
    }
}

TEST_F(MaintenanceRobustnessTest, RestoreDataInitAndSizeDialogsSurviveHostileEntries) {
    for (const qint32 code : {trelSysRestore, trelSysDataInit, trelSysConstructSize}) {
        SCOPED_TRACE(code);
        const QStringList worked = survive(code);
        // Only the restore dialog reports controls it reached. The data-init and size dialogs come
        // back with an empty list.
        EXPECT_EQ(worked.isEmpty(), code != trelSysRestore);
    }
}

} // namespace
} // namespace qensys::test
