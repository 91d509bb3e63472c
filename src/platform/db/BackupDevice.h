#pragma once

#include <QString>

namespace qensys {

// Where an embedded backup may be written: a regular file or a name that holds nothing yet.
namespace BackupDevice {
// Why file cannot take a backup of the database in liveFile: a device, a pipe, a socket or a
// folder there, the database file itself, or the name of its journal, write-ahead log or
// shared memory (SQLite deletes or replays those as its own). "" when it can.
QString refusal(const QString& file, const QString& liveFile);
// Whether both paths lead to one file (through links or other spellings); false when either is
// missing.
bool sameFile(const QString& first, const QString& second);
} // namespace BackupDevice

} // namespace qensys
