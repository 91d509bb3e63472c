#pragma once

#include <QString>
#include <memory>

namespace qensys {
class Connection;
class SqliteConnection;
} // namespace qensys

namespace qensys::sample {

// Every table the component reads, empty.
void createSchema(Connection& connection);
// Believable rows of a garment factory for each of those tables.
void insertSampleRows(Connection& connection);
// The host database's stored procedures, run in C++ by the embedded backend.
void registerProcedures(SqliteConnection& connection);
// Opens the sample database at path, creating and filling it on first use; raises a ComError
// naming the file when an existing file cannot be opened or is not a database.
std::unique_ptr<SqliteConnection> openOrCreate(const QString& path);

} // namespace qensys::sample
