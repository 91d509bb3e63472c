#pragma once

#include <QString>
#include <QStringList>

namespace qensys {
class Connection;
}

namespace qensys::test {

// Modules and plan for data initialisation over small business tables of their own:
//   R1 "Men's"  -> M'X  (Shirts)
//   R2 "工资"   -> WAGE (Wages, MainTable '')
//   R3 "生产"   -> ORD  (Orders; Tickets by condition, MainTable of spaces; OrderLines and
//                        Bundles purged through Orders, Bundles only where Qty > 5)
//               -> CUT  (CutBills by date; orphan OrderLines purged through Orders)
//   OLD is cancelled. Orders and OrderLines get extra rows by scale (for a large deletion).
void createDataInitFixture(Connection& connection, int extraOrders = 0);

// The business tables of the fixture, in a fixed order.
const QStringList& dataInitTables();

// Row count of table.
int rowCount(Connection& connection, const QString& table);

} // namespace qensys::test
