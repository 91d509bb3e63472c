/*
 * Turns a T-SQL text into the statements SQLite runs. split cuts the token list into statements;
 * translate skips the blank ones, measures each statement's nesting, passes it through XorRewriter
 * and then through rewrite, which builds the final text token by token. A statement nested deeper
 * than MaxNesting, before or after the XOR rewrite, gets no text and is flagged tooDeep. Each
 * Statement keeps its tokens as written.
 */
#include "platform/db/TsqlTranslator.h"

#include "platform/db/SqlNesting.h"
#include "platform/db/SqlOperand.h"
#include "platform/db/XorRewriter.h"

#include <algorithm>

namespace qensys {

namespace {

using Tokens = QList<SqlToken>;

// SQLite's [names] know no "]]" escape, and its "names" turn into strings when no column has
// the name; a `name` is always a name.
QString backquoted(QString name) {
    // Doubling an embedded backquote keeps it inside the name: a`b becomes `a``b`.
    name.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + name + QLatin1Char('`');
}

// Index of the name after "dbo." when a name starts at i with the schema dbo, which is the
// embedded database's only schema; -1 otherwise.
qsizetype afterDefaultSchema(const Tokens& tokens, qsizetype i, qsizetype end) {
    const auto isName = [](const SqlToken& token) {
        return token.kind == SqlToken::Kind::Word || token.kind == SqlToken::Kind::Quoted;
    };
    const SqlToken& token = tokens.at(i);
    const bool dbo = token.isWord(u"dbo") || (token.kind == SqlToken::Kind::Quoted &&
                                              token.value().compare(u"dbo", Qt::CaseInsensitive) == 0);
    // A dbo that follows a dot is not the start of a name, as in x.dbo.t, so it is kept.
    if (!dbo || (i > 0 && tokens.at(i - 1).isSymbol(QLatin1Char('.')))) {
        return -1;
    }
    const qsizetype dot = SqlOperand::skipSpace(tokens, i + 1, end);
    if (dot >= end || !tokens.at(dot).isSymbol(QLatin1Char('.'))) {
        return -1;
    }
    const qsizetype name = SqlOperand::skipSpace(tokens, dot + 1, end);
    // The index of the name, not of the dot, is returned, so the caller drops "dbo", the dot and
    // the spaces around it: "dbo . [T]" leaves "[T]", which the next iteration handles like any
    // name.
    return name < end && isName(tokens.at(name)) ? name : -1;
}

// The text of tokens [begin, end) as SQLite runs it. Recurses once per division nested in the
// operand of another, which the nesting limit bounds.
QString rewrite(const Tokens& tokens, const SqlNesting& nesting, qsizetype begin, qsizetype end) {
    QString out;
    qsizetype i = begin;
    while (i < end) {
        const SqlToken& token = tokens.at(i);
        if (const qsizetype name = afterDefaultSchema(tokens, i, end); name >= 0) {
            i = name;
        } else if (token.isNational()) {
            // Dropping the leading N leaves the quoted string itself: N'abc' is written 'abc'.
            out += token.text.mid(1);
            ++i;
        } else if (token.kind == SqlToken::Kind::Quoted &&
                   (token.text.startsWith(QLatin1Char('"')) || token.text.contains(QLatin1String("]]")))) {
            // Only double-quoted names and bracketed names holding "]]" are requoted; a plain
            // [name] is copied as written.
            out += backquoted(token.value());
            ++i;
        } else if (token.isWord(u"ISNULL") && SqlOperand::skipSpace(tokens, i + 1, end) < end &&
                   tokens.at(SqlOperand::skipSpace(tokens, i + 1, end)).isSymbol(QLatin1Char('('))) {
            // Only a call is renamed: ISNULL must be followed, past any spaces, by "(", so a
            // column named isnull stays.
            out += QLatin1String("IFNULL");
            ++i;
        } else if (token.isSymbol(QLatin1Char('/')) || token.isSymbol(QLatin1Char('%'))) {
            out += token.text;
            const qsizetype operand = SqlOperand::skipSpace(tokens, i + 1, end);
            // Whatever skipSpace passed over between the operator and its operand is emitted
            // before the wrapped operand, keeping the spacing.
            out += rewrite(tokens, nesting, i + 1, operand);
            const qsizetype after = SqlOperand::end(tokens, nesting, operand, end);
            // With no operand nothing is wrapped, and the loop goes on after the spaces. Otherwise
            // the operand is rewritten in turn, so nested divisions are wrapped too: x % (y / z)
            // becomes x % qensys_divisor((y / qensys_divisor(z))).
            if (after > operand) {
                out += QLatin1String(TsqlTranslator::DivisorFunction) + QLatin1Char('(') +
                       rewrite(tokens, nesting, operand, after) + QLatin1Char(')');
            }
            i = after;
        } else {
            out += token.text;
            ++i;
        }
    }
    return out;
}

} // namespace

QString TsqlTranslator::nestingMessage() {
    return QStringLiteral("表达式嵌套过深(括号和 CASE 最多 %1 层,含除法等运算时更少),"
                          "嵌入式数据库无法执行,请简化表达式.")
        .arg(MaxNesting);
}

// A statement's tokens leave out the semicolon that ends it, so a trailing semicolon leaves an
// empty last list. Depth counts only in a statement whose first word is CREATE. In it, BEGIN and
// CASE open a level and END closes one, so a CASE's END cannot close a body early. In CREATE
// TRIGGER t ... BEGIN UPDATE a SET b = 1; END; SELECT 1, the inner semicolon sits at depth 1 and
// is kept, and the semicolon after END splits.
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
        // An empty piece, such as the one after a trailing semicolon, counts as blank too, since
        // all_of holds for no tokens.
        const bool blank = std::all_of(tokens.cbegin(), tokens.cend(),
                                       [](const SqlToken& t) { return t.kind == SqlToken::Kind::Space; });
        if (blank) {
            continue;
        }
        Statement statement;
        // Measured before any rewrite recurses; the rewrites only deepen the text.
        const SqlNesting written(tokens);
        statement.tooDeep = written.maxDepth() > MaxNesting;
        if (!statement.tooDeep) {
            const Tokens withXor = XorRewriter(tokens, written, QString::fromLatin1(XorFunction)).rewritten();
            const SqlNesting nesting(withXor);
            // XorRewriter wraps parts of each chain it changes in a call or parentheses, so its
            // output is measured again. rewrite then uses this second nesting.
            statement.tooDeep = nesting.maxDepth() > MaxNesting;
            if (!statement.tooDeep) {
                statement.text = rewrite(withXor, nesting, 0, withXor.size());
            }
        }
        // Parameters are counted on the tokens as written, also for a statement flagged tooDeep.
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
