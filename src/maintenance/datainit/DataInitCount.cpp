#include "maintenance/datainit/DataInitCount.h"

#include "maintenance/datainit/DataInitPlan.h"
#include "platform/db/Connection.h"
#include "platform/error/ComError.h"
#include "platform/services/SqlIdentifier.h"

namespace qensys {

namespace {

// Every row is deleted when a deletion has no condition.
const QString AllRows = QStringLiteral("1 = 1");

// True where the condition is false or unknown: a DELETE leaves exactly those rows.
QString notDeletedBy(const QString& condition) {
    return QStringLiteral("CASE WHEN (") + condition + QStringLiteral(") THEN 1 ELSE 0 END = 0");
}

// The key a table's deletions are kept under: one table however the plan spells it.
QString tableKey(const QString& quoted) {
    QString key = quoted.toLower();
    if (key.startsWith(QLatin1String("[dbo]."))) {
        key.remove(0, 6);
    }
    return key;
}

} // namespace

DataInitCount::DataInitCount(Connection& connection) : m_connection(connection) {}

QList<DataInitCount::Module> DataInitCount::count(const QList<DataInitNode>& nodes) {
    m_deleted.clear();
    QList<Module> modules;
    for (const DataInitNode& node : nodes) {
        if (!node.runs()) {
            continue;
        }
        Module module;
        module.key = node.key;
        for (const DataInitPlanRow& row : DataInitPlan::rowsOf(m_connection, node.key)) {
            try {
                const qint64 rows = countRow(row);
                module.rows += rows;
                module.tables.append({row.tableName, rows});
            } catch (const ComError&) {
                // The run would stop at this table and undo everything.
                module.failedTable = row.tableName;
                modules.append(module);
                return modules;
            }
        }
        modules.append(module);
    }
    return modules;
}

qint64 DataInitCount::countRow(const DataInitPlanRow& row) {
    const QString table = objectName(row.tableName);
    QStringList& deleted = m_deleted[tableKey(table)];
    if (deleted.contains(AllRows)) {
        return 0;
    }
    QString condition = DataInitPlan::conditionOf(row, leftBy(objectName(row.mainTable)));
    if (condition.isEmpty()) {
        condition = AllRows;
    }
    QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM ") + table + QStringLiteral(" WHERE (") +
                  condition + QStringLiteral(")");
    const QString left = leftBy(table);
    if (!left.isEmpty()) {
        sql += QStringLiteral(" AND ") + left;
    }
    const qint64 rows = m_connection.execute(sql).text(QStringLiteral("N")).toLongLong();
    deleted.append(condition);
    return rows;
}

QString DataInitCount::leftBy(const QString& table) const {
    QStringList left;
    for (const QString& condition : m_deleted.value(tableKey(table))) {
        left.append(notDeletedBy(condition));
    }
    return left.join(QStringLiteral(" AND "));
}

} // namespace qensys
