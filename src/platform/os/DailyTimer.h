#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <memory>
#include <optional>

namespace qensys {

// A command the operating system starts every day at one time of day, under the user's account.
struct DailyTask {
    QString name; // letters, digits and '-': the task's key
    QTime at;
    QStringList command; // program and its arguments
    QString description;
};

// Where daily tasks are kept: a systemd user timer or a crontab entry. Installing a task under a
// name replaces the one of that name. A failed install raises a ComError with the reason and
// leaves what was installed before.
class DailyTimer {
public:
    virtual ~DailyTimer() = default;

    // How the task is kept, for the user ("systemd 用户定时器", "crontab").
    virtual QString kind() const = 0;
    virtual void install(const DailyTask& task) = 0;
    // Removing a task that is not installed does nothing.
    virtual void remove(const QString& name) = 0;
    // The installed entry's text, or nullopt.
    virtual std::optional<QString> find(const QString& name) const = 0;
    // Why the tasks kept here would not be started now, and how to mend it, in the user's
    // words; empty when they would.
    virtual QString inactiveReason() const { return {}; }

    // The one for this session: a systemd user timer where systemd runs the user's session,
    // otherwise the user's crontab.
    static std::unique_ptr<DailyTimer> forThisSession();
};

} // namespace qensys
