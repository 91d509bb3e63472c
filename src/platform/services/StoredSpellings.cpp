#include "platform/services/StoredSpellings.h"

namespace qensys::StoredSpellings {

namespace {

bool isUpper(QChar c) {
    return c >= u'A' && c <= u'Z';
}
bool isLower(QChar c) {
    return c >= u'a' && c <= u'z';
}
QChar upper(QChar c) {
    return isLower(c) ? QChar(c.unicode() - u'a' + u'A') : c;
}
QChar lower(QChar c) {
    return isUpper(c) ? QChar(c.unicode() - u'A' + u'a') : c;
}
bool sameLetter(QChar a, QChar b) {
    return lower(a) == lower(b);
}

// A name sought in the binary order of the index: from the smallest spelling (upper-case
// letters sort before lower-case ones) towards the largest.
class Pattern {
public:
    explicit Pattern(const QString& name) : m_name(name) {
        while (m_name.endsWith(u' ')) {
            m_name.chop(1);
        }
    }

    qsizetype size() const { return m_name.size(); }

    // The smallest spelling of the name from position at onwards.
    QString smallestFrom(qsizetype at) const {
        QString rest = m_name.mid(at);
        for (QChar& c : rest) {
            c = upper(c);
        }
        return rest;
    }

    // How many leading characters of stored spell the name.
    qsizetype matchedPrefix(const QString& stored) const {
        qsizetype i = 0;
        while (i < m_name.size() && i < stored.size() && sameLetter(stored.at(i), m_name.at(i))) {
            ++i;
        }
        return i;
    }

    // The smallest spelling of the character at position at that sorts after c.
    std::optional<QChar> spellingAfter(qsizetype at, QChar c) const {
        const QChar first = upper(m_name.at(at));
        const QChar second = lower(m_name.at(at));
        if (c < first) {
            return first;
        }
        if (c < second) {
            return second;
        }
        return std::nullopt;
    }

    // The smallest possible match after stored, whose first end characters spell the name: the
    // last upper-case letter among them turns lower-case and the rest starts again from the
    // smallest spelling.
    std::optional<QString> nextAfterPrefix(const QString& stored, qsizetype end) const {
        for (qsizetype j = end - 1; j >= 0; --j) {
            if (isUpper(stored.at(j))) {
                return stored.left(j) + lower(stored.at(j)) + smallestFrom(j + 1);
            }
        }
        return std::nullopt;
    }

    // Where the next match can start after stored, which is not one itself; nothing when no
    // match comes after it.
    std::optional<QString> nextAfter(const QString& stored) const {
        const qsizetype matched = matchedPrefix(stored);
        if (matched == size()) {
            // A spelling followed by something other than blanks: only blanks may follow a match,
            // so a control character before the first other one leaves room for one more blank.
            qsizetype q = matched;
            while (q < stored.size() && stored.at(q) == u' ') {
                ++q;
            }
            if (stored.at(q) < u' ') {
                return stored.left(q) + u' ';
            }
            return nextAfterPrefix(stored, matched);
        }
        if (matched == stored.size()) {
            return stored + smallestFrom(matched);
        }
        if (const std::optional<QChar> c = spellingAfter(matched, stored.at(matched))) {
            return stored.left(matched) + *c + smallestFrom(matched + 1);
        }
        return nextAfterPrefix(stored, matched);
    }

    bool matches(const QString& stored) const {
        if (matchedPrefix(stored) != size()) {
            return false;
        }
        for (qsizetype i = size(); i < stored.size(); ++i) {
            if (stored.at(i) != u' ') {
                return false;
            }
        }
        return true;
    }

private:
    QString m_name;
};

} // namespace

std::optional<QStringList> find(const QString& name, const Seek& seek) {
    const Pattern pattern(name);
    QStringList spellings;
    QString candidate = pattern.smallestFrom(0);
    bool inclusive = true;
    QByteArray previous;
    bool first = true;
    while (const std::optional<QString> stored = seek(candidate, inclusive)) {
        // Every seek starts after the name it found before; one that comes back to it or before
        // it read a name that does not store as it reads.
        const QByteArray bytes = stored->toUtf8();
        if (!first && bytes <= previous) {
            return std::nullopt;
        }
        first = false;
        previous = bytes;
        if (pattern.matches(*stored)) {
            spellings.append(*stored);
            candidate = *stored;
            inclusive = false;
            continue;
        }
        const std::optional<QString> next = pattern.nextAfter(*stored);
        if (!next) {
            break;
        }
        candidate = *next;
        inclusive = true;
    }
    return spellings;
}

} // namespace qensys::StoredSpellings
