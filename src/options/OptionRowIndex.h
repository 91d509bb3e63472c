#pragma once

#include <QHash>
#include <QString>

namespace qensys {

class Recordset;

// The rows of an Options result set by Name, so that finding an option costs one look-up
// instead of a walk from the first row. The first row of a name wins, as a forward find from
// the first row would see it. The index is built on the first look-up, where a set without the
// Name or Data column raises the result set's own error.
class OptionRowIndex {
public:
    explicit OptionRowIndex(const Recordset& rows) : m_rows(rows) {}

    // Data of the first row named name, NULL as ""; "" when no row has that name.
    QString data(const QString& name);

private:
    void build();

    const Recordset& m_rows;
    bool m_built = false;
    QHash<QString, int> m_rowOfName;
};

} // namespace qensys
