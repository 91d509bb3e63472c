#include "platform/os/DailyTimer.h"

#include "platform/os/CrontabTimer.h"
#include "platform/os/SystemdUserTimer.h"

#include <QFileInfo>

namespace qensys {

std::unique_ptr<DailyTimer> DailyTimer::forThisSession() {
    // The user's systemd listens on this socket only while it manages the session.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/systemd/private"))) {
        return std::make_unique<SystemdUserTimer>(SystemdUserTimer::defaultUnitFolder(),
                                                  std::make_unique<SystemProcessRunner>());
    }
    return std::make_unique<CrontabTimer>(std::make_unique<SystemProcessRunner>());
}

} // namespace qensys
