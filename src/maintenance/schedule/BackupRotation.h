#pragma once

#include "maintenance/schedule/BackupRetention.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace qensys {

// The files of a scheduled backup: each run writes the configured name with the run's date and
// time before its extension (prod.bak -> prod_20270121-023000.bak), so the configured file itself
// is never overwritten; only those the retention keeps stay.
class BackupRotation {
public:
    explicit BackupRotation(QString configuredFile);

    QString fileFor(const QDateTime& run) const;
    // fileFor(run), or when something of that name is already there (a second run within the
    // same second, a clock set back, another database's run) the first free name with "-2",
    // "-3", ... after the time. Only files this machine can see are known.
    QString freeFileFor(const QDateTime& run) const;
    // After a run at now has written and verified written: deletes those of this database's
    // scheduled backups that retention lets go, written itself always kept and counted as the
    // newest whatever the other names say. A file counts as one only when the record beside it
    // says it was written by a scheduled run of the same database as written and it is still the
    // file recorded; nothing else named like one is touched. Returns the files deleted.
    QStringList rotate(const BackupRetention& retention, const QString& written, const QDateTime& now) const;
    // This database's scheduled backups in the folder besides written, as rotate counts them,
    // oldest first; none when written's record does not tell its database.
    QList<BackupRetention::DatedFile> othersOf(const QString& written) const;
    // The time in a file name of this rotation's, or nullopt for any other name.
    std::optional<QDateTime> stampOf(const QString& fileName) const;

private:
    // Regular files named like this rotation's in the configured file's folder, oldest first by
    // the time in their names, with that time. Only files that this machine can see are listed
    // (a folder on a remote server is not).
    QList<BackupRetention::DatedFile> files() const;

    QString m_folder; // with its trailing separator, as written
    QString m_base;
    QString m_extension; // with its dot, or empty
    QRegularExpression m_stamped;
};

} // namespace qensys
