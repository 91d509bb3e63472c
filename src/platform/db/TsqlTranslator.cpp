#include "platform/db/TsqlTranslator.h"

#include <algorithm>

namespace qensys {

namespace {

using Tokens = QList<SqlToken>;

qsizetype skipSpace(const Tokens& tokens, qsizetype i, qsizetype end) {
    while (i < end && tokens.at(i).kind == SqlToken::Kind::Space) {
        ++i;
    }
    return i;
}

// Index after the ")" matching the "(" at open; -1 when it is not closed.
qsizetype afterMatchingParen(const Tokens& tokens, qsizetype open, qsizetype end) {
    int depth = 0;
    for (qsizetype i = open; i < end; ++i) {
        if (tokens.at(i).isSymbol(QLatin1Char('('))) {
            ++depth;
        } else if (tokens.at(i).isSymbol(QLatin1Char(')')) && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// Index after the END of the CASE expression at caseAt; -1 when it has none.
qsizetype afterMatchingEnd(const Tokens& tokens, qsizetype caseAt, qsizetype end) {
    int depth = 0;
    for (qsizetype i = caseAt; i < end; ++i) {
        if (tokens.at(i).isWord(u"CASE")) {
            ++depth;
        } else if (tokens.at(i).isWord(u"END") && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// SQLite's [names] know no "]]" escape, and its "names" turn into strings when no column has
// the name; a `name` is always a name.
QString backquoted(QString name) {
    name.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + name + QLatin1Char('`');
}

bool isName(const SqlToken& token) {
    return token.kind == SqlToken::Kind::Word || token.kind == SqlToken::Kind::Quoted;
}

// End of the operand that starts at begin (after any blanks): unary signs, then a literal, a
// parameter, a (qualified) name or function call, a CASE expression or a parenthesised group.
// Returns begin when there is no complete operand, so the text is left as it was.
qsizetype endOfOperand(const Tokens& tokens, qsizetype begin, qsizetype end) {
    qsizetype i = begin;
    while (i < end && (tokens.at(i).isSymbol(QLatin1Char('+')) || tokens.at(i).isSymbol(QLatin1Char('-')) ||
                       tokens.at(i).isSymbol(QLatin1Char('~')))) {
        i = skipSpace(tokens, i + 1, end);
    }
    if (i >= end) {
        return begin;
    }
    const SqlToken& first = tokens.at(i);
    qsizetype after = -1;
    if (first.isSymbol(QLatin1Char('('))) {
        after = afterMatchingParen(tokens, i, end);
    } else if (first.isWord(u"CASE")) {
        after = afterMatchingEnd(tokens, i, end);
    } else if (first.kind == SqlToken::Kind::Number || first.kind == SqlToken::Kind::String ||
               first.kind == SqlToken::Kind::Parameter) {
        after = i + 1;
    } else if (isName(first)) {
        after = i + 1;
        for (;;) {
            const qsizetype dot = skipSpace(tokens, after, end);
            if (dot >= end || !tokens.at(dot).isSymbol(QLatin1Char('.'))) {
                break;
            }
            const qsizetype part = skipSpace(tokens, dot + 1, end);
            if (part >= end || !isName(tokens.at(part))) {
                break;
            }
            after = part + 1;
        }
        const qsizetype paren = skipSpace(tokens, after, end);
        if (paren < end && tokens.at(paren).isSymbol(QLatin1Char('('))) {
            after = afterMatchingParen(tokens, paren, end);
        }
    }
    return after < 0 ? begin : after;
}

// Index of the name after "dbo." when a name starts at i with the schema dbo, which is the
// embedded database's only schema; -1 otherwise.
qsizetype afterDefaultSchema(const Tokens& tokens, qsizetype i, qsizetype end) {
    const SqlToken& token = tokens.at(i);
    const bool dbo = token.isWord(u"dbo") || (token.kind == SqlToken::Kind::Quoted &&
                                              token.value().compare(u"dbo", Qt::CaseInsensitive) == 0);
    if (!dbo || (i > 0 && tokens.at(i - 1).isSymbol(QLatin1Char('.')))) {
        return -1;
    }
    const qsizetype dot = skipSpace(tokens, i + 1, end);
    if (dot >= end || !tokens.at(dot).isSymbol(QLatin1Char('.'))) {
        return -1;
    }
    const qsizetype name = skipSpace(tokens, dot + 1, end);
    return name < end && isName(tokens.at(name)) ? name : -1;
}

} // namespace

QString TsqlTranslator::rewrite(const Tokens& tokens, qsizetype begin, qsizetype end) {
    QString out;
    qsizetype i = begin;
    while (i < end) {
        const SqlToken& token = tokens.at(i);
        if (const qsizetype name = afterDefaultSchema(tokens, i, end); name >= 0) {
            i = name;
        } else if (token.isNational()) {
            out += token.text.mid(1);
            ++i;
        } else if (token.kind == SqlToken::Kind::Quoted &&
                   (token.text.startsWith(QLatin1Char('"')) || token.text.contains(QLatin1String("]]")))) {
            out += backquoted(token.value());
            ++i;
        } else if (token.isWord(u"ISNULL") && skipSpace(tokens, i + 1, end) < end &&
                   tokens.at(skipSpace(tokens, i + 1, end)).isSymbol(QLatin1Char('('))) {
            out += QLatin1String("IFNULL");
            ++i;
        } else if (token.isSymbol(QLatin1Char('/')) || token.isSymbol(QLatin1Char('%'))) {
            out += token.text;
            const qsizetype operand = skipSpace(tokens, i + 1, end);
            out += rewrite(tokens, i + 1, operand);
            const qsizetype after = endOfOperand(tokens, operand, end);
            if (after > operand) {
                out += QLatin1String(DivisorFunction) + QLatin1Char('(') + rewrite(tokens, operand, after) +
                       QLatin1Char(')');
            }
            i = after;
        } else {
            out += token.text;
            ++i;
        }
    }
    return out;
}

QList<QList<SqlToken>> TsqlTranslator::split(const Tokens& tokens) {
    // A trigger or procedure body keeps its own semicolons between BEGIN and END.
    QList<Tokens> statements(1);
    int depth = 0;
    bool creating = false;
    for (const SqlToken& token : tokens) {
        Tokens& current = statements.last();
        if (token.isSymbol(QLatin1Char(';')) && depth == 0) {
            statements.append(Tokens());
            creating = false;
            continue;
        }
        if (token.kind == SqlToken::Kind::Word) {
            const bool firstWord = std::none_of(current.cbegin(), current.cend(), [](const SqlToken& t) {
                return t.kind != SqlToken::Kind::Space;
            });
            if (firstWord) {
                creating = token.isWord(u"CREATE");
            } else if (creating && (token.isWord(u"BEGIN") || token.isWord(u"CASE"))) {
                ++depth;
            } else if (creating && token.isWord(u"END") && depth > 0) {
                --depth;
            }
        }
        current.append(token);
    }
    return statements;
}

QList<TsqlTranslator::Statement> TsqlTranslator::translate(const QString& sql) {
    QList<Statement> result;
    for (Tokens& tokens : split(SqlTokenizer::tokenize(sql))) {
        const bool blank = std::all_of(tokens.cbegin(), tokens.cend(),
                                       [](const SqlToken& t) { return t.kind == SqlToken::Kind::Space; });
        if (blank) {
            continue;
        }
        Statement statement;
        statement.text = rewrite(tokens, 0, tokens.size());
        statement.parameterCount =
            static_cast<int>(std::count_if(tokens.cbegin(), tokens.cend(), [](const SqlToken& t) {
                return t.kind == SqlToken::Kind::Parameter;
            }));
        statement.tokens = std::move(tokens);
        result.append(std::move(statement));
    }
    return result;
}

} // namespace qensys
