/*
 * Starts the helper, writes the whole input and closes its standard input so that the helper sees
 * the end of it, then waits up to 60 s.
 */
#include "platform/os/ProcessRunner.h"

#include <QProcess>

namespace qensys {

namespace {
constexpr int HelperTimeoutMs = 60000;
}

ProcessRunner::Result SystemProcessRunner::run(const QString& program, const QStringList& arguments,
                                               const QByteArray& input) {
    QProcess process;
    process.start(program, arguments);
    Result result;
    result.started = process.waitForStarted();
    if (!result.started) {
        result.error = process.errorString();
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    // On a timeout the helper is killed, and exitCode stays -1, so succeeded() is false.
    if (!process.waitForFinished(HelperTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.error = process.errorString();
        return result;
    }
    // A crash counts as -1, never as the exit code the program reported.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    // Standard error is decoded in the locale's encoding and trimmed, for messages such as "no
    // crontab for".
    result.error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return result;
}

} // namespace qensys
