#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace qensys {

class Connection;

// One row of TrelTableAdd: a table to clear and how.
struct DataInitPlanRow {
    QString tableName;
    QString mainTable; // empty: cleared by sqlWhere alone
    QString keyColumn;
    QString sqlWhere;
};

// What the configuration tables say: the modules under their groups (TrelTable) and, per
// module, the tables to clear (TrelTableAdd). Captions and keys travel as parameters, so an
// apostrophe in them is an ordinary character.
class DataInitPlan {
public:
    using AddNode = std::function<void(const QString& parentKey, const QString& key, const QString& text)>;

    // Hands every group ("R1", "R2", ... with no parent) and each of its modules to addNode, in
    // tree order. Returns whether there was a group.
    static bool loadTree(Connection& connection, const AddNode& addNode);

    // The plan of one module, in the order its rows run: tables cleared by their condition
    // alone come before the tables purged through a main table.
    static QList<DataInitPlanRow> rowsOf(Connection& connection, const QString& moduleKey);

    // The condition DeleteRows gets for row: sqlWhere as written ("" when blank), or the rows
    // whose key no longer occurs in the main table (and that satisfy sqlWhere). mainRowsAlso,
    // when given, further restricts which main table rows count as still there.
    static QString conditionOf(const DataInitPlanRow& row, const QString& mainRowsAlso = {});
};

} // namespace qensys
