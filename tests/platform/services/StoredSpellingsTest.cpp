/*
 * Tests StoredSpellings::find, which collects every stored name equal to a given one apart from
 * ASCII letter case and trailing blanks, by asking a seek callback for the first stored name at or
 * after a given string. SortedNames plays the index: it keeps names as UTF-8 bytes in a std::set
 * so they sort in binary order, answers seeks with lower_bound or upper_bound and counts them. It
 * also works out the expected answer by comparing every name, which the random test checks find
 * against.
 */
#include "platform/services/StoredSpellings.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <set>

namespace qensys {
namespace {

// Names in the binary order of an index, sought as the database seeks them.
class SortedNames {
public:
    explicit SortedNames(const QStringList& names) {
        for (const QString& name : names) {
            // The set also drops duplicate names.
            m_names.insert(name.toUtf8());
        }
    }

    StoredSpellings::Seek seek() {
        // When inclusive is true the answer is the first name at or after from, otherwise the
        // first name after it; past the end there is no answer.
        return [this](const QString& from, bool inclusive) -> std::optional<QString> {
            ++m_seeks;
            const QByteArray key = from.toUtf8();
            const auto found = inclusive ? m_names.lower_bound(key) : m_names.upper_bound(key);
            return found == m_names.end() ? std::nullopt : std::optional(QString::fromUtf8(*found));
        };
    }
    // What comparing every name finds.
    QStringList everyMatch(const QString& name) const {
        // Only trailing spaces are dropped and only A–Z is lowered, so "é" and "\x01" stay as they
        // are.
        const auto folded = [](QString text) {
            while (text.endsWith(u' ')) {
                text.chop(1);
            }
            for (QChar& c : text) {
                if (c >= u'A' && c <= u'Z') {
                    c = QChar(c.unicode() - u'A' + u'a');
                }
            }
            return text;
        };
        QStringList found;
        // Matches come out in set order, so find must return them in index order too.
        for (const QByteArray& stored : m_names) {
            if (folded(QString::fromUtf8(stored)) == folded(name)) {
                found.append(QString::fromUtf8(stored));
            }
        }
        return found;
    }
    int seeks() const { return m_seeks; }

private:
    std::set<QByteArray> m_names;
    int m_seeks = 0;
};

TEST(StoredSpellings, FindsWhatComparingEveryNameFinds) {
    // Letters in both cases, blanks and what sorts around them, so that every turn of the search
    // is taken.
    const QString alphabet = QStringLiteral("aAbB _\x01~\u00e9Z");
    QRandomGenerator random(20240613);
    const auto randomText = [&](int maxLength) {
        QString text;
        for (int n = random.bounded(maxLength + 1); n > 0; --n) {
            text += alphabet.at(random.bounded(alphabet.size()));
        }
        return text;
    };
    for (int round = 0; round < 400; ++round) {
        QStringList stored;
        for (int n = random.bounded(60); n > 0; --n) {
            stored.append(randomText(5));
        }
        // Every third round looks up a name that is stored, so matches are frequent.
        const QString name = round % 3 == 0 && !stored.isEmpty() ? stored.at(0) : randomText(3);
        SortedNames names(stored);
        const std::optional<QStringList> found = StoredSpellings::find(name, names.seek());
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, names.everyMatch(name))
            << stored.join(u'|').toStdString() << " / " << name.toStdString();
    }
}

TEST(StoredSpellings, VisitsAFewNamesOfALargeTable) {
    QStringList stored;
    for (int i = 0; i < 100000; ++i) {
        stored.append(QStringLiteral("Other%1").arg(i));
    }
    stored << QStringLiteral("CompanyName") << QStringLiteral("companyname  ")
           << QStringLiteral("Control_PayRollIn");
    SortedNames names(stored);
    const std::optional<QStringList> found =
        StoredSpellings::find(QStringLiteral("COMPANYNAME"), names.seek());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, QStringList({QStringLiteral("CompanyName"), QStringLiteral("companyname  ")}));
    // At most 8 seeks among 100003 names, so the search jumps through the index instead of walking
    // it.
    EXPECT_LE(names.seeks(), 8);
}

TEST(StoredSpellings, ANameThatDoesNotReadBackAsStoredGivesUp) {
    // The seek keeps answering with a name before the one asked for.
    const auto stuck = [](const QString&, bool) -> std::optional<QString> { return QStringLiteral("A"); };
    EXPECT_EQ(StoredSpellings::find(QStringLiteral("a"), stuck), std::nullopt);
}

} // namespace
} // namespace qensys
