/*
 * Holds a result in memory as column names and rows, with a cursor position that starts at the
 * first row. Column lookups ignore case. Reading a field when eof() is true raises NoCurrentRow,
 * and naming an unknown column raises ItemNotFound.
 */
#include "platform/db/Recordset.h"

#include "platform/error/ComError.h"

#include <utility>

namespace qensys {

namespace {
const QString kSource = QStringLiteral("Recordset");

ComError noCurrentRow() {
    return {ErrorNumber::NoCurrentRow,
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                           "Requested operation requires a current record."),
            kSource};
}
} // namespace

Recordset::Recordset(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)) {
    // A short row reads as NULLs rather than out of range.
    for (QVariantList& row : m_rows) {
        // With three columns, a row holding one value gets two NULLs appended. Longer rows are
        // left as they are.
        while (row.size() < m_columns.size()) {
            row.append(QVariant());
        }
    }
}

void Recordset::moveNext() {
    // Moving from the end raises rather than stepping past it.
    if (eof()) {
        throw noCurrentRow();
    }
    ++m_position;
}

bool Recordset::find(const QString& column, const QString& value) {
    // An unknown name raises ItemNotFound through field before any row is read.
    const int index = columnIndex(column);
    if (index < 0) {
        (void)field(column); // raises the unknown-column error
    }
    // The search starts at the current row, not the first. When nothing matches, the position is
    // left at recordCount.
    for (; m_position < recordCount(); ++m_position) {
        const QVariant& cell = m_rows.at(m_position).at(index);
        // NULL cells never match, not even an empty value; the comparison is on toString and is
        // case-sensitive.
        if (!cell.isNull() && cell.toString() == value) {
            return true;
        }
    }
    return false;
}

QString Recordset::text(const QString& column) const {
    const QVariant& cell = field(column);
    return cell.isNull() ? QString() : cell.toString();
}

QVariant Recordset::value(const QString& column) const {
    return field(column);
}

int Recordset::columnIndex(const QString& column) const {
    // Duplicate column names resolve to the first: "ID" finds a column named "id".
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

const QVariant& Recordset::field(const QString& column) const {
    const int index = columnIndex(column);
    // The column is checked before the cursor, so an unknown name reports ItemNotFound even on an
    // empty set.
    if (index < 0) {
        throw ComError(ErrorNumber::ItemNotFound,
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                      "name or ordinal: %1")
                           .arg(column),
                       kSource);
    }
    if (eof()) {
        throw noCurrentRow();
    }
    return m_rows.at(m_position).at(index);
}

} // namespace qensys
