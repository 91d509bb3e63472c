#pragma once

#include "platform/db/SqlTokenizer.h"

#include <QMap>
#include <QString>
#include <optional>

namespace qensys {

// "EXEC[UTE] name @p = value, ..." read into the procedure's name and its arguments as text:
// [x] gives x, N'x' and 'x' give x, a number gives its digits.
struct ProcedureCall {
    QString name;                // as written, qualifiers joined by "."
    QMap<QString, QString> args; // by parameter name without "@"

    // The key procedures are registered under: upper case, without a "dbo." qualifier.
    QString key() const;

    // Empty when the statement is not an EXECUTE; raises a refused-command error when it is
    // one that cannot be read.
    static std::optional<ProcedureCall> parse(const QList<SqlToken>& tokens, const QString& source);
};

} // namespace qensys
