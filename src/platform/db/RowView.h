#pragma once

#include <QStringList>
#include <QVariant>
#include <functional>

namespace qensys {

// The current row of a query read forward, valid only while it is being visited.
class RowView {
public:
    virtual ~RowView() = default;

    virtual const QStringList& columns() const = 0;
    // Field by position in columns(); NULL stays a null QVariant.
    virtual QVariant value(int column) const = 0;
};

// Visits one row; returning false ends the reading there.
using RowVisitor = std::function<bool(const RowView&)>;

} // namespace qensys
