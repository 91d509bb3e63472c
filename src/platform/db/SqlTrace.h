#pragma once

#include <QString>

namespace qensys {

// The administrator's view of what the component sends: when QENSYS_SQL_TRACE names a file,
// each statement (with its '?' placeholders, never the values: passwords travel as values) and
// each transaction step is appended to it, one line each with a timestamp and the backend.
class SqlTrace {
public:
    static void write(const QString& backend, const QString& statement);
};

} // namespace qensys
