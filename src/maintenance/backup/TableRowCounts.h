#pragma once

#include <QMap>
#include <QString>

namespace qensys {

class Connection;

// The rows of every table of the database a connection is in, by table name (on SQL Server a
// table outside dbo as "schema.table"). One COUNT per table: SQLite counts a table by walking its
// smallest b-tree without decoding a row.
namespace TableRowCounts {
QMap<QString, qint64> of(Connection& connection);
} // namespace TableRowCounts

} // namespace qensys
