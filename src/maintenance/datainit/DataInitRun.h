#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace qensys {

class Connection;
class TableTools;

// A node of the module tree as the deletion sees it.
struct DataInitNode {
    QString key;
    bool leaf = false;
    bool ticked = false;

    // Whether a run clears this node's plan: a group with modules is never processed itself.
    bool runs() const { return leaf && ticked; }
};

// Clears the data of the ticked modules in one transaction: either every deletion of the run
// takes effect or none does.
class DataInitRun {
public:
    DataInitRun(Connection& connection, TableTools& tableTools);

    // Visits nodes in tree order and runs the plan of each ticked leaf; afterNode is called
    // once per node visited. Returns the table whose deletion failed ("" when the run was
    // committed); the transaction is then rolled back. Any other error rolls back and
    // propagates unchanged.
    QString run(const QList<DataInitNode>& nodes, const std::function<void()>& afterNode);

private:
    // The table whose deletion failed, "" when the module's whole plan ran.
    QString clearModule(const QString& key);

    Connection& m_connection;
    TableTools& m_tableTools;
};

} // namespace qensys
