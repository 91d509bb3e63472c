#pragma once

#include <QString>
#include <functional>

namespace qensys {

// Copies a database file that this process has an SQLite connection to, in a child process.
// This process never opens a descriptor of such a file itself: closing any descriptor of a file
// drops every POSIX lock the process holds on it, SQLite's own included. The caller holds a
// lock that keeps writers out while the copy runs.
namespace DatabaseFileCopy {

// Bytes copied so far and the bytes in all; called while the copy runs and once at its end.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Writes the whole of source over the existing file target, from its start. Returns the
// system's reason when it fails, else "".
QString copy(const QString& source, const QString& target, const Progress& progress);

} // namespace DatabaseFileCopy

} // namespace qensys
