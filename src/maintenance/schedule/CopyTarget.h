#pragma once

#include "maintenance/schedule/BackupRetention.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qensys {

// One destination of a scheduled run's copies, as the run meets it. Failures raise a ComError
// in the system's words; nothing here deletes or changes a file on this machine.
class CopyTarget {
public:
    // Checks a copy as its backup was checked: "" when it passes, else why not.
    using Check = std::function<QString(const QString& file)>;

    CopyTarget() = default;
    virtual ~CopyTarget() = default;
    CopyTarget(const CopyTarget&) = delete;
    CopyTarget& operator=(const CopyTarget&) = delete;

    // Puts there each of files (this database's kept backups, oldest first, each with its
    // record beside it) that is not there yet, the newest first, under a temporary name renamed
    // once complete and checked; a file of that name there that this system did not write is
    // never replaced. Returns the files of files copied.
    virtual QStringList copyMissing(const QStringList& files) = 0;
    // Applies retention there as at home, the copy of newest (a file of copyMissing's) counted
    // as the newest; only copies this system wrote there are deleted.
    virtual void rotate(const BackupRetention& retention, const QString& newest, const QDateTime& now) = 0;
    // Where a file's copy goes, for the user.
    virtual QString place(const QString& file) const = 0;
};

} // namespace qensys
