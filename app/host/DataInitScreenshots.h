#pragma once

#include "ScreenshotRunner.h"

namespace qensys::host {

// The data initialisation with every module ticked, so that the rows each would delete and
// their total show: code-40-all-ticked.png. Nothing is deleted: the dialog is not confirmed.
void shootAllTicked(QDialog& dialog, ScreenshotRunner& runner);

} // namespace qensys::host
