#pragma once

#include "platform/os/DailyTimer.h"
#include "platform/os/ProcessRunner.h"

namespace qensys {

// A daily task as one line of the user's crontab, marked with the task's name in a trailing
// comment; read with "crontab -l" and written back whole with "crontab -", every other line byte
// for byte. A word with a line break cannot be written to a crontab: the install is refused.
class CrontabTimer : public DailyTimer {
public:
    explicit CrontabTimer(std::unique_ptr<ProcessRunner> runner, QString program = QStringLiteral("crontab"));

    QString kind() const override;
    void install(const DailyTask& task) override;
    void remove(const QString& name) override;
    std::optional<QString> find(const QString& name) const override;
    // Entries are of no use while no cron daemon runs to read them.
    QString inactiveReason() const override;

    // Raises for a word that cron cannot pass on.
    static QString line(const DailyTask& task);

private:
    QList<QByteArray> lines() const;
    void write(const QList<QByteArray>& lines);

    std::unique_ptr<ProcessRunner> m_runner;
    QString m_program;
};

} // namespace qensys
