/*
 * Builds the data initialisation fixture on a connection whose TrelTable and TrelTableAdd already
 * exist: it empties and refills both plan tables, then creates seven small business tables with
 * known rows and, on request, scales Orders and OrderLines up. The business tables are created
 * without IF NOT EXISTS, so the fixture can be built only once per database. dataInitTables names
 * those tables in the fixed order that tests use to compare row counts as lists, and rowCount
 * reads one count. The kill test uses the scaled form to get a deletion that runs long.
 */
#include "datainit/DataInitFixture.h"

#include "platform/db/Connection.h"

namespace qensys::test {

void createDataInitFixture(Connection& connection, int extraOrders) {
    // The statements run in order, so the plan rows can be written before the tables they name
    // exist. MainTable and SqlWhere mix NULL, empty and blank values. Doubled quotes such as M''X
    // store one apostrophe. OrderLines row (9, 1) has no order, so it is an orphan even while
    // Orders keeps its rows.
    const char* const statements[] = {
        "DELETE FROM TrelTable",
        "DELETE FROM TrelTableAdd",
        ("INSERT INTO TrelTable (Module_ID, GroupCaption, ModuleCaption, DisplayIndex, Cancel) VALUES "
         "('ORD', '生产', '订单', 1, 0), ('CUT', '生产', '裁床', 2, NULL), ('OLD', '生产', '旧模块', 3, 1), "
         "('WAGE', '工资', '工资发放', 1, 0), ('M''X', 'Men''s', '男装', 1, 0)"),
        ("INSERT INTO TrelTableAdd (Module_ID, TableName, MainTable, KeyColumn, SqlWhere, DisplayIndex) "
         "VALUES "
         "('ORD', 'Orders', NULL, NULL, NULL, 1), ('ORD', 'Tickets', '  ', NULL, 'Kind = ''A''', 1), "
         "('ORD', 'OrderLines', 'Orders', 'OrderNo', NULL, 1), "
         "('ORD', 'Bundles', 'Orders', 'OrderNo', 'Qty > 5', 2), "
         "('CUT', 'CutBills', NULL, NULL, 'CutDate < ''2024-02-01''', 1), "
         "('CUT', 'OrderLines', 'Orders', 'OrderNo', '', 2), "
         "('OLD', 'Shirts', NULL, NULL, NULL, 1), "
         "('WAGE', 'Wages', '', NULL, NULL, 1), ('M''X', 'Shirts', NULL, NULL, NULL, 1)"),
        "CREATE TABLE Orders (OrderNo int, Qty int)",
        "CREATE TABLE OrderLines (OrderNo int, Line int)",
        "CREATE TABLE Bundles (OrderNo int, Qty int)",
        "CREATE TABLE Tickets (Kind nvarchar(5))",
        "CREATE TABLE CutBills (CutDate nvarchar(10))",
        "CREATE TABLE Wages (Month nvarchar(7))",
        "CREATE TABLE Shirts (No int)",
        "INSERT INTO Orders VALUES (1, 10), (2, 20), (3, 30)",
        "INSERT INTO OrderLines VALUES (1, 1), (1, 2), (2, 1), (9, 1)",
        "INSERT INTO Bundles VALUES (1, 3), (2, 8), (3, 10)",
        "INSERT INTO Tickets VALUES ('A'), ('A'), ('B')",
        "INSERT INTO CutBills VALUES ('2024-01-10'), ('2024-01-20'), ('2024-03-01')",
        "INSERT INTO Wages VALUES ('2024-01'), ('2024-02')",
        "INSERT INTO Shirts VALUES (1), (2)",
    };
    // Converted from UTF-8 because the captions hold non-Latin text that a Latin-1 conversion
    // would garble.
    for (const char* statement : statements) {
        connection.execute(QString::fromUtf8(statement));
    }
    // Zero or a negative count leaves the fixture at its base rows.
    if (extraOrders > 0) {
        // The recursion yields exactly extraOrders numbers: with 300000 it runs from 100 up to 99
        // + 300000 = 300099. Starting at 100 keeps the new orders clear of the base orders 1 to 3
        // and of the orphan key 9. Qty takes the values 0 to 49.
        connection.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n "
                                          "WHERE i < %1) INSERT INTO Orders SELECT i, i % 50 FROM n")
                               .arg(99 + extraOrders));
        connection.execute(
            QStringLiteral("INSERT INTO OrderLines SELECT OrderNo, 1 FROM Orders WHERE OrderNo >= 100 "
                           "UNION ALL SELECT OrderNo, 2 FROM Orders WHERE OrderNo >= 100"));
    }
}

// A function-local static, so the returned reference stays valid for the whole run. The order
// matches the lists of expected counts in the tests.
const QStringList& dataInitTables() {
    static const QStringList tables = {QStringLiteral("Orders"),   QStringLiteral("OrderLines"),
                                       QStringLiteral("Bundles"),  QStringLiteral("Tickets"),
                                       QStringLiteral("CutBills"), QStringLiteral("Wages"),
                                       QStringLiteral("Shirts")};
    return tables;
}

// The table name is spliced into the SQL in brackets rather than bound as a parameter. The count
// comes back through the alias N as text and is then converted to int.
int rowCount(Connection& connection, const QString& table) {
    return connection.execute(QStringLiteral("SELECT COUNT(*) AS N FROM [%1]").arg(table))
        .text(QStringLiteral("N"))
        .toInt();
}

} // namespace qensys::test
