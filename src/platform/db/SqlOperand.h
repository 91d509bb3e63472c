#pragma once

#include "platform/db/SqlNesting.h"
#include "platform/db/SqlTokenizer.h"

namespace qensys::SqlOperand {

// First index from i on (before end) that is not a blank or comment.
qsizetype skipSpace(const QList<SqlToken>& tokens, qsizetype i, qsizetype end);

// A word of T-SQL's clauses and predicates (SELECT, AS, AND, WHEN ...), which never stands for
// a value.
bool isKeyword(const SqlToken& token);

// End of the operand that starts at begin (after any blanks): unary signs, then a literal, a
// parameter, a (qualified) name or function call, a CASE expression or a parenthesised group.
// Returns begin when there is no complete operand. With keywordsAreValues false, a keyword
// (isKeyword) is no operand.
qsizetype end(const QList<SqlToken>& tokens, const SqlNesting& nesting, qsizetype begin, qsizetype end,
              bool keywordsAreValues = true);

} // namespace qensys::SqlOperand
