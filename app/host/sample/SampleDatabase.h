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
// The database a program was pointed at. A named file must be there: one that was moved, renamed
// or mistyped is an error naming it, never replaced by a new sample (a scheduled backup would
// otherwise back the sample up and rotate the real backups away); with createSample the sample is
// created there when it is missing. Without a name, the sample database at its default place,
// created on first use.
std::unique_ptr<SqliteConnection> openDatabase(const QString& file, bool createSample);

} // namespace qensys::sample
