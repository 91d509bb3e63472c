#pragma once

#include "platform/db/Connection.h"

namespace qensys {

// A transaction that a failing procedure undoes as it unwinds: rolled back when the guard ends
// without commit(). The rollback's own failure is swallowed, so it never hides the error that
// made the procedure fail.
class Transaction {
public:
    explicit Transaction(Connection& connection) : m_connection(connection) { m_connection.beginTrans(); }
    ~Transaction() {
        if (m_open) {
            try {
                m_connection.rollbackTrans();
            } catch (...) {
                // The error being handled is the one to report.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit() {
        m_connection.commitTrans();
        m_open = false;
    }
    void rollback() {
        m_open = false;
        m_connection.rollbackTrans();
    }

private:
    Connection& m_connection;
    bool m_open = true;
};

} // namespace qensys
