#pragma once

#include "platform/db/Connection.h"

#include <QSqlDatabase>

namespace qensys {

// The production backend: SQL Server through unixODBC. Statements pass unchanged. BACKUP and
// RESTORE are sent outside any server transaction, as SQL Server requires.
class OdbcConnection : public Connection {
    Q_OBJECT
public:
    // Raises a ComError with the driver's words when the connection cannot be opened.
    explicit OdbcConnection(const QString& connectionString, QObject* parent = nullptr);
    ~OdbcConnection() override;

    Backend backend() const override { return Backend::SqlServer; }
    QString databaseName() const override;
    Recordset execute(const QString& sql, const QVariantList& params = {}) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    bool inTransaction() const override;

private:
    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
};

} // namespace qensys
