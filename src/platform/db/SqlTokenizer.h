#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace qensys {

// One lexical piece of a T-SQL text. Spaces and comments are kept so that a text can be
// rebuilt around the pieces that change.
struct SqlToken {
    enum class Kind { Space, Word, Quoted, String, Number, Parameter, Symbol };

    Kind kind = Kind::Space;
    QString text;

    bool isSymbol(QChar c) const { return kind == Kind::Symbol && text.size() == 1 && text.front() == c; }
    bool isWord(QStringView word) const {
        return kind == Kind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    // A string literal written N'...'.
    bool isNational() const { return kind == Kind::String && !text.startsWith(QLatin1Char('\'')); }
    // The literal's or the quoted name's content: N'It''s' gives It's, [a]]b] gives a]b.
    QString value() const;
};

// Splits T-SQL into tokens; string literals, [bracketed] and "quoted" names and comments are
// single tokens, so nothing inside them is ever mistaken for syntax.
class SqlTokenizer {
public:
    static QList<SqlToken> tokenize(const QString& sql);
};

} // namespace qensys
