#include "platform/db/QueryRunner.h"

#include <QSqlDriver>
#include <QSqlRecord>

namespace qensys {

namespace {

// The row a forward-only query stands on.
class QueryRow : public RowView {
public:
    QueryRow(const QSqlQuery& query, QStringList columns) : m_query(query), m_columns(std::move(columns)) {}

    const QStringList& columns() const override { return m_columns; }
    QVariant value(int column) const override { return m_query.value(column); }

private:
    const QSqlQuery& m_query;
    QStringList m_columns;
};

QStringList columnsOf(const QSqlQuery& query) {
    const QSqlRecord record = query.record();
    QStringList columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        columns.append(record.fieldName(i));
    }
    return columns;
}

// The rows of the query's current result set; raises when fetching fails part way.
Recordset fetchAll(QSqlQuery& query, const QString& source) {
    QStringList columns = columnsOf(query);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            row.append(query.value(i));
        }
        rows.append(std::move(row));
    }
    if (query.lastError().isValid()) {
        throw QueryRunner::errorOf(query.lastError(), source);
    }
    return {std::move(columns), std::move(rows)};
}

// A forward-only query, prepared, bound and run; raises with the driver's words.
void start(QSqlQuery& query, const QString& sql, const QVariantList& params, const QString& source,
           const QueryRunner::BeforeExec& beforeExec) {
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        throw QueryRunner::errorOf(query.lastError(), source);
    }
    if (beforeExec) {
        beforeExec(query);
    }
    for (const QVariant& param : params) {
        query.addBindValue(param);
    }
    if (!query.exec()) {
        throw QueryRunner::errorOf(query.lastError(), source);
    }
}

} // namespace

void QueryRunner::forEachRow(const QSqlDatabase& db, const QString& sql, const QString& source,
                             const RowVisitor& visit, const BeforeExec& beforeExec) {
    QSqlQuery query(db);
    start(query, sql, {}, source, beforeExec);
    if (!query.isSelect()) {
        return;
    }
    const QueryRow row(query, columnsOf(query));
    while (query.next()) {
        if (!visit(row)) {
            query.finish();
            return;
        }
    }
    if (query.lastError().isValid()) {
        throw errorOf(query.lastError(), source);
    }
}

ComError QueryRunner::errorOf(const QSqlError& error, const QString& source) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) {
        text = error.driverText().trimmed();
    }
    // A known reason (a full disk, a damaged file) in the system's words; the driver's words
    // stay with it.
    FailureReason reason = FailureReason::ofWords(text);
    return {ErrorNumber::CommandRefused, reason.known() ? reason.sentence() : text, source, reason};
}

Recordset QueryRunner::run(const QSqlDatabase& db, const QString& sql, const QVariantList& params,
                           const QString& source, const BeforeExec& beforeExec) {
    QSqlQuery query(db);
    start(query, sql, params, source, beforeExec);
    Recordset first;
    bool found = false;
    if (query.isSelect()) {
        first = fetchAll(query, source);
        found = true;
    }
    // A server batch may answer with several results (row counts, messages, sets); all are
    // consumed so that the batch runs to its end, and an error in any of them is raised.
    if (db.driver()->hasFeature(QSqlDriver::MultipleResultSets)) {
        while (query.nextResult()) {
            if (query.isSelect()) {
                Recordset rows = fetchAll(query, source);
                if (!found) {
                    first = std::move(rows);
                    found = true;
                }
            }
        }
        if (query.lastError().isValid()) {
            throw errorOf(query.lastError(), source);
        }
    }
    return first;
}

} // namespace qensys
