#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <unordered_map>
#include <vector>

namespace qensys {

class Connection;

// The Data of the option rows of an Options query, gathered in one forward pass that holds no
// other row and ends as soon as every name has its row. Names match as the server's default
// collation compares them in WriteOption's "WHERE Name = ?": letter case and trailing blanks
// do not count. The first row of a name wins, as a forward find from the first row sees it.
class OptionRowIndex {
public:
    // names: the row names that can be looked up (ASCII).
    explicit OptionRowIndex(const QStringList& names);

    // Runs query on connection and keeps the Data of each name's first row; raises as the
    // connection does.
    void read(Connection& connection, const QString& query);

    // Data of the first row named name, NULL as ""; "" when no row has that name. A result with
    // rows but without a Name column, or a found row without a Data column, raises the result
    // set's own error here.
    QString data(const QString& name) const;

private:
    struct FoldedHash {
        using is_transparent = void;
        std::size_t operator()(QStringView name) const;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const;
    };
    struct Found {
        bool found = false;
        QString data;
    };

    void raiseMissingColumn(const QString& column) const;

    std::unordered_map<QString, int, FoldedHash, FoldedEqual> m_positions;
    std::vector<Found> m_rows; // by position in names
    QStringList m_columns;     // of the result that was read
    bool m_hasRows = false;
    bool m_hasName = true;
    bool m_hasData = true;
};

} // namespace qensys
