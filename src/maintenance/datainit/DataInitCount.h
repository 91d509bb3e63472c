#pragma once

#include "maintenance/datainit/DataInitRun.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qensys {

class Connection;
struct DataInitPlanRow;

// How many rows a run over the same nodes would delete, counted and nothing deleted. The run
// deletes table by table, so a later plan row sees what the earlier ones left: a dependent
// table purged through a main table that the run has cleared loses every row. The counts
// follow the same sequence, each counting only the rows the earlier deletions of the run leave.
class DataInitCount {
public:
    struct Table {
        QString name; // as the plan row gives it
        qint64 rows = 0;
    };
    struct Module {
        QString key;
        qint64 rows = 0;
        QList<Table> tables; // one per plan row counted, in plan order
        QString failedTable; // a table that could not be counted; later modules are not counted
    };

    explicit DataInitCount(Connection& connection);

    // One entry per node the run would process, in tree order.
    QList<Module> count(const QList<DataInitNode>& nodes);

private:
    qint64 countRow(const DataInitPlanRow& row);
    // The rows of table (as quoted) that the run's deletions so far leave; "" for all of them.
    QString leftBy(const QString& table) const;

    Connection& m_connection;
    // Per table (quoted, lower-cased, without "dbo."), the conditions of the run's deletions from it so far,
    // each over the rows as they were before the run.
    QHash<QString, QStringList> m_deleted;
};

} // namespace qensys
