#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qensys {

// The files of a scheduled backup: each run writes the configured name with the run's date and
// time before its extension (prod.bak -> prod_20270121-023000.bak), so the configured file itself
// is never overwritten; only the newest few are kept.
class BackupRotation {
public:
    explicit BackupRotation(QString configuredFile);

    QString fileFor(const QDateTime& run) const;
    // This rotation's files in the configured file's folder, oldest first. Only files that this
    // machine can see are listed (a folder on a remote server is not).
    QStringList files() const;
    // Deletes all but the newest keep files; returns the ones deleted.
    QStringList keepNewest(int keep) const;

private:
    QString m_folder; // with its trailing separator, as written
    QString m_base;
    QString m_extension; // with its dot, or empty
};

} // namespace qensys
