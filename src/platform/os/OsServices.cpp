/*
 * Keeps one DailyTimer in a function-local static; dailyTimer builds the session's own on first
 * use, or after setDailyTimer(nullptr).
 */
#include "platform/os/OsServices.h"

namespace qensys {

namespace {
std::unique_ptr<DailyTimer>& current() {
    static std::unique_ptr<DailyTimer> timer;
    return timer;
}
} // namespace

DailyTimer& OsServices::dailyTimer() {
    if (!current()) {
        current() = DailyTimer::forThisSession();
    }
    return *current();
}

void OsServices::setDailyTimer(std::unique_ptr<DailyTimer> timer) {
    current() = std::move(timer);
}

} // namespace qensys
