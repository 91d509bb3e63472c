#pragma once

#include "platform/db/Recordset.h"
#include "platform/db/RowView.h"
#include "platform/error/ComError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>

namespace qensys {

// Runs one statement through Qt SQL and keeps the rows of its first result set; every failure,
// at prepare, execute or while fetching, becomes a refused-command ComError with the driver's
// words (the error type alone does not tell a command error apart, so it is not consulted).
class QueryRunner {
public:
    using BeforeExec = std::function<void(QSqlQuery&)>;

    static Recordset run(const QSqlDatabase& db, const QString& sql, const QVariantList& params,
                         const QString& source, const BeforeExec& beforeExec = {});
    // Runs a query forward only and hands each row of its first result set to visit as it is
    // fetched; nothing is held. A false from visit ends the query there.
    static void forEachRow(const QSqlDatabase& db, const QString& sql, const QString& source,
                           const RowVisitor& visit, const BeforeExec& beforeExec = {});
    static ComError errorOf(const QSqlError& error, const QString& source);
};

} // namespace qensys
