/*
 * Pairs each "(" and CASE with its closer in one pass, keeping a separate stack for each kind, and
 * records the deepest nesting seen across both stacks together.
 */
#include "platform/db/SqlNesting.h"

namespace qensys {

SqlNesting::SqlNesting(const QList<SqlToken>& tokens) : m_after(tokens.size(), -1) {
    std::vector<qsizetype> parens;
    std::vector<qsizetype> cases;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken& token = tokens.at(i);
        if (token.isSymbol(QLatin1Char('('))) {
            parens.push_back(i);
        } else if (token.isWord(u"CASE")) {
            cases.push_back(i);
        } else if (token.isSymbol(QLatin1Char(')')) && !parens.empty()) {
            m_after.at(parens.back()) = i + 1;
            parens.pop_back();
        } else if (token.isWord(u"END") && !cases.empty()) {
            m_after.at(cases.back()) = i + 1;
            cases.pop_back();
        } else {
            continue;
        }
        m_maxDepth = std::max(m_maxDepth, static_cast<int>(parens.size() + cases.size()));
    }
}

} // namespace qensys
