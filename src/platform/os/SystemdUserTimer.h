#pragma once

#include "platform/os/DailyTimer.h"
#include "platform/os/ProcessRunner.h"

#include <QDir>

namespace qensys {

// A daily task as a pair of systemd user units, <name>.service (the command, run once) and
// <name>.timer (every day at the time), in the user's unit folder, enabled and started through
// systemctl --user.
class SystemdUserTimer : public DailyTimer {
public:
    SystemdUserTimer(const QDir& unitFolder, std::unique_ptr<ProcessRunner> runner);

    QString kind() const override;
    void install(const DailyTask& task) override;
    void remove(const QString& name) override;
    std::optional<QString> find(const QString& name) const override;

    static QString serviceText(const DailyTask& task);
    static QString timerText(const DailyTask& task);
    // The folder systemd reads the user's own units from.
    static QDir defaultUnitFolder();

private:
    void systemctl(const QStringList& arguments) const;
    QString path(const QString& name, const char* suffix) const;

    QDir m_folder;
    std::unique_ptr<ProcessRunner> m_runner;
};

} // namespace qensys
