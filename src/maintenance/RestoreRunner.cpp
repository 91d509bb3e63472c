/*
 * Restores a database under a long command time-out, which TimeoutScope gives back to the
 * connection on every exit. On the embedded backend the restore statement runs alone. On SQL
 * Server the restore sits between a switch to master with single-user mode and a return to
 * multi-user mode and to the database. The later steps run even after a failure, and the first
 * failure is rethrown at the end.
 */
#include "maintenance/RestoreRunner.h"

#include "maintenance/BackupStatement.h"
#include "platform/db/Connection.h"
#include "platform/services/SqlIdentifier.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace qensys::RestoreRunner {

namespace {

// A restore of a large database takes long; the caller's time-out comes back afterwards.
constexpr int RestoreTimeout = 3000;

// Saves the connection's time-out when built and restores it when destroyed, so an exception from
// any statement still puts it back.
class TimeoutScope {
public:
    TimeoutScope(Connection& connection, int seconds)
        : m_connection(connection), m_saved(connection.commandTimeout()) {
        m_connection.setCommandTimeout(seconds);
    }
    ~TimeoutScope() { m_connection.setCommandTimeout(m_saved); }
    TimeoutScope(const TimeoutScope&) = delete;
    TimeoutScope& operator=(const TimeoutScope&) = delete;

private:
    Connection& m_connection;
    int m_saved;
};

} // namespace

void run(Connection& connection, const QString& database, const QString& file) {
    const TimeoutScope timeout(connection, RestoreTimeout);
    const QString restore = BackupStatement::restore(database, file);
    if (connection.backend() == Connection::Backend::Embedded) {
        connection.execute(restore);
        return;
    }
    const QString name = bracketName(database);
    // A database cannot be restored while this connection uses it. A failure here propagates at
    // once, before any mode is changed.
    connection.execute(u"USE master"_s);
    std::exception_ptr failure;
    // Each step back runs even when an earlier one failed; the first failure is the one reported.
    const auto step = [&](const QString& sql) {
        try {
            connection.execute(sql);
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    step(u"ALTER DATABASE "_s + name + u" SET SINGLE_USER WITH ROLLBACK IMMEDIATE"_s);
    // The restore runs only when single-user mode was reached; the two steps after it run in any
    // case.
    if (!failure) {
        step(restore);
    }
    step(u"ALTER DATABASE "_s + name + u" SET MULTI_USER"_s);
    step(u"USE "_s + name);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace qensys::RestoreRunner
