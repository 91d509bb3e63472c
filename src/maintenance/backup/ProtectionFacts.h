#pragma once

#include "maintenance/backup/BackupRecord.h"
#include "maintenance/backup/BackupSettings.h"
#include "maintenance/schedule/ProtectionJournal.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace qensys {

class DailyTimer;

// What is known on this machine about the protection of one database, as ProtectionStatus
// judges it: its backups, its installed schedule and what the schedule's journal holds.
struct ProtectionFacts {
    struct Schedule {
        BackupSettings settings;
        QDate installedOn;
        // From when its runs count: the schedule file's time on the installation day, so that a
        // run planned earlier that day is not one that was missed.
        QDateTime installedAt;
        bool onTimer = true;   // false when the timer has lost its entry
        QString timerInactive; // why the timer starts nothing; empty when it runs
    };

    Connection::Backend backend = Connection::Backend::Embedded;
    QList<BackupRecord> verified; // the verified backups known here whose files are still there
    // The last backup, when it failed its verification.
    std::optional<BackupRecord> failedVerification;
    QStringList goneBackups; // verified backups recorded here whose files are no longer there
    std::optional<Schedule> schedule;
    QString scheduleProblem; // why the installed schedule cannot be read
    ProtectionJournal::State journal;
    QStringList destinations; // where the installed schedule copies its backups, as configured

    // Gathers them from the application folder appPath (ending in a separator): Setting.ini's
    // [LastBackup] of databaseName, the records beside the backups in the schedule's folder that
    // are of database (by id, or by name when the id is not known), the installed schedule of the
    // database at location and its journal. Raises nothing.
    static ProtectionFacts gather(const QString& appPath, Connection::Backend backend,
                                  const QString& location, const DatabaseIdentity& database,
                                  DailyTimer& timer);
};

} // namespace qensys
