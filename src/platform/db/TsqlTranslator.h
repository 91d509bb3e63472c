#pragma once

#include "platform/db/SqlTokenizer.h"

#include <QList>
#include <QString>

namespace qensys {

// Gives T-SQL text SQLite's spelling with SQL Server's meaning: N'...' loses its N, a "dbo."
// schema before a name is dropped (the embedded database has the one schema), ISNULL(
// becomes IFNULL(, a [name] with "]]" and a "name" become `name`, "^" becomes XorFunction (see
// XorRewriter), and the right operand of every "/" and "%" goes through DivisorFunction, which
// raises on zero as SQL Server does (SQLite would give NULL). A text is split into its
// statements at the semicolons outside trigger and procedure bodies.
class TsqlTranslator {
public:
    static constexpr const char* DivisorFunction = "qensys_divisor";
    static constexpr const char* XorFunction = "qensys_xor";
    // The most parentheses SQLite's parser (a fixed stack in 3.40) takes around one value; it
    // parses fewer levels when operators or function calls stand in each. Deeper statements are
    // not rewritten at all, so that no rewrite recurses without bound.
    static constexpr int MaxNesting = 93;

    struct Statement {
        QList<SqlToken> tokens; // as written
        QString text;           // as SQLite runs it; empty when tooDeep
        int parameterCount = 0;
        bool tooDeep = false; // nested deeper than MaxNesting: the database cannot run it
    };

    static QList<Statement> translate(const QString& sql);
    // What the user is told of a statement nested too deeply for the embedded database.
    static QString nestingMessage();

private:
    static QList<QList<SqlToken>> split(const QList<SqlToken>& tokens);
};

} // namespace qensys
