#pragma once

#include "platform/db/Connection.h"

namespace qensys {

// A long action's command time-out on a connection, the caller's coming back afterwards.
class CommandTimeoutScope {
public:
    CommandTimeoutScope(Connection& connection, int seconds)
        : m_connection(connection), m_saved(connection.commandTimeout()) {
        m_connection.setCommandTimeout(seconds);
    }
    ~CommandTimeoutScope() { m_connection.setCommandTimeout(m_saved); }
    CommandTimeoutScope(const CommandTimeoutScope&) = delete;
    CommandTimeoutScope& operator=(const CommandTimeoutScope&) = delete;

private:
    Connection& m_connection;
    int m_saved;
};

} // namespace qensys
