#pragma once

#include "platform/os/DailyTimer.h"

#include <memory>

namespace qensys {

// Process-wide operating-system services: the session's own unless replaced (tests put theirs in
// a temporary folder, never the machine's).
class OsServices {
public:
    static DailyTimer& dailyTimer();
    // nullptr restores the session's own.
    static void setDailyTimer(std::unique_ptr<DailyTimer> timer);
};

} // namespace qensys
