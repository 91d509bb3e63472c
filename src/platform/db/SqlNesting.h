#pragma once

#include "platform/db/SqlTokenizer.h"

#include <vector>

namespace qensys {

// Where each "(" and CASE of a statement's tokens is closed and how deep they nest, found in one
// pass, so that a rewrite walks over a group without scanning it again.
class SqlNesting {
public:
    explicit SqlNesting(const QList<SqlToken>& tokens);

    // The deepest nesting of parentheses and CASE expressions, counted together.
    int maxDepth() const { return m_maxDepth; }
    // Index after the ")" or END that closes the "(" or CASE at open; -1 when it is not closed.
    qsizetype after(qsizetype open) const { return m_after.at(open); }

private:
    std::vector<qsizetype> m_after;
    int m_maxDepth = 0;
};

} // namespace qensys
