/*
 * Splits T-SQL text into tokens in one left-to-right scan, choosing each token's kind from its
 * first one or two characters; helper functions measure quoted runs and numbers. Blanks and
 * comments become Space tokens and each token takes the exact slice up to the next one, so joining
 * all token texts gives back the input. SqlToken::value strips the quotes of literals and quoted
 * names and undoes doubled quote characters.
 */
#include "platform/db/SqlTokenizer.h"

namespace qensys {

namespace {

// Because @ and # start words, @x and #t each come out as a single Word token.
bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}

bool isWordPart(QChar c) {
    return isWordStart(c) || c.isDigit() || c == QLatin1Char('$');
}

// Index just past a quoted run that starts at begin with the opening character and ends with
// close; a doubled close character stands for itself. An unterminated run ends the text.
qsizetype endOfQuoted(const QString& sql, qsizetype begin, QChar close) {
    // For 'It''s' the doubled quote is stepped over as a pair, and the result lies just past the
    // final quote.
    qsizetype i = begin + 1;
    while (i < sql.size()) {
        if (sql.at(i) == close) {
            if (i + 1 < sql.size() && sql.at(i + 1) == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

qsizetype endOfNumber(const QString& sql, qsizetype begin) {
    qsizetype i = begin;
    while (i < sql.size() && (sql.at(i).isDigit() || sql.at(i) == QLatin1Char('.'))) {
        ++i;
    }
    // An exponent is taken only when a digit follows the e and its optional sign. 1e5 takes it;
    // with 1e the scan stops at the e, and the word loop below absorbs the e anyway.
    if (i < sql.size() && (sql.at(i) == QLatin1Char('e') || sql.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < sql.size() && (sql.at(j) == QLatin1Char('+') || sql.at(j) == QLatin1Char('-'))) {
            ++j;
        }
        if (j < sql.size() && sql.at(j).isDigit()) {
            i = j;
        }
    }
    // Hexadecimal literals (0x1F) and the like stay one token.
    while (i < sql.size() && isWordPart(sql.at(i))) {
        ++i;
    }
    return i;
}

} // namespace

QString SqlToken::value() const {
    switch (kind) {
    case Kind::String: {
        // For N'...' the first quote follows the N, so searching for it, instead of taking index
        // 0, covers both forms.
        const qsizetype open = text.indexOf(QLatin1Char('\''));
        QString inner = text.mid(open + 1);
        if (inner.endsWith(QLatin1Char('\''))) {
            inner.chop(1);
        }
        return inner.replace(QLatin1String("''"), QLatin1String("'"));
    }
    case Kind::Quoted: {
        // A Quoted token starts with [ or ", so its first character chooses the closing character.
        const QChar close = text.front() == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('"');
        QString inner = text.mid(1);
        if (inner.endsWith(close)) {
            inner.chop(1);
        }
        return inner.replace(QString(2, close), QString(close));
    }
    default:
        return text;
    }
}

QList<SqlToken> SqlTokenizer::tokenize(const QString& sql) {
    QList<SqlToken> tokens;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    auto push = [&](SqlToken::Kind kind, qsizetype end) {
        tokens.append({kind, sql.mid(i, end - i)});
        i = end;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c.isSpace()) {
            qsizetype end = i;
            while (end < n && sql.at(end).isSpace()) {
                ++end;
            }
            push(SqlToken::Kind::Space, end);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // A -- comment stops before the newline, which becomes its own Space token; a comment
            // on the last line runs to the end of the text.
            const qsizetype lineEnd = sql.indexOf(QLatin1Char('\n'), i);
            push(SqlToken::Kind::Space, lineEnd < 0 ? n : lineEnd);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            push(SqlToken::Kind::Space, close < 0 ? n : close + 2);
        } else if (c == QLatin1Char('\'')) {
            push(SqlToken::Kind::String, endOfQuoted(sql, i, c));
        } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && next == QLatin1Char('\'')) {
            // endOfQuoted starts at the quote after the N, but push slices from i, so the N stays
            // in the token text.
            push(SqlToken::Kind::String, endOfQuoted(sql, i + 1, next));
        } else if (c == QLatin1Char('[')) {
            push(SqlToken::Kind::Quoted, endOfQuoted(sql, i, QLatin1Char(']')));
        } else if (c == QLatin1Char('"')) {
            push(SqlToken::Kind::Quoted, endOfQuoted(sql, i, c));
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            push(SqlToken::Kind::Number, endOfNumber(sql, i));
        } else if (isWordStart(c)) {
            qsizetype end = i + 1;
            while (end < n && isWordPart(sql.at(end))) {
                ++end;
            }
            push(SqlToken::Kind::Word, end);
        } else if (c == QLatin1Char('?')) {
            push(SqlToken::Kind::Parameter, i + 1);
        } else {
            push(SqlToken::Kind::Symbol, i + 1);
        }
    }
    return tokens;
}

} // namespace qensys
