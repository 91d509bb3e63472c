/*
 * Counts the rows of each user table. One query lists the tables: SQLite's sqlite_master without
 * its sqlite_ internal tables, or SQL Server's sys.tables without shipped ones. Then one COUNT per
 * table fills a map keyed by table name.
 */
#include "maintenance/backup/TableRowCounts.h"

#include "platform/db/Connection.h"
#include "platform/services/SqlIdentifier.h"

using namespace Qt::StringLiterals;

namespace qensys::TableRowCounts {

QMap<QString, qint64> of(Connection& connection) {
    const bool embedded = connection.backend() == Connection::Backend::Embedded;
    Recordset tables = connection.execute(
        embedded
            ? u"SELECT name AS TableName, '' AS SchemaName FROM sqlite_master WHERE type = 'table' AND "
              u"name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"_s
            : u"SELECT t.name AS TableName, s.name AS SchemaName FROM sys.tables AS t JOIN sys.schemas AS s "
              u"ON s.schema_id = t.schema_id WHERE t.is_ms_shipped = 0 ORDER BY s.name, t.name"_s);
    QMap<QString, qint64> counts;
    for (; !tables.eof(); tables.moveNext()) {
        const QString table = tables.text(u"TableName"_s);
        const QString schema = tables.text(u"SchemaName"_s);
        // On SQLite the schema is empty. On SQL Server, dbo (compared case-insensitively) keeps a
        // bare key: dbo.Orders becomes Orders, while sales.Orders stays sales.Orders.
        const bool qualified = !schema.isEmpty() && schema.compare(u"dbo"_s, Qt::CaseInsensitive) != 0;
        const QString from =
            schema.isEmpty() ? bracketName(table) : bracketName(schema) + u'.' + bracketName(table);
        const Recordset count = connection.execute(
            (embedded ? u"SELECT COUNT(*) AS [Rows] FROM "_s : u"SELECT COUNT_BIG(*) AS [Rows] FROM "_s) +
            from);
        counts.insert(qualified ? schema + u'.' + table : table, count.value(u"Rows"_s).toLongLong());
    }
    return counts;
}

} // namespace qensys::TableRowCounts
