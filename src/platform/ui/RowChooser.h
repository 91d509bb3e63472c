#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qensys {

// Lets the user pick one row of a list. Production shows a modal list; tests work it.
class RowChooser {
public:
    virtual ~RowChooser() = default;

    // name and title of the list, its column headers and rows; the picked row's fields, empty
    // when the user picked none.
    virtual QStringList choose(const QString& name, const QString& title, const QStringList& headers,
                               const QList<QStringList>& rows) = 0;
};

} // namespace qensys
