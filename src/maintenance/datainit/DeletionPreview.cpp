/*
 * Puts each module's delete count in the tree's second column and the total in a label. walkOf
 * flattens the tree into DataInitNodes in iterator order, the same walk the run gets. refresh
 * counts that walk through DataInitCount on the host connection, and show writes the results.
 */
#include "maintenance/datainit/DeletionPreview.h"

#include "maintenance/HourglassPointer.h"
#include "maintenance/datainit/DataInitCount.h"
#include "platform/error/ComError.h"
#include "shell/HostContext.h"

#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qensys {

namespace {
constexpr int CountColumn = 1;

QString keyOf(const QTreeWidgetItem* node) {
    return node->data(0, Qt::UserRole).toString();
}
} // namespace

DeletionPreview::DeletionPreview(QTreeWidget* tree, QLabel* total) : m_tree(tree), m_total(total) {
    m_tree->setColumnCount(2);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(CountColumn, QHeaderView::ResizeToContents);
}

QList<DataInitNode> DeletionPreview::walkOf(const QTreeWidget* tree) {
    QList<DataInitNode> walk;
    // const_cast is needed because QTreeWidgetItemIterator takes a non-const tree. Any node
    // without children counts as a leaf, including a group that has no modules.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it != nullptr; ++it) {
        walk.append({keyOf(*it), (*it)->childCount() == 0, (*it)->checkState(0) == Qt::Checked});
    }
    return walk;
}

void DeletionPreview::refresh() {
    try {
        const HourglassPointer hourglass;
        show(walkOf(m_tree), HostContext::instance().requireConnection());
    } catch (...) {
        // Any failure, including a missing connection, ends up as text in the label.
        m_total->setText(QStringLiteral("无法统计将删除的行数: ") + pendingError().description());
    }
}

void DeletionPreview::show(const QList<DataInitNode>& walk, Connection& connection) {
    const QList<DataInitCount::Module> modules = DataInitCount(connection).count(walk);
    QHash<QString, QString> texts;
    qint64 total = 0;
    QString failedTable;
    // Counting stops at the first failure, so at most one module carries failedTable, and modules
    // after it get no entry.
    for (const DataInitCount::Module& module : modules) {
        if (module.failedTable.isEmpty()) {
            texts.insert(module.key, QStringLiteral("将删除 %1 行").arg(module.rows));
            total += module.rows;
        } else {
            texts.insert(module.key, QStringLiteral("表%1无法统计").arg(module.failedTable));
            failedTable = module.failedTable;
        }
    }
    // Writing a count is no user's check of the node.
    const QSignalBlocker quiet(m_tree);
    // Every node is rewritten: unticked nodes and groups get an empty text, which clears counts
    // left from an earlier refresh.
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it) {
        (*it)->setText(CountColumn, texts.value(keyOf(*it)));
        (*it)->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Example: modules counting 10 and 5 rows give a total of 15. When a table failed, the warning
    // replaces the total.
    m_total->setText(failedTable.isEmpty()
                         ? QStringLiteral("共将删除 %1 行").arg(total)
                         : QStringLiteral("表%1无法统计,初始化将失败,不会删除任何数据").arg(failedTable));
}

} // namespace qensys
