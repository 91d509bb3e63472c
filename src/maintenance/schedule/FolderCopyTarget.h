#pragma once

#include "maintenance/backup/BackupRecord.h"
#include "maintenance/schedule/CopyTarget.h"

namespace qensys {

// A folder on this machine (a mounted share, a removable disk) that copies go into. It must be
// there: a disk that is not mounted leaves an empty mount point, and a copy written into that
// would fill the disk it was meant to spare. Each copy is checked as its backup was, and gets
// the backup's record, so that the same rotation as at home knows it there.
class FolderCopyTarget : public CopyTarget {
public:
    // configuredFile: the schedule's backup file, whose name the copies carry.
    FolderCopyTarget(QString folder, QString configuredFile, Check check);

    QStringList copyMissing(const QStringList& files) override;
    void rotate(const BackupRetention& retention, const QString& newest, const QDateTime& now) override;
    QString place(const QString& file) const override;

private:
    void copyOne(const QString& file, const QString& target, BackupRecord record) const;

    QString m_folder; // with a trailing separator
    QString m_configuredName;
    Check m_check;
};

} // namespace qensys
