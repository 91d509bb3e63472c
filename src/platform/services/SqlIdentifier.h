#pragma once

#include <QString>

namespace qensys {

// A name as a bracketed SQL Server identifier ("]" doubled), so a name taken from data can
// never end the identifier early.
QString bracketName(const QString& name);

// An object name as configuration tables write it, quoted the way the server reads it: each
// part of a dotted name ("dbo.Orders") bracketed on its own, a part that is already a complete
// bracketed identifier ("[Order Detail]") kept as it is. Whatever the text, the result is only
// ever names.
QString objectName(const QString& name);

} // namespace qensys
