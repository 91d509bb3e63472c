/*
 * Runs the data initialisation: for each ticked leaf it fetches the module's plan and hands each
 * row's condition to TableTools::DeleteRows, all inside one Transaction.
 */
#include "maintenance/datainit/DataInitRun.h"

#include "maintenance/datainit/DataInitPlan.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/services/TableTools.h"

namespace qensys {

DataInitRun::DataInitRun(Connection& connection, TableTools& tableTools)
    : m_connection(connection), m_tableTools(tableTools) {}

QString DataInitRun::run(const QList<DataInitNode>& nodes, const std::function<void()>& afterNode) {
    Transaction transaction(m_connection);
    for (const DataInitNode& node : nodes) {
        if (node.runs()) {
            QString failed = clearModule(node.key);
            if (!failed.isEmpty()) {
                transaction.rollback();
                return failed;
            }
        }
        // Called for every node, ticked or not, so the caller's progress moves once per tree node;
        // it is not called for a module that failed.
        afterNode();
    }
    transaction.commit();
    return {};
}

QString DataInitRun::clearModule(const QString& key) {
    const QList<DataInitPlanRow> rows = DataInitPlan::rowsOf(m_connection, key);
    for (const DataInitPlanRow& row : rows) {
        // No mainRowsAlso here: inside the transaction the main table already lacks the rows that
        // earlier rows deleted, which the count can only simulate.
        if (!m_tableTools.DeleteRows(row.tableName, DataInitPlan::conditionOf(row))) {
            return row.tableName;
        }
    }
    return {};
}

} // namespace qensys
