/*
 * Clicks the settings dialog's two editor buttons in turn, naming in advance the dialog each click
 * opens; any button that is not found is skipped.
 */
#include "SettingsScreenshots.h"

#include <QAbstractButton>
#include <QDialog>

using namespace Qt::StringLiterals;

namespace qensys::host {

void shootSettingsEditors(QDialog& dialog, ScreenshotRunner& runner) {
    for (const auto& [button, name] : {std::pair{u"CmdFormula"_s, u"code-10-formula"_s},
                                       std::pair{u"CmdSel_Proteriy"_s, u"code-10-attribute-picker"_s}}) {
        if (auto* opener = dialog.findChild<QAbstractButton*>(button)) {
            // The name must be set before click, because the dialog the click opens takes it when
            // it reaches the runner.
            runner.nameNextDialog(name);
            opener->click();
        }
    }
}

} // namespace qensys::host
