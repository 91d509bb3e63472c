#pragma once

#include "platform/db/SqlTokenizer.h"

#include <QList>
#include <QString>

namespace qensys {

// Gives T-SQL text SQLite's spelling with SQL Server's meaning: N'...' loses its N, a "dbo."
// schema before a name is dropped (the embedded database has the one schema), ISNULL(
// becomes IFNULL(, a [name] with "]]" and a "name" become `name`, and the right operand of
// every "/" and "%" goes through DivisorFunction, which raises on zero as SQL Server does
// (SQLite would give NULL). A text is split into its statements at the semicolons outside
// trigger and procedure bodies.
class TsqlTranslator {
public:
    static constexpr const char* DivisorFunction = "qensys_divisor";

    struct Statement {
        QList<SqlToken> tokens; // as written
        QString text;           // as SQLite runs it
        int parameterCount = 0;
    };

    static QList<Statement> translate(const QString& sql);
    // The rewritten text of tokens [begin, end).
    static QString rewrite(const QList<SqlToken>& tokens, qsizetype begin, qsizetype end);

private:
    static QList<QList<SqlToken>> split(const QList<SqlToken>& tokens);
};

} // namespace qensys
