#pragma once

#include <QString>

namespace qensys {

class Connection;

// Restores a database from a backup file on the connection. On SQL Server the sequence runs on
// a connection of its own to master (same server and login), so no statement of it runs inside
// the database it replaces: the database goes to single-user mode (rolling back other
// connections), is restored with REPLACE, and goes back to multi-user mode whatever happened in
// between; then the host's connection, ended by the restore, is opened anew. On the embedded
// database the file is checked and written into the live database in one transaction.
namespace RestoreRunner {
void run(Connection& connection, const QString& database, const QString& file);
} // namespace RestoreRunner

} // namespace qensys
