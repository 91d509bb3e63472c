#pragma once

#include "platform/db/Recordset.h"

#include <QString>

namespace qensys {

class SqliteConnection;

// BACKUP DATABASE ... TO DISK, RESTORE DATABASE ... FROM DISK and RESTORE VERIFYONLY|HEADERONLY
// FROM DISK on the embedded backend. A backup is a database file; verifying one runs SQLite's
// quick check on it and checks that it holds every table of the live database. Its header
// gives DatabaseName (empty: a file does not record it), BackupFinishDate (the file's time),
// BackupSize and MissingTables (the live tables it lacks, joined by ", "). A restore WITH
// SAFETY_COPY = N'file' (this backend's own option) first copies the database into that file,
// under the same write lock as the restore, and checks the copy beside the restore: its result
// has one row, SafetyCopyDamage, what the check found wrong with the database as it was ("" when
// sound). WITH CHECKSUM checks the backup file beside the restore, which a failing file stops
// before it commits. Backups and copies get the database file's permission bits; the partial
// files of copies that were killed midway are removed by the next backup or restore.
namespace EmbeddedBackup {
// Whether sql is one of those statements.
bool handles(const QString& sql);
// Runs it on the live database, reporting progress through the connection. A file that cannot
// be written, read or verified raises ErrorNumber::CommandRefused with a description naming it.
Recordset run(SqliteConnection& connection, const QString& sql);
} // namespace EmbeddedBackup

} // namespace qensys
