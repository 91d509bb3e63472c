#pragma once

#include "platform/db/Connection.h"
#include "platform/db/TsqlTranslator.h"
#include "platform/error/ComError.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSqlDatabase>
#include <functional>
#include <memory>

struct sqlite3;

namespace qensys {
struct ProcedureCall;
}

namespace qensys {

// The embedded backend: a SQLite database file that accepts the T-SQL subset the component
// sends (N'...' literals, ISNULL, [names], an error on division by zero, EXECUTE of procedures
// registered in C++, BACKUP/RESTORE DATABASE as online copies) with SQL Server's meaning.
class SqliteConnection : public Connection {
    Q_OBJECT
public:
    // Arguments of an EXECUTE by parameter name without "@", as text ([x] and N'x' unquoted).
    using Procedure = std::function<Recordset(SqliteConnection&, const QMap<QString, QString>& args)>;

    // Opens (creating when create is true) the database file; raises a ComError naming the file
    // when it cannot be opened or is not a database.
    explicit SqliteConnection(const QString& filePath, bool create = false, QObject* parent = nullptr)
        : SqliteConnection(filePath, create ? Mode::Create : Mode::Existing, parent) {}
    // Opens an existing database file from outside (a backup being inspected) for reading only:
    // see Connection::Access::ReadOnly.
    static std::unique_ptr<SqliteConnection> openReadOnly(const QString& filePath);
    ~SqliteConnection() override;

    Backend backend() const override { return Backend::Embedded; }
    QString databaseName() const override;
    QString location() const override;
    Recordset execute(const QString& sql, const QVariantList& params = {}) override;
    void forEachRow(const QString& sql, const RowVisitor& visit) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    bool inTransaction() const override;
    std::unique_ptr<Connection> openPeer(const QString& database, Access access) const override;
    QString databaseFile() const override { return m_filePath; }

    void registerProcedure(const QString& name, Procedure procedure);
    const QString& filePath() const { return m_filePath; }
    sqlite3* handle() const;
    QSqlDatabase& database() { return m_db; }

    // The failure of a statement that waited for another program's lock as long as it may, in
    // the system's words.
    ComError lockedError() const;

private:
    enum class Mode { Existing, Create, ReadOnly };
    SqliteConnection(const QString& filePath, Mode mode, QObject* parent);
    static int progress(void* self);
    static int busy(void* self, int count);
    // How long a statement waits for another program's lock: the busy wait, or the command
    // time-out when that is shorter.
    qint64 lockWaitMs() const;
    // Whether the last failure was another program's lock on the file.
    bool lockedOut() const;
    void openDatabase();
    void closeDatabase();
    // The one statement of sql as SQLite runs it (no tokens for a blank text); raises for more
    // than one, a placeholder count unlike paramCount, or what only SQL Server has.
    TsqlTranslator::Statement statementOf(const QString& sql, qsizetype paramCount) const;
    // Runs run under the command time-out; an interrupted statement raises a time-out error, a
    // lock another program kept past it an error in the system's words.
    template <typename Run> auto timed(Run&& run);
    // Begins, with the write lock, the transaction beginTrans opened.
    void beginPendingTransaction();
    Recordset runProcedure(const ProcedureCall& call);
    void endTransaction(const QString& step, const QString& sql);

    QString m_filePath;
    bool m_readOnly = false;
    QString m_connectionName;
    QSqlDatabase m_db;
    QMap<QString, Procedure> m_procedures; // keys upper-cased
    // Command time-out: the running statement's clock, its limit (0: none) and whether the
    // limit interrupted it.
    QElapsedTimer m_clock;
    qint64 m_limitMs = 0;
    bool m_timedOut = false;
    // Waiting for another program's lock: since when, and whether the wait was given up.
    QElapsedTimer m_busyClock;
    bool m_lockedOut = false;
    // Begun by beginTrans, not yet by the database: it begins with the next statement.
    bool m_beginPending = false;
};

} // namespace qensys
