/*
 * Walks the listed tables in the order the list query returns them, running each table's rebuild
 * statement, then marks every size as posted. step fires after every row, even a blank-named one
 * with no statement, and once after posting, so a caller sees tableCount plus one steps.
 */
#include "maintenance/sizes/SizeFieldConstruction.h"

#include "maintenance/sizes/SizeFieldStatements.h"
#include "platform/db/Connection.h"

using namespace Qt::StringLiterals;

namespace qensys {

SizeFieldConstruction::SizeFieldConstruction(Connection& connection)
    : m_connection(connection), m_tables(connection.execute(SizeFieldStatements::listTables())) {}

void SizeFieldConstruction::run(const std::function<void()>& step) {
    for (m_tables.moveFirst(); !m_tables.eof(); m_tables.moveNext()) {
        const QString statement =
            SizeFieldStatements::rebuild(m_tables.text(u"TableName"_s), m_tables.text(u"Stype"_s));
        if (!statement.isEmpty()) {
            m_connection.execute(statement);
        }
        step();
    }
    m_connection.execute(SizeFieldStatements::postSizes());
    step();
}

} // namespace qensys
