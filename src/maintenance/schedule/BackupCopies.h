#pragma once

#include "maintenance/schedule/BackupRetention.h"
#include "maintenance/schedule/CopyDestination.h"
#include "maintenance/schedule/CopyTarget.h"

#include <QList>
#include <memory>

namespace qensys {

// The second copies of a scheduled run: to each destination, every one of this database's kept
// backups that is not there yet (so a destination that was away gets what it missed), then the
// same retention there as at home. A destination that fails does not stop the others.
class BackupCopies {
public:
    // configuredFile: the schedule's backup file; copiesFile: where this schedule keeps the
    // names of what it wrote to servers, which have no record beside a file to tell it.
    BackupCopies(QList<CopyDestination> destinations, QString configuredFile, QString copiesFile,
                 CopyTarget::Check check);

    struct Outcome {
        QString destination; // as configured
        bool ok = false;
        QString place;      // where the run's own file went (or was to go)
        QStringList places; // where each of copied went
        QStringList copied; // the backups (here) put there by this run
        QString reason;     // why not, when not ok
    };
    // files: this database's kept backups, oldest first, the run's own file last.
    QList<Outcome> copy(const QStringList& files, const BackupRetention& retention,
                        const QDateTime& now) const;

private:
    std::unique_ptr<CopyTarget> targetFor(const CopyDestination& destination) const;

    QList<CopyDestination> m_destinations;
    QString m_configuredFile;
    QString m_copiesFile;
    CopyTarget::Check m_check;
};

} // namespace qensys
