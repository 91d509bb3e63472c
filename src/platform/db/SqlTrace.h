#pragma once

#include "platform/error/ComError.h"

#include <QString>

namespace qensys {

// The administrator's view of what the component sends: when QENSYS_SQL_TRACE names a file,
// each statement (with its '?' placeholders, never the values: passwords travel as values) and
// each transaction step is appended to it, one line each with a timestamp and the backend.
class SqlTrace {
public:
    static void write(const QString& backend, const QString& statement);

    // Runs a statement; when it fails, its error follows it in the trace with the original
    // words of the driver, server or system, which the screen shows in the system's words.
    template <typename Run> static auto failuresOf(const QString& backend, Run&& run) {
        try {
            return run();
        } catch (const ComError& error) {
            write(backend, QStringLiteral("-- 失败: ") + error.descriptionWithWords());
            throw;
        }
    }
};

} // namespace qensys
