#pragma once

#include "ScreenshotRunner.h"

#include <QString>

namespace qensys::host {

// The backup dialog after a verified backup into file (code-50-verified.png).
ScreenshotRunner::ExtraShots shootVerifiedBackup(const QString& file);
// The restore dialog showing what file holds (code-80-contents.png).
ScreenshotRunner::ExtraShots shootBackupContents(const QString& file);

} // namespace qensys::host
