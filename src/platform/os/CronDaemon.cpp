/*
 * Finds out whether a cron daemon is running by scanning the process table: each numeric folder
 * under procFolder is a process, and its comm file holds the process name, which is compared
 * against the wanted names. Those names come from QENSYS_CRON_DAEMON, split at commas, or default
 * to cron and crond.
 */
#include "platform/os/CronDaemon.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace qensys::CronDaemon {

namespace {
// The kernel keeps this many characters of a process's name.
constexpr int NameLength = 15;
} // namespace

QStringList names() {
    const QString configured = qEnvironmentVariable("QENSYS_CRON_DAEMON").trimmed();
    return configured.isEmpty() ? QStringList{u"cron"_s, u"crond"_s}
                                : configured.split(u',', Qt::SkipEmptyParts);
}

bool running(const QString& procFolder, const QStringList& processNames) {
    QStringList wanted;
    for (const QString& name : processNames) {
        // comm keeps at most 15 characters, so a longer wanted name is cut to its first 15 or it
        // could never match.
        wanted.append(name.trimmed().left(NameLength));
    }
    const QDir processes(procFolder);
    for (const QString& entry : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        // Only folders whose names parse as numbers are processes; entries such as sys are
        // skipped.
        entry.toLongLong(&isProcess);
        if (!isProcess) {
            continue;
        }
        QFile comm(processes.filePath(entry + u"/comm"_s));
        // The trailing newline of comm is trimmed; a comm that cannot be opened, as for a process
        // that just ended, is passed over.
        if (comm.open(QIODevice::ReadOnly) && wanted.contains(QString::fromUtf8(comm.readAll()).trimmed())) {
            return true;
        }
    }
    return false;
}

} // namespace qensys::CronDaemon
