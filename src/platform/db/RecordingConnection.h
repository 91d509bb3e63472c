#pragma once

#include "platform/db/Connection.h"
#include "platform/error/ComError.h"

#include <QPointer>
#include <QStringList>
#include <optional>
#include <vector>

namespace qensys {

// Records every statement byte for byte (and each transaction step as "BEGIN TRANSACTION",
// "COMMIT TRANSACTION", "ROLLBACK TRANSACTION") and answers from a script; statements the
// script does not know go to the inner connection when there is one, else give an empty set.
// Without an inner connection, openPeer gives a connection that records into the same log and
// script; contexts() tells the database each statement ran in (a USE changes it).
class RecordingConnection : public Connection {
    Q_OBJECT
public:
    explicit RecordingConnection(Connection* inner = nullptr, QObject* parent = nullptr);

    Backend backend() const override;
    QString databaseName() const override;
    QString location() const override;
    Recordset execute(const QString& sql, const QVariantList& params = {}) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    bool inTransaction() const override;
    std::unique_ptr<Connection> openPeer(const QString& database, Access access) const override;
    QString databaseFile() const override;

    // The first scripted entry whose text is contained in a statement answers it; each entry
    // answers once unless repeat is true.
    void scriptResult(const QString& contains, Recordset result, bool repeat = false);
    void scriptFailure(const QString& contains, ComError error, bool repeat = false);

    const QStringList& statements() const { return m_statements; }
    const QList<QVariantList>& parameters() const { return m_parameters; }
    const QStringList& contexts() const { return m_contexts; }
    void clearLog();
    void setDatabaseName(const QString& name) { m_databaseName = name; }
    // Answers as that backend, at that location, instead of the inner connection's.
    void setBackend(Backend backend) { m_backend = backend; }
    void setLocation(const QString& location) { m_location = location; }

private:
    // A peer of origin working in database.
    RecordingConnection(RecordingConnection* origin, const QString& database);
    // Records the statement; the scripted answer when an entry matches (a scripted failure is
    // raised), else nothing.
    std::optional<Recordset> answer(const QString& sql, const QVariantList& params, const QString& context);
    void transactionStep(const QString& step, void (Connection::*forward)(), bool after);

    struct Scripted {
        QString contains;
        std::optional<Recordset> result;
        std::optional<ComError> error;
        bool repeat = false;
    };
    QPointer<Connection> m_inner;
    QPointer<RecordingConnection> m_origin;
    QString m_context; // "" until a USE: the connection's own database
    std::vector<Scripted> m_script;
    QStringList m_statements;
    QList<QVariantList> m_parameters;
    QStringList m_contexts;
    QString m_databaseName;
    std::optional<Backend> m_backend;
    QString m_location;
    bool m_inTransaction = false;
};

} // namespace qensys
