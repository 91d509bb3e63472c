#pragma once

#include "maintenance/backup/BackupContents.h"

#include <QString>

namespace qensys {

class Connection;

// Reads what a backup file holds (BackupService::inspect) on a thread of its own, over a second
// connection to the same database, while the calling thread keeps painting its windows: reading
// a large file takes seconds. User input waits meanwhile, as during a backup. Where the backend
// cannot open a second connection the file is read on the calling thread.
class BackgroundInspection {
public:
    BackgroundInspection(Connection& connection, QString database);

    // Raises what inspect raises, on the calling thread.
    BackupContents read(const QString& file);

private:
    Connection& m_connection;
    QString m_database;
};

} // namespace qensys
