#include "platform/db/SqliteConnection.h"

#include "platform/db/EmbeddedBackup.h"
#include "platform/db/ProcedureCall.h"
#include "platform/db/QueryRunner.h"
#include "platform/db/SqlTrace.h"
#include "platform/db/TsqlTranslator.h"
#include "platform/error/ComError.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <sqlite3.h>
#include <type_traits>

namespace qensys {

namespace {

const QString kSource = QStringLiteral("SQLite");
constexpr int kProgressSteps = 1000; // virtual machine steps between time-out checks

void divisor(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    sqlite3_value* value = argv[0];
    const int type = sqlite3_value_numeric_type(value);
    if ((type == SQLITE_INTEGER && sqlite3_value_int64(value) == 0) ||
        (type == SQLITE_FLOAT && sqlite3_value_double(value) == 0.0)) {
        sqlite3_result_error(context, "Divide by zero error encountered.", -1);
        return;
    }
    sqlite3_result_value(context, value);
}

// T-SQL's "^" takes integers only (a text that reads as one converts), as SQL Server does.
void exclusiveOr(sqlite3_context* context, int /*argc*/, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    if (sqlite3_value_numeric_type(argv[0]) != SQLITE_INTEGER ||
        sqlite3_value_numeric_type(argv[1]) != SQLITE_INTEGER) {
        sqlite3_result_error(context, "The data types are incompatible in the '^' operator.", -1);
        return;
    }
    sqlite3_result_int64(context, sqlite3_value_int64(argv[0]) ^ sqlite3_value_int64(argv[1]));
}

// Server objects the embedded database does not have: T-SQL procedures, the system catalog
// and the SQL Server Agent behind msdb. Such a statement is refused in plain words rather than
// with a syntax error that would send the user looking for a typo.
bool needsSqlServer(const QList<SqlToken>& tokens) {
    return std::any_of(tokens.cbegin(), tokens.cend(), [](const SqlToken& token) {
        return token.isWord(u"msdb") || token.isWord(u"sysobjects") || token.isWord(u"PROCEDURE") ||
               token.isWord(u"PROC");
    });
}

// Before the first read of a file from outside: none of its views runs, its schema (CHECK
// constraints, generated columns, index expressions) may call only harmless functions, and
// nothing may write through the file's own structures.
void distrustSchema(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

ComError openError(const QString& path, const QString& reason, const FailureReason& words = {}) {
    return {ErrorNumber::CommandRefused,
            QStringLiteral("数据库文件 \"%1\" 无法打开: %2").arg(QDir::toNativeSeparators(path), reason),
            kSource, words};
}

ComError openError(const QString& path, const ComError& cause) {
    return openError(path, cause.description(), cause.reason());
}

} // namespace

SqliteConnection::SqliteConnection(const QString& filePath, Mode mode, QObject* parent)
    : Connection(parent), m_filePath(filePath), m_readOnly(mode == Mode::ReadOnly) {
    static std::atomic<int> counter{0};
    m_connectionName = QStringLiteral("qensys-sqlite-%1").arg(counter++);

    const QFileInfo info(filePath);
    if (!info.exists() && mode != Mode::Create) {
        throw openError(filePath, QStringLiteral("文件不存在"));
    }
    if (info.exists() && !info.isFile()) {
        throw openError(filePath, QStringLiteral("不是文件"));
    }
    openDatabase();
}

void SqliteConnection::openDatabase() {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (m_readOnly) {
        // As the file lies on disk: no lock, no journal, no -shm or -wal written beside it.
        m_db.setDatabaseName(QStringLiteral("file://") +
                             QString::fromLatin1(QUrl::toPercentEncoding(
                                 QFileInfo(m_filePath).absoluteFilePath(), QByteArrayLiteral("/"))) +
                             QStringLiteral("?mode=ro&immutable=1"));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        m_db.setDatabaseName(m_filePath);
    }
    if (!m_db.open()) {
        const ComError error = openError(m_filePath, QueryRunner::errorOf(m_db.lastError(), kSource));
        closeDatabase();
        throw error;
    }
    sqlite3* db = handle();
    if (m_readOnly) {
        distrustSchema(db);
    }
    // The first read may already meet another program's lock (a restore under way).
    sqlite3_busy_handler(db, &SqliteConnection::busy, this);
    // Opening succeeds on any file; the first read tells a database from anything else.
    try {
        m_lockedOut = false;
        QueryRunner::run(m_db, QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, kSource);
        QueryRunner::run(m_db, QStringLiteral("PRAGMA foreign_keys = ON"), {}, kSource);
    } catch (const ComError& error) {
        const ComError failure = lockedOut() ? lockedError() : openError(m_filePath, error);
        closeDatabase();
        throw failure;
    }
    sqlite3_create_function_v2(db, TsqlTranslator::DivisorFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, &divisor, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, TsqlTranslator::XorFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, &exclusiveOr, nullptr, nullptr, nullptr);
    sqlite3_progress_handler(db, kProgressSteps, &SqliteConnection::progress, this);
}

std::unique_ptr<SqliteConnection> SqliteConnection::openReadOnly(const QString& filePath) {
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(filePath, Mode::ReadOnly, nullptr));
}

std::unique_ptr<Connection> SqliteConnection::openPeer(const QString& database, Access access) const {
    if (access == Access::ReadOnly) {
        return openReadOnly(database);
    }
    return std::make_unique<SqliteConnection>(database);
}

SqliteConnection::~SqliteConnection() {
    closeDatabase();
}

void SqliteConnection::closeDatabase() {
    if (m_db.isOpen()) {
        sqlite3_progress_handler(handle(), 0, nullptr, nullptr);
    }
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

int SqliteConnection::progress(void* self) {
    auto* connection = static_cast<SqliteConnection*>(self);
    if (connection->m_limitMs > 0 && connection->m_clock.elapsed() > connection->m_limitMs) {
        connection->m_timedOut = true;
        return 1; // interrupts the statement
    }
    return 0;
}

int SqliteConnection::busy(void* self, int count) {
    // Another program holds the database file's lock (a data initialisation, a save, a
    // restore): wait for it, as a server waits for a lock, but not for as long as a statement
    // may run: a restore's time-out is long.
    auto* connection = static_cast<SqliteConnection*>(self);
    if (count == 0) {
        connection->m_busyClock.start();
    }
    if (connection->m_busyClock.elapsed() >= connection->lockWaitMs()) {
        connection->m_lockedOut = true;
        return 0;
    }
    QThread::msleep(std::min(count + 1, 20));
    return 1;
}

qint64 SqliteConnection::lockWaitMs() const {
    const qint64 busyMs = static_cast<qint64>(std::max(busyWait(), 0)) * 1000;
    const qint64 timeoutMs = static_cast<qint64>(commandTimeout()) * 1000;
    return timeoutMs > 0 ? std::min(busyMs, timeoutMs) : busyMs;
}

bool SqliteConnection::lockedOut() const {
    sqlite3* db = handle();
    const int code = db == nullptr ? SQLITE_OK : (sqlite3_errcode(db) & 0xff);
    return m_lockedOut || code == SQLITE_BUSY;
}

ComError SqliteConnection::lockedError() const {
    return {
        ErrorNumber::QueryTimeout,
        QStringLiteral("数据库文件 \"%1\" 正被其他程序使用 (例如正在进行数据初始化),等待 %2 秒后仍未能访问,"
                       "请稍后重试.")
            .arg(QDir::toNativeSeparators(m_filePath))
            .arg(lockWaitMs() / 1000),
        kSource};
}

QString SqliteConnection::location() const {
    return QFileInfo(m_filePath).absoluteFilePath();
}

QString SqliteConnection::databaseName() const {
    return QFileInfo(m_filePath).completeBaseName();
}

sqlite3* SqliteConnection::handle() const {
    const QVariant value = m_db.driver()->handle();
    if (value.isValid() && qstrcmp(value.typeName(), "sqlite3*") == 0) {
        return *static_cast<sqlite3* const*>(value.constData());
    }
    return nullptr;
}

void SqliteConnection::registerProcedure(const QString& name, Procedure procedure) {
    m_procedures.insert(name.toUpper(), procedure);
}

template <typename Run> auto SqliteConnection::timed(Run&& run) {
    m_limitMs = static_cast<qint64>(commandTimeout()) * 1000;
    m_timedOut = false;
    m_lockedOut = false;
    m_clock.start();
    try {
        if constexpr (std::is_void_v<decltype(run())>) {
            run();
            m_limitMs = 0;
        } else {
            auto result = run();
            m_limitMs = 0;
            return result;
        }
    } catch (const ComError& error) {
        m_limitMs = 0;
        // What the nesting limit lets through can still be too much for the parser when operators
        // or calls stand at each level: the same refusal in the same words.
        if (error.description().contains(QLatin1String("parser stack overflow"))) {
            throw ComError(ErrorNumber::CommandRefused, TsqlTranslator::nestingMessage(), kSource);
        }
        if (m_timedOut) {
            throw ComError(ErrorNumber::QueryTimeout,
                           QStringLiteral("Query timeout expired (the statement ran longer than %1 s).")
                               .arg(commandTimeout()),
                           kSource);
        }
        if (lockedOut()) {
            throw lockedError();
        }
        throw;
    }
}

void SqliteConnection::beginPendingTransaction() {
    if (m_beginPending) {
        m_beginPending = false;
        timed([this] { return QueryRunner::run(m_db, QStringLiteral("BEGIN IMMEDIATE"), {}, kSource); });
    }
}

TsqlTranslator::Statement SqliteConnection::statementOf(const QString& sql, qsizetype paramCount) const {
    QList<TsqlTranslator::Statement> statements = TsqlTranslator::translate(sql);
    if (statements.isEmpty()) {
        return {};
    }
    // SQL Server compiles a whole batch before it runs any of it; SQLite would run the first
    // statements and fail (or, accepting more syntax, go on) later. One statement per command
    // keeps a text with a statement slipped in after a ";" from half running.
    if (statements.size() > 1) {
        throw ComError(
            ErrorNumber::CommandRefused,
            QStringLiteral("嵌入式数据库每次只执行一条语句,此命令含 %1 条.").arg(statements.size()), kSource);
    }
    TsqlTranslator::Statement statement = std::move(statements.front());
    if (statement.parameterCount != paramCount) {
        throw ComError(ErrorNumber::CommandRefused,
                       QStringLiteral("The statement has %1 placeholders but %2 values were given.")
                           .arg(statement.parameterCount)
                           .arg(paramCount),
                       kSource);
    }
    if (statement.tooDeep) {
        throw ComError(ErrorNumber::CommandRefused, TsqlTranslator::nestingMessage(), kSource);
    }
    if (needsSqlServer(statement.tokens)) {
        throw ComError(ErrorNumber::CommandRefused,
                       QStringLiteral("嵌入式数据库不支持 T-SQL 存储过程和 SQL Server 代理作业"
                                      "(定时备份等需要 SQL Server): %1")
                           .arg(statement.text.simplified().left(80)),
                       kSource);
    }
    return statement;
}

Recordset SqliteConnection::runProcedure(const ProcedureCall& call) {
    const auto procedure = m_procedures.constFind(call.key());
    if (procedure == m_procedures.cend()) {
        throw ComError(ErrorNumber::CommandRefused,
                       QStringLiteral("Could not find stored procedure '%1'.").arg(call.name), kSource);
    }
    return (*procedure)(*this, call.args);
}

Recordset SqliteConnection::execute(const QString& sql, const QVariantList& params) {
    SqlTrace::write(kSource, sql);
    return SqlTrace::failuresOf(kSource, [&]() -> Recordset {
        if (EmbeddedBackup::handles(sql)) {
            return EmbeddedBackup::run(*this, sql);
        }
        const TsqlTranslator::Statement statement = statementOf(sql, params.size());
        if (statement.tokens.isEmpty()) {
            return {};
        }
        beginPendingTransaction();
        if (const std::optional<ProcedureCall> call = ProcedureCall::parse(statement.tokens, kSource)) {
            return runProcedure(*call);
        }
        return timed([&] { return QueryRunner::run(m_db, statement.text, params, kSource); });
    });
}

void SqliteConnection::forEachRow(const QString& sql, const RowVisitor& visit) {
    if (EmbeddedBackup::handles(sql)) {
        Connection::forEachRow(sql, visit);
        return;
    }
    SqlTrace::write(kSource, sql);
    SqlTrace::failuresOf(kSource, [&] {
        const TsqlTranslator::Statement statement = statementOf(sql, 0);
        if (statement.tokens.isEmpty()) {
            return;
        }
        beginPendingTransaction();
        if (const std::optional<ProcedureCall> call = ProcedureCall::parse(statement.tokens, kSource)) {
            visitRows(runProcedure(*call), visit);
            return;
        }
        timed([&] { QueryRunner::forEachRow(m_db, statement.text, kSource, visit); });
    });
}

void SqliteConnection::endTransaction(const QString& step, const QString& sql) {
    SqlTrace::write(kSource, step);
    if (m_beginPending) {
        m_beginPending = false; // nothing ran in it
        return;
    }
    // Ending a transaction the database already ended (an explicit ROLLBACK) succeeds quietly.
    if (inTransaction()) {
        timed([&] { return QueryRunner::run(m_db, sql, {}, kSource); });
    }
}

void SqliteConnection::beginTrans() {
    SqlTrace::write(kSource, QStringLiteral("BEGIN TRANSACTION"));
    if (inTransaction()) {
        throw ComError(ErrorNumber::CommandRefused,
                       QStringLiteral("cannot start a transaction within a transaction"), kSource);
    }
    // The database begins with the first statement, and with the write lock, where waiting for
    // another program is possible: a transaction that has read first and then finds another
    // program writing cannot wait (each would wait for the other) and fails at once. A backup
    // sent first runs outside it, as on the server.
    m_beginPending = true;
}

void SqliteConnection::commitTrans() {
    endTransaction(QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
}

void SqliteConnection::rollbackTrans() {
    endTransaction(QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
}

bool SqliteConnection::inTransaction() const {
    sqlite3* db = handle();
    return m_beginPending || (db != nullptr && sqlite3_get_autocommit(db) == 0);
}

} // namespace qensys
