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

OptionRowIndex::OptionRowIndex(const Recordset& rows, const QHash<QString, int>& positions)
    : m_rows(rows), m_positions(positions), m_rowOfPosition(positions.size(), -1) {}

void OptionRowIndex::build() {
    m_built = true;
    if (m_rows.isEmpty()) {
        return;
    }
    const int nameColumn = requireColumn(m_rows, QStringLiteral("Name"));
    auto missing = m_rowOfPosition.size();
    const QList<QVariantList>& rows = m_rows.rows();
    for (int i = 0; i < rows.size() && missing > 0; ++i) {
        const QVariant& name = rows.at(i).at(nameColumn);
        if (name.isNull()) {
            continue;
        }
        const auto wanted = m_positions.constFind(name.toString());
        if (wanted != m_positions.cend() && m_rowOfPosition.at(wanted.value()) < 0) {
            m_rowOfPosition.at(wanted.value()) = i;
            --missing;
        }
    }
}

QString OptionRowIndex::data(const QString& name) {
    if (!m_built) {
        build();
    }
    const auto wanted = m_positions.constFind(name);
    const int row = wanted == m_positions.cend() ? -1 : m_rowOfPosition.at(wanted.value());
    if (row < 0) {
        return {};
    }
    const QVariant& value = m_rows.rows().at(row).at(requireColumn(m_rows, QStringLiteral("Data")));
    return value.isNull() ? QString() : value.toString();
}

} // namespace qensys
