#pragma once

#include "ScreenshotRunner.h"

namespace qensys::host {

// The backup dialog with a scheduled backup of each kind chosen, so that its schedule summary
// shows: code-50-schedule-daily.png, -weekly.png and -monthly.png; then with two copy
// destinations filled in, code-50-copies.png.
void shootScheduleKinds(QDialog& dialog, ScreenshotRunner& runner);

} // namespace qensys::host
