#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace qensys::cli {

// An options document as options import reads it: one JSON object {"Name": value, ...}.
namespace OptionsDocument {

// The most a document may hold; more is refused before it is parsed.
constexpr qint64 MaxMegabytes = 4;
constexpr qint64 MaxBytes = MaxMegabytes * 1024 * 1024;

// The members in their order, every one (a name given twice too), each value as the text it
// stands for: a string as it is, a number with exactly the digits it is written with, true and
// false as True and False. Raises a ComError for text that is not one JSON object and for any
// other value.
QList<std::pair<QString, QString>> members(const QByteArray& json);

// The bytes of a regular file, or of standard input when file is "" or "-", at most MaxBytes.
// Refuses a device, a FIFO, a directory or anything else that is not a regular file without
// waiting on it. Raises a ComError in the system's words.
QByteArray read(const QString& file);

} // namespace OptionsDocument

} // namespace qensys::cli
