/*
 * Runs statements over Qt's QODBC driver, with one named QSqlDatabase per connection. Transactions
 * are deferred: beginTrans only sets a flag, and the first later statement that is not a backup,
 * restore or ALTER DATABASE opens the server transaction. Those statements run in autocommit
 * instead, on a second short-lived session while a server transaction is open. Before each
 * statement runs, the command timeout is set on its ODBC statement handle, and a driver "timeout
 * expired" error is raised again as QueryTimeout.
 */
#include "platform/db/OdbcConnection.h"

#include "platform/db/OdbcCalls.h"
#include "platform/db/QueryRunner.h"
#include "platform/db/SqlTokenizer.h"
#include "platform/db/SqlTrace.h"
#include "platform/error/ComError.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <atomic>
#include <sql.h>
#include <sqlext.h>

namespace qensys {

namespace {

const QString kSource = QStringLiteral("ODBC");
// A wrong server name must not hang the host for the driver's default minutes.
const QString kConnectOptions = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=15");

// Each call gives a new name, e.g. qensys-odbc-0 and then qensys-odbc-1, so the main session and
// any second session never share a Qt connection name. The atomic counter keeps the names distinct
// across threads.
QString uniqueName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("qensys-odbc-%1").arg(counter++);
}

// Opens a QODBC connection under name; raises with the driver's words when it fails.
QSqlDatabase openDatabase(const QString& name, const QString& connectionString) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
    db.setDatabaseName(connectionString);
    db.setConnectOptions(kConnectOptions);
    // The error is read from db before the handle is dropped. The local copy is then released so
    // that removeDatabase does not find the connection still in use.
    if (!db.open()) {
        const ComError failed = QueryRunner::errorOf(db.lastError(), kSource);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw ComError(ErrorNumber::ConnectionFailed, failed.description(), kSource);
    }
    return db;
}

void closeDatabase(QSqlDatabase& db, const QString& name) {
    // This follows the same order as openDatabase: the handle is released before its name is
    // removed.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

SQLHANDLE handleOf(const QVariant& value) {
    // The driver wraps its native handle in a QVariant. An invalid variant gives nullptr, so
    // callers skip the ODBC call.
    return value.isValid() ? *static_cast<const SQLHANDLE*>(value.constData()) : nullptr;
}

// SQL Server refuses BACKUP, RESTORE and ALTER DATABASE inside a transaction, wherever they
// stand in the batch (a restore is often preceded by USE master).
bool needsAutocommit(const QString& sql) {
    // Remembers whether the previous non-space token was ALTER, so ALTER DATABASE matches across
    // whitespace. For example, "USE master; RESTORE DATABASE x" returns true at RESTORE.
    bool afterAlter = false;
    for (const SqlToken& token : SqlTokenizer::tokenize(sql)) {
        if (token.kind == SqlToken::Kind::Space) {
            continue;
        }
        if (token.isWord(u"BACKUP") || token.isWord(u"RESTORE") ||
            (afterAlter && token.isWord(u"DATABASE"))) {
            return true;
        }
        afterAlter = token.isWord(u"ALTER");
    }
    return false;
}

} // namespace

OdbcConnection::OdbcConnection(const QString& connectionString, QObject* parent)
    : Connection(parent), m_connectionString(connectionString), m_connectionName(uniqueName()) {
    m_db = openDatabase(m_connectionName, connectionString);
}

OdbcConnection::~OdbcConnection() {
    closeDatabase(m_db, m_connectionName);
}

QString OdbcConnection::location() const {
    return m_connectionString;
}

QString OdbcConnection::databaseName() const {
    // The driver's current database is tried first. Otherwise the Database or Initial Catalog key
    // is read from the connection string, e.g. "Driver=X;Database=Sales" gives "Sales", and the
    // result is empty when neither key is present.
    if (SQLHANDLE connection = handleOf(m_db.driver()->handle())) {
        SQLCHAR name[256] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN status =
            OdbcCalls::getInfo(connection, SQL_DATABASE_NAME, name, sizeof name, &length);
        if (SQL_SUCCEEDED(status) && length > 0) {
            return QString::fromUtf8(reinterpret_cast<const char*>(name));
        }
    }
    static const QRegularExpression key(
        QStringLiteral("(?:^|;)\\s*(?:Database|Initial Catalog)\\s*=\\s*([^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    return key.match(m_connectionString).captured(1).trimmed();
}

template <typename Run> auto OdbcConnection::timed(Run&& run) const {
    // The timeout is read once per call and captured by the closure that QueryRunner calls on each
    // query before it executes.
    const int seconds = commandTimeout();
    const QueryRunner::BeforeExec setTimeout = [seconds](QSqlQuery& query) {
        if (SQLHANDLE statement = handleOf(query.result()->handle())) {
            // ODBC passes integer attributes in the pointer argument.
            const auto timeout = static_cast<SQLULEN>(seconds);
            auto* value = reinterpret_cast<SQLPOINTER>(timeout); // NOLINT(performance-no-int-to-ptr)
            OdbcCalls::setStatementAttribute(statement, SQL_ATTR_QUERY_TIMEOUT, value, SQL_IS_UINTEGER);
        }
    };
    try {
        return run(setTimeout);
    } catch (const ComError& error) {
        // The timeout is recognised only by the driver's message text; any other ComError is
        // rethrown unchanged.
        if (error.description().contains(QLatin1String("timeout expired"), Qt::CaseInsensitive)) {
            throw ComError(ErrorNumber::QueryTimeout, error.description(), kSource);
        }
        throw;
    }
}

Recordset OdbcConnection::run(const QSqlDatabase& db, const QString& sql, const QVariantList& params) const {
    return timed([&](const QueryRunner::BeforeExec& setTimeout) {
        return QueryRunner::run(db, sql, params, kSource, setTimeout);
    });
}

Recordset OdbcConnection::runInAutocommit(const QString& sql, const QVariantList& params) {
    // With no server transaction open, the main session is already in autocommit. With one open, a
    // second session runs the statement and is closed on both the success and the failure path.
    if (!m_serverTransaction) {
        return run(m_db, sql, params);
    }
    // The open transaction stays as it is; the statement goes over a second session.
    const QString name = uniqueName();
    QSqlDatabase other = openDatabase(name, m_connectionString);
    try {
        Recordset rows = run(other, sql, params);
        closeDatabase(other, name);
        return rows;
    } catch (...) {
        closeDatabase(other, name);
        throw;
    }
}

Recordset OdbcConnection::execute(const QString& sql, const QVariantList& params) {
    SqlTrace::write(kSource, sql);
    if (needsAutocommit(sql)) {
        return runInAutocommit(sql, params);
    }
    // This is where a deferred transaction starts, so only a statement that touches the server
    // opens one.
    beginServerTransactionIfOpen();
    return run(m_db, sql, params);
}

void OdbcConnection::beginServerTransactionIfOpen() {
    if (m_inTransaction && !m_serverTransaction) {
        if (!m_db.transaction()) {
            throw QueryRunner::errorOf(m_db.lastError(), kSource);
        }
        m_serverTransaction = true;
    }
}

void OdbcConnection::forEachRow(const QString& sql, const RowVisitor& visit) {
    // Autocommit statements are handed to Connection::forEachRow, without this method's trace or
    // transaction start.
    if (needsAutocommit(sql)) {
        Connection::forEachRow(sql, visit);
        return;
    }
    SqlTrace::write(kSource, sql);
    beginServerTransactionIfOpen();
    timed([&](const QueryRunner::BeforeExec& setTimeout) {
        QueryRunner::forEachRow(m_db, sql, kSource, visit, setTimeout);
    });
}

void OdbcConnection::beginTrans() {
    SqlTrace::write(kSource, QStringLiteral("BEGIN TRANSACTION"));
    if (m_inTransaction) {
        throw ComError(ErrorNumber::CommandRefused, QStringLiteral("A transaction is already open."),
                       kSource);
    }
    m_inTransaction = true;
}

void OdbcConnection::endTransaction(const QString& step, bool commit) {
    SqlTrace::write(kSource, step);
    // The flags are cleared before commit or rollback, so a failing commit still leaves the
    // connection out of its transaction. If no statement ran since beginTrans, nothing is sent to
    // the server.
    const bool onServer = m_serverTransaction;
    m_inTransaction = false;
    m_serverTransaction = false;
    // Ending a transaction the server already ended (a procedure's ROLLBACK) succeeds quietly.
    if (onServer && !(commit ? m_db.commit() : m_db.rollback())) {
        throw QueryRunner::errorOf(m_db.lastError(), kSource);
    }
}

void OdbcConnection::commitTrans() {
    endTransaction(QStringLiteral("COMMIT TRANSACTION"), true);
}

void OdbcConnection::rollbackTrans() {
    endTransaction(QStringLiteral("ROLLBACK TRANSACTION"), false);
}

bool OdbcConnection::inTransaction() const {
    return m_inTransaction;
}

// The same server, driver and login; only the database the session starts in differs, so no
// statement has to move it there (a USE does not outlast a prepared call on some drivers).
std::unique_ptr<Connection> OdbcConnection::openPeer(const QString& database, Access /*access*/) const {
    // Strips every database key, leading semicolon included. For example,
    // "Driver=X;Database=A;Uid=u" with database B becomes "Driver=X;Uid=u;DATABASE=B".
    static const QRegularExpression key(QStringLiteral("(?:^|;)\\s*(?:Database|Initial Catalog)\\s*=[^;]*"),
                                        QRegularExpression::CaseInsensitiveOption);
    QString peer = m_connectionString;
    peer.remove(key);
    if (!peer.isEmpty() && !peer.endsWith(u';')) {
        peer += u';';
    }
    // Braces only where the name needs them: not every driver takes them off.
    const bool plain = !database.contains(u';') && !database.contains(u'{') && !database.contains(u'}');
    peer += plain
                ? QStringLiteral("DATABASE=%1").arg(database)
                : QStringLiteral("DATABASE={%1}").arg(QString(database).replace(u'}', QStringLiteral("}}")));
    return std::make_unique<OdbcConnection>(peer);
}

void OdbcConnection::reconnect() {
    SqlTrace::write(kSource, QStringLiteral("-- reconnect"));
    // The same Qt connection name is reused, and any transaction, on the server or only flagged,
    // is dropped without a rollback.
    closeDatabase(m_db, m_connectionName);
    m_inTransaction = false;
    m_serverTransaction = false;
    m_db = openDatabase(m_connectionName, m_connectionString);
}

} // namespace qensys
