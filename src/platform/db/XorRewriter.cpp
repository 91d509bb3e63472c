/*
 * Rewrites T-SQL "^" in a token list into calls of a given function, building the result in m_out.
 * rewritten returns the input unchanged when no "^" occurs. Otherwise group walks the tokens and
 * lets chain take each run of "+", "-", "^", "&" and "|". copy re-enters group for every
 * parenthesised or CASE group, so chains inside groups are rewritten too. SqlNesting gives where
 * each group ends, SqlOperand where each operand ends, and m_out is cleared at the start of each
 * rewrite.
 */
#include "platform/db/XorRewriter.h"

#include "platform/db/SqlOperand.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qensys {

namespace {

bool isChainOperator(const SqlToken& token) {
    return token.isSymbol(QLatin1Char('+')) || token.isSymbol(QLatin1Char('-')) ||
           token.isSymbol(QLatin1Char('^')) || token.isSymbol(QLatin1Char('&')) ||
           token.isSymbol(QLatin1Char('|'));
}

bool isTermOperator(const SqlToken& token) {
    return token.isSymbol(QLatin1Char('*')) || token.isSymbol(QLatin1Char('/')) ||
           token.isSymbol(QLatin1Char('%'));
}

bool isBitwise(const SqlToken& token) {
    return token.isSymbol(QLatin1Char('&')) || token.isSymbol(QLatin1Char('|'));
}

} // namespace

XorRewriter::XorRewriter(const QList<SqlToken>& tokens, const SqlNesting& nesting, QString function)
    : m_tokens(tokens), m_nesting(nesting), m_function(std::move(function)) {}

QList<SqlToken> XorRewriter::rewritten() {
    const bool any = std::any_of(m_tokens.cbegin(), m_tokens.cend(),
                                 [](const SqlToken& t) { return t.isSymbol(QLatin1Char('^')); });
    if (!any) {
        return m_tokens;
    }
    m_out.clear();
    m_out.reserve(m_tokens.size());
    group(0, m_tokens.size());
    return std::move(m_out);
}

void XorRewriter::append(SqlToken::Kind kind, const QString& text) {
    m_out.append({kind, text});
}

void XorRewriter::copy(qsizetype begin, qsizetype end) {
    for (qsizetype i = begin; i < end; ++i) {
        const SqlToken& token = m_tokens.at(i);
        // Only "(" and CASE open a group. after is one past its closing token, so group(i + 1,
        // after - 1) rewrites just the inside, and the closing ")" or END is copied as written. A
        // group reaching beyond end is copied token by token instead.
        const qsizetype after =
            token.isSymbol(QLatin1Char('(')) || token.isWord(u"CASE") ? m_nesting.after(i) : -1;
        if (after > i && after <= end) {
            m_out.append(token);
            group(i + 1, after - 1);
            m_out.append(m_tokens.at(after - 1));
            i = after - 1;
        } else {
            m_out.append(token);
        }
    }
}

void XorRewriter::group(qsizetype begin, qsizetype end) {
    qsizetype i = begin;
    while (i < end) {
        const qsizetype after = chain(i, end);
        if (after > i) {
            i = after;
        } else {
            // A token where no chain starts, a space or one that begins no operand, is copied
            // alone, and the walk moves on by one.
            copy(i, i + 1);
            ++i;
        }
    }
}

// Stops before an operator with no operand after it, so a dangling "*" is left outside the term
// and copied as written.
qsizetype XorRewriter::termEnd(qsizetype begin, qsizetype end) const {
    qsizetype after = SqlOperand::end(m_tokens, m_nesting, begin, end, false);
    while (after > begin) {
        const qsizetype op = SqlOperand::skipSpace(m_tokens, after, end);
        if (op >= end || !isTermOperator(m_tokens.at(op))) {
            break;
        }
        const qsizetype operand = SqlOperand::skipSpace(m_tokens, op + 1, end);
        const qsizetype next = SqlOperand::end(m_tokens, m_nesting, operand, end, false);
        if (next == operand) {
            break;
        }
        after = next;
    }
    return after;
}

qsizetype XorRewriter::chain(qsizetype begin, qsizetype end) {
    // A chain never starts on a space, so the spaces before an operand are copied by group and are
    // not folded into the chain.
    if (m_tokens.at(begin).kind == SqlToken::Kind::Space) {
        return begin;
    }
    const qsizetype first = termEnd(begin, end);
    if (first == begin) {
        return begin;
    }
    struct Link {
        qsizetype op;
        qsizetype term;
        qsizetype termEnd;
    };
    std::vector<Link> links;
    qsizetype after = first;
    bool hasXor = false;
    for (;;) {
        const qsizetype op = SqlOperand::skipSpace(m_tokens, after, end);
        if (op >= end || !isChainOperator(m_tokens.at(op))) {
            break;
        }
        const qsizetype term = SqlOperand::skipSpace(m_tokens, op + 1, end);
        const qsizetype next = termEnd(term, end);
        if (next == term) {
            break;
        }
        links.push_back({op, term, next});
        hasXor = hasXor || m_tokens.at(op).isSymbol(QLatin1Char('^'));
        after = next;
    }
    // With no "^" the chain goes out as written, though copy still rewrites the groups inside it.
    if (!hasXor) {
        copy(begin, after);
        return after;
    }
    // Left to right: each wrapping operator opens before everything of the chain so far.
    std::for_each(links.crbegin(), links.crend(), [this](const Link& link) {
        const SqlToken& op = m_tokens.at(link.op);
        if (op.isSymbol(QLatin1Char('^'))) {
            append(SqlToken::Kind::Word, m_function);
            append(SqlToken::Kind::Symbol, QStringLiteral("("));
        } else if (isBitwise(op)) {
            append(SqlToken::Kind::Symbol, QStringLiteral("("));
        }
    });
    // Example: for a + b ^ c & d the openers come out in reverse link order, "(" then "fn(". The
    // loop below adds " + b", ", c)" and " & d)", giving (fn(a + b, c) & d).
    copy(begin, first);
    qsizetype previous = first;
    for (const Link& link : links) {
        const SqlToken& op = m_tokens.at(link.op);
        if (op.isSymbol(QLatin1Char('^'))) {
            append(SqlToken::Kind::Symbol, QStringLiteral(","));
            append(SqlToken::Kind::Space, QStringLiteral(" "));
            copy(link.term, link.termEnd);
            append(SqlToken::Kind::Symbol, QStringLiteral(")"));
        } else if (isBitwise(op)) {
            append(SqlToken::Kind::Space, QStringLiteral(" "));
            m_out.append(op);
            append(SqlToken::Kind::Space, QStringLiteral(" "));
            copy(link.term, link.termEnd);
            append(SqlToken::Kind::Symbol, QStringLiteral(")"));
        } else {
            // A "+" or "-" link copies from the end of the previous term, so its operator and the
            // spaces around it stay as written; "^" and bitwise links write their own spacing.
            copy(previous, link.termEnd);
        }
        previous = link.termEnd;
    }
    return after;
}

} // namespace qensys
