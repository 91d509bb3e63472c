#pragma once

#include "platform/db/Recordset.h"
#include "platform/db/RowView.h"

#include <QObject>
#include <QVariantList>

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

protected:
    // Hands the held rows to visit as forEachRow does.
    static void visitRows(const Recordset& rows, const RowVisitor& visit);

private:
    int m_commandTimeout = 30;
};

} // namespace qensys
