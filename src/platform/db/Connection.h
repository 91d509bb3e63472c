#pragma once

#include "platform/db/Recordset.h"
#include "platform/db/RowView.h"

#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>

namespace qensys {

// The host's database connection as the component sees it. Statements are in SQL Server's
// dialect; each backend gives them SQL Server's meaning. Every failure raises a ComError with
// the backend's source, the server's description and a number (a refused command maps to
// ErrorNumber::CommandRefused).
class Connection : public QObject {
    Q_OBJECT
public:
    enum class Backend { SqlServer, Embedded, Recording };

    using QObject::QObject;
    ~Connection() override = default;

    virtual Backend backend() const = 0;
    // Name of the database the connection works in ("" when the backend has none).
    virtual QString databaseName() const = 0;
    // How another program opens the same database: the database file's absolute path, or the
    // ODBC connection string ("" when there is no such way).
    virtual QString location() const = 0;

    // Runs one statement; '?' placeholders take params in order. A statement without a result
    // set gives an empty Recordset.
    virtual Recordset execute(const QString& sql, const QVariantList& params = {}) = 0;

    // Runs a query and hands the rows of its first result set to visit one at a time, in order,
    // without holding them, so memory stays flat whatever the size of the result. Raises as
    // execute does. This base walks the rows of execute.
    virtual void forEachRow(const QString& sql, const RowVisitor& visit);

    // A commit or rollback when the server already ended the transaction is not an error.
    virtual void beginTrans() = 0;
    virtual void commitTrans() = 0;
    virtual void rollbackTrans() = 0;
    virtual bool inTransaction() const = 0;

    // Seconds a statement may run; 0 waits without limit.
    void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    int commandTimeout() const { return m_commandTimeout; }

    // Seconds a statement waits for another program that holds the database locked before it
    // fails (0: it does not wait); a shorter command time-out ends the wait first. Where the
    // server waits for locks itself, its own rules apply.
    void setBusyWait(int seconds) { m_busyWait = seconds; }
    int busyWait() const { return m_busyWait; }
    // The busy wait of connections opened from now on, from their first read: opening meets the
    // lock of another program too.
    static void setDefaultBusyWait(int seconds);

    // Called while a long BACKUP or RESTORE runs, with the step of it that runs, the bytes done
    // and the bytes in all (0: not known), where the backend can tell; the caller may process
    // events in it. A restore that takes a safety copy of the database reports the copy first.
    enum class ProgressPart { Statement, SafetyCopy };
    using Progress = std::function<void(ProgressPart part, qint64 done, qint64 total)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void reportProgress(qint64 done, qint64 total, ProgressPart part = ProgressPart::Statement) const {
        if (m_progress) {
            m_progress(part, done, total);
        }
    }

    // Another connection of the same backend and login to another database: on SQL Server a
    // database of the same server (master, for a restore), on the embedded backend another
    // database file. nullptr when the backend cannot open one. ReadOnly is for a file from
    // outside (a backup being inspected): the embedded backend reads it as it lies on disk,
    // writes nothing into it or beside it, refuses to run its views and lets its schema call
    // only harmless functions; a virtual table it declares is still read when named.
    enum class Access { ReadWrite, ReadOnly };
    virtual std::unique_ptr<Connection> openPeer(const QString& database, Access access) const {
        Q_UNUSED(database);
        Q_UNUSED(access);
        return nullptr;
    }

    // The local file that holds the database, when the backend keeps it in one ("" otherwise).
    virtual QString databaseFile() const { return {}; }

    // Opens the session anew after the server ended it (a restore ends every session in the
    // database it replaces).
    virtual void reconnect() {}

protected:
    // Hands the held rows to visit as forEachRow does.
    static void visitRows(const Recordset& rows, const RowVisitor& visit);

private:
    int m_commandTimeout = 30;
    static int s_defaultBusyWait;
    int m_busyWait = s_defaultBusyWait;
    Progress m_progress;
};

} // namespace qensys
