#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace qensys {

class Recordset;

// Finds the rows of an Options result set by Name in one pass over the rows, instead of a walk
// from the first row for every option. The first row of a name wins, as a forward find from the
// first row would see it. The pass runs on the first look-up, where a set with rows but without
// the Name or Data column raises the result set's own error.
class OptionRowIndex {
public:
    // positions: the row names that can be looked up, numbered from 0.
    OptionRowIndex(const Recordset& rows, const QHash<QString, int>& positions);

    // Data of the first row named name, NULL as ""; "" when no row has that name (or the name
    // is not one of positions).
    QString data(const QString& name);

private:
    void build();

    const Recordset& m_rows;
    const QHash<QString, int>& m_positions;
    bool m_built = false;
    std::vector<int> m_rowOfPosition; // -1 while no row was found
};

} // namespace qensys
