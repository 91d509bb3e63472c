/*
 * Reads the data-initialisation plan from TrelTable and TrelTableAdd and turns each plan row into
 * a deletion condition. loadTree feeds the dialog's tree through a callback. The run and the count
 * both call rowsOf and then conditionOf for each row; only the count passes mainRowsAlso, so that
 * it sees the main table as the earlier deletions would leave it.
 */
#include "maintenance/datainit/DataInitPlan.h"

#include "platform/db/Connection.h"
#include "platform/services/CommonFuncs.h"
#include "platform/services/SqlIdentifier.h"

namespace qensys {

bool DataInitPlan::loadTree(Connection& connection, const AddNode& addNode) {
    Recordset groups = connection.execute(QStringLiteral(
        "SELECT DISTINCT GroupCaption FROM TrelTable WHERE ISNULL(Cancel,0) = 0 ORDER BY GroupCaption"));
    // Group keys are numbered in caption order: the first caption gets R1, the second R2, and so
    // on.
    int number = 0;
    for (groups.moveFirst(); !groups.eof(); groups.moveNext()) {
        const QString caption = groups.text(QStringLiteral("GroupCaption"));
        const QString groupKey = QStringLiteral("R%1").arg(++number);
        addNode(QString(), groupKey, caption);
        Recordset modules = connection.execute(
            QStringLiteral("SELECT Module_ID,ModuleCaption FROM TrelTable WHERE ISNULL(Cancel,0) = 0 "
                           "AND GroupCaption = ? ORDER BY DisplayIndex,ModuleCaption"),
            {caption});
        for (modules.moveFirst(); !modules.eof(); modules.moveNext()) {
            addNode(groupKey, modules.text(QStringLiteral("Module_ID")),
                    modules.text(QStringLiteral("ModuleCaption")));
        }
    }
    // number counts groups, so it returns false when TrelTable has no uncancelled rows; an
    // exception thrown by addNode passes through unchanged.
    return number > 0;
}

QList<DataInitPlanRow> DataInitPlan::rowsOf(Connection& connection, const QString& moduleKey) {
    Recordset plan = connection.execute(
        QStringLiteral(
            "SELECT * FROM TrelTableAdd WHERE Module_ID = ? ORDER BY MainTable,DisplayIndex,TableName"),
        {moduleKey});
    QList<DataInitPlanRow> rows;
    for (plan.moveFirst(); !plan.eof(); plan.moveNext()) {
        // Names are trimmed so that a padded entry still quotes as the table, but sqlWhere is kept
        // exactly as written.
        rows.append({plan.text(QStringLiteral("TableName")).trimmed(),
                     plan.text(QStringLiteral("MainTable")).trimmed(),
                     plan.text(QStringLiteral("KeyColumn")).trimmed(),
                     plan.text(QStringLiteral("SqlWhere"))});
    }
    return rows;
}

QString DataInitPlan::conditionOf(const DataInitPlanRow& row, const QString& mainRowsAlso) {
    if (row.mainTable.isEmpty()) {
        return row.sqlWhere.trimmed().isEmpty() ? QString() : row.sqlWhere;
    }
    // A NULL among the main table's keys would make NOT IN unknown for every row, and nothing
    // would be purged.
    const QString key = objectName(row.keyColumn);
    // For a row keyed by K on main table M, the result is K NOT IN (SELECT K FROM M WHERE K IS NOT
    // NULL AND mainRowsAlso) followed by the SqlText form of sqlWhere, with each name quoted by
    // objectName.
    QString mainKeys = QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") +
                       objectName(row.mainTable) + QStringLiteral(" WHERE ") + key +
                       QStringLiteral(" IS NOT NULL");
    if (!mainRowsAlso.isEmpty()) {
        mainKeys += QStringLiteral(" AND ") + mainRowsAlso;
    }
    return key + QStringLiteral(" NOT IN (") + mainKeys + QStringLiteral(") ") +
           CommonFuncs::SqlText(row.sqlWhere, 2);
}

} // namespace qensys
