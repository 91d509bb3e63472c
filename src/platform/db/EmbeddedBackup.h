#pragma once

#include <QString>

namespace qensys {

class SqliteConnection;

// BACKUP DATABASE ... TO DISK and RESTORE DATABASE ... FROM DISK on the embedded backend.
namespace EmbeddedBackup {
// Whether sql is one of those statements.
bool handles(const QString& sql);
// Runs it on the live database, outside any transaction. A file that cannot be written or
// read raises ErrorNumber::CommandRefused with a description naming the file.
void run(SqliteConnection& connection, const QString& sql);
} // namespace EmbeddedBackup

} // namespace qensys
