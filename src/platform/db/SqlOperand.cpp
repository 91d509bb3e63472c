/*
 * Finds where one operand of a tokenized T-SQL expression ends, so that a rewrite can treat it as
 * a unit. Leading unary signs are skipped first. Then a literal, a parameter, a dotted name, a
 * function call, a CASE or a parenthesised group is accepted. SqlNesting supplies where each group
 * closes, so groups are jumped over rather than scanned again. The keyword check decides whether a
 * bare word may stand as a value.
 */
#include "platform/db/SqlOperand.h"

#include <QSet>

namespace qensys::SqlOperand {

namespace {

bool isName(const SqlToken& token) {
    return token.kind == SqlToken::Kind::Word || token.kind == SqlToken::Kind::Quoted;
}

bool isUnarySign(const SqlToken& token) {
    return token.isSymbol(QLatin1Char('+')) || token.isSymbol(QLatin1Char('-')) ||
           token.isSymbol(QLatin1Char('~'));
}

} // namespace

qsizetype skipSpace(const QList<SqlToken>& tokens, qsizetype i, qsizetype end) {
    while (i < end && tokens.at(i).kind == SqlToken::Kind::Space) {
        ++i;
    }
    return i;
}

bool isKeyword(const SqlToken& token) {
    // LEFT and RIGHT are left out: they also name functions.
    static const QSet<QString> keywords = {
        QStringLiteral("ADD"),       QStringLiteral("ALL"),     QStringLiteral("ALTER"),
        QStringLiteral("AND"),       QStringLiteral("ANY"),     QStringLiteral("AS"),
        QStringLiteral("ASC"),       QStringLiteral("BEGIN"),   QStringLiteral("BETWEEN"),
        QStringLiteral("BY"),        QStringLiteral("COLLATE"), QStringLiteral("CREATE"),
        QStringLiteral("CROSS"),     QStringLiteral("DECLARE"), QStringLiteral("DEFAULT"),
        QStringLiteral("DELETE"),    QStringLiteral("DESC"),    QStringLiteral("DISTINCT"),
        QStringLiteral("DROP"),      QStringLiteral("ELSE"),    QStringLiteral("END"),
        QStringLiteral("ESCAPE"),    QStringLiteral("EXCEPT"),  QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"),   QStringLiteral("EXISTS"),  QStringLiteral("FROM"),
        QStringLiteral("FULL"),      QStringLiteral("GROUP"),   QStringLiteral("HAVING"),
        QStringLiteral("IN"),        QStringLiteral("INNER"),   QStringLiteral("INSERT"),
        QStringLiteral("INTERSECT"), QStringLiteral("INTO"),    QStringLiteral("IS"),
        QStringLiteral("JOIN"),      QStringLiteral("LIKE"),    QStringLiteral("NOT"),
        QStringLiteral("ON"),        QStringLiteral("OR"),      QStringLiteral("ORDER"),
        QStringLiteral("OUTER"),     QStringLiteral("PERCENT"), QStringLiteral("RETURN"),
        QStringLiteral("SELECT"),    QStringLiteral("SET"),     QStringLiteral("SOME"),
        QStringLiteral("THEN"),      QStringLiteral("TOP"),     QStringLiteral("UNION"),
        QStringLiteral("UPDATE"),    QStringLiteral("VALUES"),  QStringLiteral("WHEN"),
        QStringLiteral("WHERE"),     QStringLiteral("WITH"),
    };
    // Only a bare Word is checked, and it is upper-cased first, so select matches but [SELECT] (a
    // Quoted token) never does.
    return token.kind == SqlToken::Kind::Word && keywords.contains(token.text.toUpper());
}

qsizetype end(const QList<SqlToken>& tokens, const SqlNesting& nesting, qsizetype begin, qsizetype end,
              bool keywordsAreValues) {
    qsizetype i = begin;
    // Signs may repeat with blanks between them, as in - -x or ~+a; a sign with nothing after it
    // within the range returns begin.
    while (i < end && isUnarySign(tokens.at(i))) {
        i = skipSpace(tokens, i + 1, end);
    }
    if (i >= end) {
        return begin;
    }
    const SqlToken& first = tokens.at(i);
    qsizetype after = -1;
    if (first.isSymbol(QLatin1Char('(')) || first.isWord(u"CASE")) {
        // For "(" or CASE the closer's position comes from nesting; an unclosed group gives -1,
        // which the last line turns into begin.
        after = nesting.after(i);
    } else if (first.kind == SqlToken::Kind::Number || first.kind == SqlToken::Kind::String ||
               first.kind == SqlToken::Kind::Parameter) {
        after = i + 1;
    } else if (isName(first) && (keywordsAreValues || !isKeyword(first))) {
        after = i + 1;
        // Follows dotted parts: in dbo . t . c the result lands after c, while a dot with no name
        // after it is left out, so t. stops after t.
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
        // A "(" after the name makes it a call that takes the whole argument list: ISNULL(a, 0)
        // ends after its ")".
        const qsizetype paren = skipSpace(tokens, after, end);
        if (paren < end && tokens.at(paren).isSymbol(QLatin1Char('('))) {
            after = nesting.after(paren);
        }
    }
    // A group that closes only past end, or a first token that is no operand (after stays -1),
    // means no complete operand in the range, so begin is returned.
    return after < 0 || after > end ? begin : after;
}

} // namespace qensys::SqlOperand
