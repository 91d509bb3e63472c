#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qensys {

// A result set that holds all of its rows, with a current row as the component's procedures
// expect: move first, end test, move next, find forward, field by name.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QList<QVariantList> rows);

    const QStringList& columns() const { return m_columns; }
    const QList<QVariantList>& rows() const { return m_rows; }
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    bool eof() const { return m_position >= recordCount(); }
    int position() const { return m_position; }
    void moveFirst() { m_position = 0; }
    void moveNext();

    // Moves to the first row from the current one onwards whose column equals value (exact,
    // compared as text); leaves the set at its end when there is none. Returns whether found.
    bool find(const QString& column, const QString& value);

    // Field of the current row; NULL reads as the empty text. Raises at the end of the set or
    // for a column the set does not have.
    QString text(const QString& column) const;
    QVariant value(const QString& column) const;
    int columnIndex(const QString& column) const; // -1 when absent; case-insensitive

private:
    const QVariant& field(const QString& column) const;

    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_position = 0;
};

} // namespace qensys
