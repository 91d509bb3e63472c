/*
 * Runs the robustness harness over both settings dialogs and over the formula editor opened from
 * the first one. SetUp matches the keyboard fixture, but it also sets the soft type and reads the
 * options once before handing them over. survive works each pass's tab page and returns the names
 * of the text boxes it reached. Those names show which boxes each dialog has. The formula test
 * nests one modal handler inside another and requires the stored state to be unchanged afterwards.
 */
#include "HostileUser.h"
#include "RobustnessTest.h"
#include "options/Options.h"
#include "options/OptionsDialogs.h"
#include "shell/DialogRegistry.h"
#include "shell/System.h"
#include "shell/trelSystemType.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTabWidget>
#include <QTest>

namespace qensys::test {
namespace {

class SettingsRobustnessTest : public RobustnessTest {
protected:
    void SetUp() override {
        RobustnessTest::SetUp();
        fillSampleRows();
        registerOptionsDialogs();
        // The soft type is set before ReadOptions and before the dialogs open.
        system().setSoftType(6);
        options.ReadOptions();
        system().setSysOptions(&options);
    }
    void TearDown() override {
        DialogRegistry::instance().clear();
        RobustnessTest::TearDown();
    }

    // One pass per tab page; the first also enables the alarm days box and its spinner.
    static std::vector<Pass> everyPage() {
        std::vector<Pass> passes;
        // Three passes for tab pages 0 to 2, each capturing its page number by value.
        for (int page = 0; page < 3; ++page) {
            passes.emplace_back([page](QDialog& dialog) {
                dialog.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(page);
                if (page == 0) {
                    dialog.findChild<QAbstractButton*>(QStringLiteral("ChkPoAlarm"))->setChecked(true);
                }
            });
        }
        return passes;
    }

    Options options;
};

TEST_F(SettingsRobustnessTest, BothSettingsDialogsSurviveHostileEntries) {
    for (const qint32 code : {trelSysOptions, trelSysMOptions}) {
        SCOPED_TRACE(code);
        // worked lists the names of the text boxes that the passes reached.
        const QStringList worked = survive(code, everyPage());
        for (const char* box : {"TxtBound_NO", "TxtDeciDigitsQantity"}) {
            EXPECT_TRUE(worked.contains(QLatin1String(box))) << box << " not reached";
        }
        // Each dialog shows its own boxes only.
        for (const char* box : {"TxtZone", "TxtDays", "TxtCompany"}) {
            // The zone, days and company boxes exist only in trelSysOptions, and txtPAcceptMorePer
            // exists only in trelSysMOptions.
            EXPECT_EQ(worked.contains(QLatin1String(box)), code == trelSysOptions) << box;
        }
        EXPECT_EQ(worked.contains(QStringLiteral("txtPAcceptMorePer")), code == trelSysMOptions);
    }
}

TEST_F(SettingsRobustnessTest, FormulaEditorSurvivesHostileEntries) {
    // Taken before the dialog opens, so hostile typing followed by Escape must leave nothing
    // stored.
    const QStringList before = storedState();
    QStringList worked;
    runner().push([&](QDialog& dialog) {
        dialog.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
        // The editor's handler is queued before CmdFormula is clicked, because the click opens the
        // editor modally and blocks until it closes.
        runner().push([&](QDialog& editor) {
            worked = HostileUser::workTextBoxes(editor);
            HostileUser::press(Qt::Key_Escape);
            EXPECT_FALSE(editor.isVisible());
        });
        QTest::mouseClick(dialog.findChild<QAbstractButton*>(QStringLiteral("CmdFormula")), Qt::LeftButton);
        // This Escape runs after the editor has closed and closes the settings dialog itself.
        HostileUser::press(Qt::Key_Escape);
    });
    system().ShowSystem(trelSysOptions);
    EXPECT_TRUE(runner().allHandlersUsed());
    // A non-empty list shows the editor had text boxes that were worked.
    EXPECT_FALSE(worked.isEmpty());
    EXPECT_EQ(storedState(), before);
}

} // namespace
} // namespace qensys::test
