#include "RobustnessTest.h"

#include "HostileUser.h"
#include "shell/System.h"

#include <QDialog>

namespace qensys::test {

QStringList RobustnessTest::survive(qint32 code, const std::vector<Pass>& passes) {
    const QStringList before = storedState();
    QStringList worked;
    int result = -1;
    runner().push([&](QDialog& dialog) {
        for (const Pass& pass : passes) {
            if (pass) {
                pass(dialog);
            }
            worked << HostileUser::workTextBoxes(dialog);
        }
        // Also through a dialog without text boxes; Enter stays with the boxes, since on a
        // focused confirm button it confirms rather than cancels.
        HostileUser::press(Qt::Key_Tab);
        HostileUser::press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog closed before Esc";
        HostileUser::press(Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible()) << "Esc left the dialog open";
        result = dialog.result();
    });
    system().ShowSystem(code);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(storedState(), before);
    worked.removeDuplicates();
    return worked;
}

} // namespace qensys::test
