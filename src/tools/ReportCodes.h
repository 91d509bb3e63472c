#pragma once

#include <QString>
#include <optional>

namespace qensys {

// The report code of a print template's tree key: 0 for a group node ("r" or "R" followed by a
// number), the code of the template file name (compared lower-cased), or nothing for a name the
// report program does not know.
std::optional<qint32> ReportCodeOf(const QString& key);

} // namespace qensys
