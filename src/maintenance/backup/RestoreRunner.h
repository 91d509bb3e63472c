#pragma once

#include <QString>
#include <optional>

namespace qensys {

class Connection;

// Restores a database from a backup file on the connection, the current database first copied
// into safetyCopy as it is (unchecked: a damaged database is what a restore is for); a failing
// copy leaves the database as it was. On SQL Server the copy is a copy-only backup; then the
// sequence runs on a connection of its own to master (same server and login), so no statement
// of it runs inside the database it replaces: the database goes to single-user mode (rolling
// back other connections), is restored with REPLACE, and goes back to multi-user mode whatever
// happened in between; then the host's connection, ended by the restore, is opened anew. On the
// embedded database one statement takes the write lock, copies the database and writes the
// backup into it, so nothing another program commits falls between the copy and the restore; the
// copy is checked beside the restore.
// Progress of the copy is reported as Connection::ProgressPart::SafetyCopy.
namespace RestoreRunner {
// Whether the backup file is still to be checked: beside the embedded restore, which a failing
// file stops before it commits.
enum class FileCheck { Done, BesideRestore };
// Returns what the check of the safety copy found wrong with the database as it was: "" when it
// is sound, none when the copy is not checked (SQL Server).
std::optional<QString> run(Connection& connection, const QString& database, const QString& file,
                           const QString& safetyCopy, FileCheck check = FileCheck::Done);
} // namespace RestoreRunner

} // namespace qensys
