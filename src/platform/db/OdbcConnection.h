#pragma once

#include "platform/db/Connection.h"

#include <QSqlDatabase>

namespace qensys {

// The production backend: SQL Server through unixODBC. Statements pass unchanged. BACKUP,
// RESTORE and ALTER DATABASE are sent outside any server transaction, as SQL Server requires.
class OdbcConnection : public Connection {
    Q_OBJECT
public:
    // Raises a ComError with the driver's words when the connection cannot be opened.
    explicit OdbcConnection(const QString& connectionString, QObject* parent = nullptr);
    ~OdbcConnection() override;

    Backend backend() const override { return Backend::SqlServer; }
    QString databaseName() const override;
    QString location() const override;
    Recordset execute(const QString& sql, const QVariantList& params = {}) override;
    void forEachRow(const QString& sql, const RowVisitor& visit) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    bool inTransaction() const override;
    std::unique_ptr<Connection> openPeer(const QString& database, Access access) const override;
    void reconnect() override;

private:
    // Runs run(setTimeout), where setTimeout puts the command time-out on the statement; an
    // expired time-out raises as a time-out error.
    template <typename Run> auto timed(Run&& run) const;
    Recordset run(const QSqlDatabase& db, const QString& sql, const QVariantList& params) const;
    Recordset runInAutocommit(const QString& sql, const QVariantList& params);
    void endTransaction(const QString& step, bool commit);
    // The server's transaction begins with the first ordinary statement after beginTrans.
    void beginServerTransactionIfOpen();

    QString m_connectionString;
    QString m_connectionName;
    QSqlDatabase m_db;
    // beginTrans asks for a transaction; the server's begins with the first ordinary statement,
    // so that a BACKUP or RESTORE sent first still runs in autocommit mode.
    bool m_inTransaction = false;
    bool m_serverTransaction = false;
};

} // namespace qensys
