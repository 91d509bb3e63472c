#pragma once

#include "ScreenshotRunner.h"

namespace qensys::host {

// The dialogs the settings dialog opens from its buttons: the bonus formula editor
// (code-10-formula.png) and the work ticket attribute picker (code-10-attribute-picker.png).
// Both are closed unconfirmed, so no option changes.
void shootSettingsEditors(QDialog& dialog, ScreenshotRunner& runner);

} // namespace qensys::host
