#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qensys {

// Runs a helper program of the operating system (systemctl, crontab) and waits for it.
class ProcessRunner {
public:
    struct Result {
        bool started = false;
        int exitCode = -1;
        QByteArray output; // as the program wrote it: another program's text may be in any encoding
        QString error;
        bool succeeded() const { return started && exitCode == 0; }
    };

    virtual ~ProcessRunner() = default;
    virtual Result run(const QString& program, const QStringList& arguments,
                       const QByteArray& input = {}) = 0;
};

// The real one, through QProcess.
class SystemProcessRunner : public ProcessRunner {
public:
    Result run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) override;
};

} // namespace qensys
