/*
 * Finds the Data of known option names in one pass over a query's rows, matching names by an ASCII
 * case fold that ignores trailing blanks. The constructor maps each name to a slot. read fills the
 * slots and stops the row walk once every slot is filled, or at once when the result has no Name
 * column. data then answers lookups. Where the result lacked a column that a lookup needs, data
 * has a Recordset raise its own missing-column error.
 */
#include "options/OptionRowIndex.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace qensys {

namespace {

char16_t folded(QChar c) {
    const char16_t u = c.unicode();
    // Only A to Z fold, to a to z; every other code unit is compared as it is.
    return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u - u'A' + u'a') : u;
}

// The name without its trailing blanks, which the server's comparison pads away.
QStringView withoutTrailingBlanks(QStringView name) {
    while (!name.isEmpty() && name.back() == u' ') {
        name.chop(1);
    }
    return name;
}

int columnOf(const QStringList& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

std::size_t OptionRowIndex::FoldedHash::operator()(QStringView name) const {
    // 64-bit FNV-1a over the folded units of the name without its trailing blanks, so any two
    // names FoldedEqual calls equal hash alike: "Size " and "SIZE" give the same value.
    std::size_t hash = 14695981039346656037ULL;
    for (const QChar c : withoutTrailingBlanks(name)) {
        hash = (hash ^ folded(c)) * 1099511628211ULL;
    }
    return hash;
}

// Only ASCII letters fold: the option names are ASCII, and a look-alike such as the Kelvin
// sign must not stand for a "K".
bool OptionRowIndex::FoldedEqual::operator()(QStringView a, QStringView b) const {
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    // Lengths are compared only after trimming, so "ab" and "AB  " still match.
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (folded(a.at(i)) != folded(b.at(i))) {
            return false;
        }
    }
    return true;
}

OptionRowIndex::OptionRowIndex(const QStringList& names) : m_rows(names.size()) {
    for (int i = 0; i < names.size(); ++i) {
        // emplace keeps the first of two names that fold alike; the later name's slot is never
        // filled.
        m_positions.emplace(names.at(i), i);
    }
}

void OptionRowIndex::read(Connection& connection, const QString& query) {
    // Counts slots still without a row; when it reaches 0 the callback returns false and the walk
    // ends.
    auto missing = m_rows.size();
    int nameColumn = -1;
    int dataColumn = -1;
    connection.forEachRow(query, [&](const RowView& row) {
        // The first row fixes the columns. With no rows m_hasRows stays false, and data then
        // simply returns "".
        if (!m_hasRows) {
            m_hasRows = true;
            m_columns = row.columns();
            nameColumn = columnOf(m_columns, QStringLiteral("Name"));
            dataColumn = columnOf(m_columns, QStringLiteral("Data"));
            m_hasName = nameColumn >= 0;
            m_hasData = dataColumn >= 0;
            if (!m_hasName) {
                // Without a Name column no row can match, so the walk stops on the first row; data
                // raises later.
                return false;
            }
        }
        const QVariant name = row.value(nameColumn);
        if (name.isNull()) {
            // A NULL name matches nothing; the walk goes on.
            return true;
        }
        const QString text = name.toString();
        const auto wanted = m_positions.find(QStringView(text));
        // A later row for a name that is already found is skipped, so the first row wins.
        if (wanted != m_positions.end() && !m_rows.at(wanted->second).found) {
            Found& found = m_rows.at(wanted->second);
            found.found = true;
            if (m_hasData) {
                const QVariant data = row.value(dataColumn);
                // A NULL Data is kept as an empty string.
                found.data = data.isNull() ? QString() : data.toString();
            }
            --missing;
        }
        return missing > 0;
    });
}

void OptionRowIndex::raiseMissingColumn(const QString& column) const {
    // Builds an empty Recordset over the columns that were read and asks it for the absent one, so
    // the error raised is the one a Recordset gives.
    Recordset(m_columns, {}).value(column);
}

QString OptionRowIndex::data(const QString& name) const {
    // Checked before the lookup, so with rows but no Name column every call raises, even for a
    // name that was never listed.
    if (m_hasRows && !m_hasName) {
        raiseMissingColumn(QStringLiteral("Name"));
    }
    const auto wanted = m_positions.find(QStringView(name));
    if (wanted == m_positions.end() || !m_rows.at(wanted->second).found) {
        return {};
    }
    // A missing Data column raises only for a found name; an unknown name has already returned "".
    if (!m_hasData) {
        raiseMissingColumn(QStringLiteral("Data"));
    }
    return m_rows.at(wanted->second).data;
}

} // namespace qensys
