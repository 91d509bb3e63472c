#pragma once

#include "platform/db/Recordset.h"

#include <functional>

namespace qensys {

class Connection;

// One size field construction run: the listed tables' size columns rebuilt one by one, then
// every size marked as posted. Shared by the dialog and the command line.
class SizeFieldConstruction {
public:
    // Reads the list of tables to rebuild.
    explicit SizeFieldConstruction(Connection& connection);

    int tableCount() const { return m_tables.recordCount(); }
    // Rebuilds the tables in list order; step runs after each table and once more at the end.
    void run(const std::function<void()>& step);

private:
    Connection& m_connection;
    Recordset m_tables;
};

} // namespace qensys
