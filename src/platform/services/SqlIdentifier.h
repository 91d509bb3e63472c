#pragma once

#include <QString>

namespace qensys {

// A name as a bracketed SQL Server identifier ("]" doubled), so a name taken from data can
// never end the identifier early.
QString bracketName(const QString& name);

} // namespace qensys
