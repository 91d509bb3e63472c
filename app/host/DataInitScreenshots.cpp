/*
 * Clicks the dialog's select-all box, lets the resulting events run once, then saves the shot;
 * without that box nothing is clicked or saved.
 */
#include "DataInitScreenshots.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>

using namespace Qt::StringLiterals;

namespace qensys::host {

void shootAllTicked(QDialog& dialog, ScreenshotRunner& runner) {
    auto* selectAll = dialog.findChild<QCheckBox*>(u"ChkSelectAll"_s);
    if (selectAll == nullptr) {
        return;
    }
    selectAll->click();
    QCoreApplication::processEvents();
    runner.save(dialog, u"code-40-all-ticked"_s);
}

} // namespace qensys::host
