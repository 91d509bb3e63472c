/*
 * Acts as a Connection that logs every statement with its parameters and the database it ran in,
 * answers statements from a script, and passes unknown ones to an optional inner connection. Peers
 * opened without an inner connection keep a pointer to the first RecordingConnection. answer sends
 * everything to that origin, so all peers share one log and one script, while each peer tracks its
 * own USE context. Transaction steps go through the same answer path as their statement text, so
 * the script can answer or fail them.
 */
#include "platform/db/RecordingConnection.h"

#include "platform/db/SqlTrace.h"

#include <QRegularExpression>
#include <algorithm>

namespace qensys {

namespace {
const QString kSource = QStringLiteral("Recording");
} // namespace

// m_inner is a QPointer, so if the inner connection is destroyed it reads as null and this object
// falls back to recording-only behaviour.
RecordingConnection::RecordingConnection(Connection* inner, QObject* parent)
    : Connection(parent), m_inner(inner) {}

// A peer has no parent and starts with database as its context, so its statements are logged under
// that name until a USE changes it.
RecordingConnection::RecordingConnection(RecordingConnection* origin, const QString& database)
    : m_origin(origin), m_context(database) {
    m_databaseName = database;
}

std::unique_ptr<Connection> RecordingConnection::openPeer(const QString& database, Access access) const {
    if (m_inner) {
        return m_inner->openPeer(database, access);
    }
    // A peer of a peer points at the same origin rather than a chain, so one log gathers all of
    // them. With an inner connection, peers come from the inner connection and are not recorded.
    auto* origin =
        m_origin ? m_origin.data()
                 : const_cast<RecordingConnection*>(this); // NOLINT(cppcoreguidelines-pro-type-const-cast)
    return std::unique_ptr<Connection>(new RecordingConnection(origin, database));
}

QString RecordingConnection::databaseFile() const {
    return m_inner ? m_inner->databaseFile() : QString();
}

// An override set by setBackend wins over both the inner connection's backend and Recording.
Connection::Backend RecordingConnection::backend() const {
    if (m_backend) {
        return *m_backend;
    }
    return m_inner ? m_inner->backend() : Backend::Recording;
}

QString RecordingConnection::location() const {
    if (m_location.isEmpty() && m_inner) {
        return m_inner->location();
    }
    return m_location;
}

QString RecordingConnection::databaseName() const {
    if (m_databaseName.isEmpty() && m_inner) {
        return m_inner->databaseName();
    }
    return m_databaseName;
}

void RecordingConnection::scriptResult(const QString& contains, Recordset result, bool repeat) {
    // New entries go to the back; because answer takes the first match, an earlier entry shadows a
    // later one with overlapping text.
    m_script.push_back({contains, std::move(result), std::nullopt, repeat});
}

void RecordingConnection::scriptFailure(const QString& contains, ComError error, bool repeat) {
    m_script.push_back({contains, std::nullopt, std::move(error), repeat});
}

void RecordingConnection::clearLog() {
    m_statements.clear();
    m_parameters.clear();
}

std::optional<Recordset> RecordingConnection::answer(const QString& sql, const QVariantList& params,
                                                     const QString& context) {
    // Peers forward here without logging themselves, so only the origin's lists and script ever
    // change.
    if (m_origin) {
        return m_origin->answer(sql, params, context);
    }
    // The statement is logged before matching, so unmatched statements appear in the log too.
    m_statements.append(sql);
    m_parameters.append(params);
    m_contexts.append(context.isEmpty() ? databaseName() : context);
    // Matching is by substring: an entry "SELECT" answers "SELECT 1 FROM t".
    const auto entry = std::find_if(m_script.begin(), m_script.end(),
                                    [&sql](const Scripted& s) { return sql.contains(s.contains); });
    if (entry == m_script.end()) {
        return std::nullopt;
    }
    SqlTrace::write(kSource, sql);
    // The entry is copied before erase, which invalidates the iterator. A one-time failure is
    // removed just like a result, so it raises only once.
    const Scripted scripted = *entry;
    if (!scripted.repeat) {
        m_script.erase(entry);
    }
    if (scripted.error) {
        throw *scripted.error;
    }
    return scripted.result;
}

Recordset RecordingConnection::execute(const QString& sql, const QVariantList& params) {
    // The context is taken before a USE is applied, so the USE itself is logged under the old
    // database and later statements under the new one: "USE [Sales]" sets m_context to "Sales".
    const QString context = m_context;
    static const QRegularExpression use(QStringLiteral(R"(^\s*USE\s+\[?([^\]]*)\]?\s*$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = use.match(sql); match.hasMatch()) {
        m_context = match.captured(1);
    }
    if (std::optional<Recordset> scripted = answer(sql, params, context)) {
        return std::move(*scripted);
    }
    if (m_inner) {
        // Progress from the inner connection is reported as this connection's own.
        m_inner->setProgress(
            [this](ProgressPart part, qint64 done, qint64 total) { reportProgress(done, total, part); });
        return m_inner->execute(sql, params);
    }
    SqlTrace::write(kSource, sql);
    return {};
}

void RecordingConnection::transactionStep(const QString& step, void (Connection::*forward)(), bool after) {
    // A scripted failure raises before m_inTransaction changes. With no entry, the step goes to
    // the inner connection through the member pointer, or only to the trace.
    if (!answer(step, {}, m_context)) {
        if (m_inner) {
            (m_inner->*forward)();
        } else {
            SqlTrace::write(kSource, step);
        }
    }
    m_inTransaction = after;
}

void RecordingConnection::beginTrans() {
    transactionStep(QStringLiteral("BEGIN TRANSACTION"), &Connection::beginTrans, true);
}

void RecordingConnection::commitTrans() {
    transactionStep(QStringLiteral("COMMIT TRANSACTION"), &Connection::commitTrans, false);
}

void RecordingConnection::rollbackTrans() {
    transactionStep(QStringLiteral("ROLLBACK TRANSACTION"), &Connection::rollbackTrans, false);
}

bool RecordingConnection::inTransaction() const {
    // With an inner connection its own state is reported; m_inTransaction is still updated but not
    // read.
    return m_inner ? m_inner->inTransaction() : m_inTransaction;
}

} // namespace qensys
