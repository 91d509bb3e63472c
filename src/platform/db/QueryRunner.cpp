#include "platform/db/QueryRunner.h"

#include <QSqlDriver>
#include <QSqlRecord>

namespace qensys {

namespace {

// The rows of the query's current result set; raises when fetching fails part way.
Recordset fetchAll(QSqlQuery& query, const QString& source) {
    const QSqlRecord record = query.record();
    QStringList columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        columns.append(record.fieldName(i));
    }
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i) {
            row.append(query.value(i));
        }
        rows.append(std::move(row));
    }
    if (query.lastError().isValid()) {
        throw QueryRunner::errorOf(query.lastError(), source);
    }
    return {std::move(columns), std::move(rows)};
}

} // namespace

ComError QueryRunner::errorOf(const QSqlError& error, const QString& source) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) {
        text = error.driverText().trimmed();
    }
    return {ErrorNumber::CommandRefused, text, source};
}

Recordset QueryRunner::run(const QSqlDatabase& db, const QString& sql, const QVariantList& params,
                           const QString& source, const BeforeExec& beforeExec) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        throw errorOf(query.lastError(), source);
    }
    if (beforeExec) {
        beforeExec(query);
    }
    for (const QVariant& param : params) {
        query.addBindValue(param);
    }
    if (!query.exec()) {
        throw errorOf(query.lastError(), source);
    }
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
