#pragma once

#include "maintenance/backup/BackupRecord.h"
#include "maintenance/backup/BackupService.h"

#include <QDateTime>
#include <QString>

namespace qensys {

class Connection;

// The backup a data initialisation takes after its question and before its first deletion: an
// immediate, verified backup into a file named after the database and the time, in the folder
// kept in the settings file (section "DataInit", key "BackupFolder"), beside the database when
// none is kept. On the server it is copy-only, outside the site's chain of differential backups.
class DataInitBackup {
public:
    DataInitBackup(Connection& connection, QString database, QString iniPath);

    // The folder, ending in a separator.
    QString folder() const;
    // The file a backup taken at now goes to; never one that exists.
    QString fileAt(const QDateTime& now) const;

    // Takes and verifies the backup and keeps it as the database's last backup. Raises a
    // ComError with the reason when the backup fails or does not pass verification: then
    // nothing may be deleted. The connection's command time-out is left as it was.
    BackupRecord take(const BackupService::Progress& progress = {});

private:
    Connection& m_connection;
    QString m_database;
    QString m_iniPath;
};

} // namespace qensys
