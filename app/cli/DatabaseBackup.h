#pragma once

#include <QString>
#include <functional>

namespace qensys {
class Connection;
}

namespace qensys::cli {

// Progress of a long step: done out of total.
using Progress = std::function<void(qint64 done, qint64 total)>;

// The immediate backup of the dialog, into file; raises on failure.
void backUpDatabase(Connection& connection, const QString& database, const QString& file,
                    const Progress& progress);

// The restore of the dialog, from file; raises on failure.
void restoreDatabase(Connection& connection, const QString& database, const QString& file,
                     const Progress& progress);

} // namespace qensys::cli
