/*
 * A label that shows what is installed for the host's current connection. refresh builds a
 * ScheduledBackup from the application path, the connection's backend and location and the daily
 * timer, and shows its status at the clock's moment; setClock swaps the moment and redraws at
 * once.
 */
#include "maintenance/schedule/InstalledScheduleLine.h"

#include "maintenance/schedule/ScheduledBackup.h"
#include "platform/error/ComError.h"
#include "platform/os/OsServices.h"
#include "shell/HostContext.h"

using namespace Qt::StringLiterals;

namespace qensys {

InstalledScheduleLine::InstalledScheduleLine(QWidget* parent)
    : QLabel(parent), m_clock([] { return QDateTime::currentDateTime(); }) {
    setObjectName(u"LblInstalledSchedule"_s);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void InstalledScheduleLine::setClock(Clock clock) {
    m_clock = std::move(clock);
    refresh();
}

void InstalledScheduleLine::refresh() {
    try {
        const HostContext& context = HostContext::instance();
        // Throws when there is no connection; the catch below then writes the message in the
        // label.
        const Connection& connection = context.requireConnection();
        setText(ScheduledBackup(context.AppPath, connection.backend(), connection.location(),
                                OsServices::dailyTimer())
                    .status(m_clock()));
    } catch (...) {
        // A view: what could not be read is said in its place.
        setText(u"无法读取已安装的定时备份: "_s + pendingError().description());
    }
}

} // namespace qensys
