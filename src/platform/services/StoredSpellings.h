#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qensys::StoredSpellings {

// The first stored name at or after from (after it when inclusive is false) in the binary order
// of an index, or nothing when there is none.
using Seek = std::function<std::optional<QString>(const QString& from, bool inclusive)>;

// Every stored name that SQL Server's default collation takes for name: ASCII letter case and
// trailing blanks do not count. Found by seeking an index in binary (UTF-8) order from one
// possible spelling to the next, so only names that share a prefix with a spelling are visited,
// never the whole table. Nothing when a name does not come back from a seek as it was sought
// (a stored text that is not UTF-8), so that the caller can compare every row instead.
std::optional<QStringList> find(const QString& name, const Seek& seek);

} // namespace qensys::StoredSpellings
