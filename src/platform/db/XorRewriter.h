#pragma once

#include "platform/db/SqlNesting.h"
#include "platform/db/SqlTokenizer.h"

namespace qensys {

// Turns T-SQL's "^" (bitwise exclusive or, which SQLite lacks) into calls of a function. In
// T-SQL "^" ranks with "+", "-", "&" and "|", left to right, so in a chain of these operators
// that holds a "^" each "^" takes everything before it in the chain as its left operand and
// the next term as its right one; "&" and "|" of such a chain are parenthesised the same way,
// as SQLite ranks them below "+" and "-". Chains without "^" are left as written.
class XorRewriter {
public:
    XorRewriter(const QList<SqlToken>& tokens, const SqlNesting& nesting, QString function);

    QList<SqlToken> rewritten();

private:
    // Appends the tokens of [begin, end), rewriting each chain in it and in its groups.
    void group(qsizetype begin, qsizetype end);
    // Appends [begin, end) as written, apart from the groups in it.
    void copy(qsizetype begin, qsizetype end);
    // End of the term at begin: operands joined by "*", "/" and "%"; begin when there is none.
    qsizetype termEnd(qsizetype begin, qsizetype end) const;
    // Appends the chain that starts at begin; returns where it ends (begin when none starts).
    qsizetype chain(qsizetype begin, qsizetype end);
    void append(SqlToken::Kind kind, const QString& text);

    const QList<SqlToken>& m_tokens;
    const SqlNesting& m_nesting;
    QString m_function;
    QList<SqlToken> m_out;
};

} // namespace qensys
