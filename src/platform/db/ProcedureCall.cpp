/*
 * Reads a tokenized EXEC or EXECUTE statement into a ProcedureCall. Reader drops Space tokens,
 * gives one-token lookahead and take, and builds refused-command errors that quote the token near
 * the failure. parse reads a dotted procedure name and then comma-separated "@name = value" pairs
 * until the tokens run out; argumentValue reads each value.
 */
#include "platform/db/ProcedureCall.h"

#include "platform/error/ComError.h"

namespace qensys {

namespace {

bool isName(const SqlToken& token) {
    return token.kind == SqlToken::Kind::Word || token.kind == SqlToken::Kind::Quoted;
}

// The statement's tokens without blanks and comments, read front to back.
class Reader {
public:
    Reader(const QList<SqlToken>& tokens, QString source) : m_source(std::move(source)) {
        for (const SqlToken& token : tokens) {
            if (token.kind != SqlToken::Kind::Space) {
                m_tokens.append(token);
            }
        }
    }

    bool atEnd() const { return m_at >= m_tokens.size(); }
    bool nextIs(QChar symbol) const { return !atEnd() && m_tokens.at(m_at).isSymbol(symbol); }
    bool nextIsWord(QStringView word) const { return !atEnd() && m_tokens.at(m_at).isWord(word); }
    // Running out of tokens raises a refused-command error whose near text is empty.
    SqlToken take() {
        if (atEnd()) {
            throw refused(QString());
        }
        return m_tokens.at(m_at++);
    }
    void expect(QChar symbol) {
        const SqlToken token = take();
        if (!token.isSymbol(symbol)) {
            throw refused(token.text);
        }
    }
    ComError refused(const QString& near) const {
        return {ErrorNumber::CommandRefused, QStringLiteral("Incorrect syntax near '%1'.").arg(near),
                m_source};
    }

private:
    QList<SqlToken> m_tokens;
    qsizetype m_at = 0;
    QString m_source;
};

// A sign is allowed only before a number: the tokens "-" and "5" give "-5". A sign before a string
// or a name is refused. Strings and names give value(), so N'x' gives x.
QString argumentValue(Reader& reader) {
    QString sign;
    if (reader.nextIs(QLatin1Char('-')) || reader.nextIs(QLatin1Char('+'))) {
        sign = reader.take().text;
    }
    const SqlToken token = reader.take();
    if (token.kind == SqlToken::Kind::Number) {
        return sign + token.text;
    }
    if (sign.isEmpty() && (token.kind == SqlToken::Kind::String || isName(token))) {
        return token.value();
    }
    throw reader.refused(token.text);
}

} // namespace

QString ProcedureCall::key() const {
    QString bare = name;
    // Only a leading "dbo." is stripped, in any case: "DBO.GetRows" gives "GETROWS", while
    // "sys.GetRows" gives "SYS.GETROWS".
    if (bare.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive)) {
        bare = bare.mid(4);
    }
    return bare.toUpper();
}

std::optional<ProcedureCall> ProcedureCall::parse(const QList<SqlToken>& tokens, const QString& source) {
    Reader reader(tokens, source);
    // Only this check returns empty; once EXEC has been seen, every unreadable form raises
    // instead.
    if (!reader.nextIsWord(u"EXEC") && !reader.nextIsWord(u"EXECUTE")) {
        return std::nullopt;
    }
    reader.take();
    ProcedureCall call;
    for (;;) {
        const SqlToken part = reader.take();
        // Each name part must be a word or a quoted name not starting with "@", so "EXEC @rc =
        // proc" is refused.
        if (!isName(part) || part.text.startsWith(QLatin1Char('@'))) {
            throw reader.refused(part.text);
        }
        call.name += part.value();
        if (!reader.nextIs(QLatin1Char('.'))) {
            break;
        }
        call.name += reader.take().text;
    }
    // When the tokens end right after the name, the call has no arguments. A repeated parameter
    // name overwrites the earlier entry in the QMap, so the last value given wins.
    for (bool first = true; !reader.atEnd(); first = false) {
        if (!first) {
            reader.expect(QLatin1Char(','));
        }
        const SqlToken parameter = reader.take();
        // Parameters must be plain words starting with "@"; a quoted name is refused here.
        if (parameter.kind != SqlToken::Kind::Word || !parameter.text.startsWith(QLatin1Char('@'))) {
            throw reader.refused(parameter.text);
        }
        reader.expect(QLatin1Char('='));
        call.args.insert(parameter.text.mid(1), argumentValue(reader));
    }
    return call;
}

} // namespace qensys
