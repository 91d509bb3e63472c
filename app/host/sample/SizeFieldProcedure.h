#pragma once

#include <QMap>
#include <QString>

namespace qensys {
class Recordset;
class SqliteConnection;
} // namespace qensys

namespace qensys::sample {

// P_AddSizeFieldsForTrel @sTableName, @sDataType: makes the size columns of one table match
// the size dictionary. There is one column per row of DictSize, named by its place in the
// dictionary: Size1, Size2, ... SizeN for N sizes. Missing columns are added with the data
// type (INT when none is given); an existing column of another declared type is converted in
// place, keeping its values; columns beyond N are left alone, so no data is lost when the
// dictionary shrinks. Raises for a table that does not exist or a malformed data type, leaving
// the table as it was. Registered with the other sample procedures.
Recordset addSizeFieldsForTrel(SqliteConnection& connection, const QMap<QString, QString>& args);

} // namespace qensys::sample
