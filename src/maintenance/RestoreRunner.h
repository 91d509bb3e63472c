#pragma once

#include <QString>

namespace qensys {

class Connection;

// Restores a database from a backup file on the connection. On SQL Server the connection moves
// to master, the database goes to single-user mode (rolling back other connections), is
// restored with REPLACE, and goes back to multi-user mode and to the database whatever
// happened in between. On the embedded database the file is checked and copied in one step.
namespace RestoreRunner {
void run(Connection& connection, const QString& database, const QString& file);
} // namespace RestoreRunner

} // namespace qensys
