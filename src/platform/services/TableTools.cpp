/*
 * Deletes the rows of a table through the component's connection and reports a failed statement as
 * false instead of raising.
 */
#include "platform/services/TableTools.h"

#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "platform/services/SqlIdentifier.h"

namespace qensys {

bool TableTools::DeleteRows(const QString& table, const QString& condition) {
    Connection& connection = requireConnection();
    // objectName quotes each part of the table name, so the table text can only ever read as
    // names.
    QString sql = QStringLiteral("DELETE FROM ") + objectName(table);
    // A blank condition leaves out WHERE, so every row of the table is deleted.
    if (!condition.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE ") + condition;
    }
    try {
        connection.execute(sql);
    } catch (const ComError&) {
        return false;
    }
    return true;
}

} // namespace qensys
