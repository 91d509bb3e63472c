#pragma once

#include "maintenance/datainit/DataInitRun.h"

#include <QList>

class QLabel;
class QTreeWidget;

namespace qensys {

class Connection;

// Shows, beside each ticked module of the data initialisation's tree, how many rows its plan
// would delete, and the total in a label, so that the administrator sees what a run would
// take before answering its question.
class DeletionPreview {
public:
    // Gives tree a second column for the counts.
    DeletionPreview(QTreeWidget* tree, QLabel* total);

    // Counts again for the tree's current ticks. Never raises: a count that fails says so in
    // the total.
    void refresh();

    // The nodes of tree as the run walks them, in tree order.
    static QList<DataInitNode> walkOf(const QTreeWidget* tree);

private:
    void show(const QList<DataInitNode>& walk, Connection& connection);

    QTreeWidget* m_tree;
    QLabel* m_total;
};

} // namespace qensys
