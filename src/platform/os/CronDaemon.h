#pragma once

#include <QString>
#include <QStringList>

namespace qensys::CronDaemon {

// The process names a cron daemon runs under: Debian's cron and cronie's or busybox's crond, or
// the comma-separated names in QENSYS_CRON_DAEMON where a site runs another.
QStringList names();

// Whether a process of one of these names runs, by the process table in procFolder.
bool running(const QString& procFolder = QStringLiteral("/proc"), const QStringList& processNames = names());

} // namespace qensys::CronDaemon
