#include "options/OptionRowIndex.h"

#include "platform/db/Recordset.h"

namespace qensys {

namespace {

// Column position of name; a missing column raises as the result set reports it.
int requireColumn(const Recordset& rows, const QString& name) {
    const int column = rows.columnIndex(name);
    if (column < 0) {
        Recordset first = rows;
        first.moveFirst();
        first.value(name);
    }
    return column;
}

} // namespace

void OptionRowIndex::build() {
    m_built = true;
    if (m_rows.isEmpty()) {
        return;
    }
    const int nameColumn = requireColumn(m_rows, QStringLiteral("Name"));
    const QList<QVariantList>& rows = m_rows.rows();
    m_rowOfName.reserve(rows.size());
    // From the last row up, so that an earlier row of the same name replaces a later one.
    for (auto i = rows.size() - 1; i >= 0; --i) {
        const QVariant& name = rows.at(i).at(nameColumn);
        if (!name.isNull()) {
            m_rowOfName.insert(name.toString(), static_cast<int>(i));
        }
    }
}

QString OptionRowIndex::data(const QString& name) {
    if (!m_built) {
        build();
    }
    const auto found = m_rowOfName.constFind(name);
    if (found == m_rowOfName.cend()) {
        return {};
    }
    const int dataColumn = requireColumn(m_rows, QStringLiteral("Data"));
    const QVariant& value = m_rows.rows().at(found.value()).at(dataColumn);
    return value.isNull() ? QString() : value.toString();
}

} // namespace qensys
