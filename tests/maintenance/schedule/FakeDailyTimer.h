/*
 * In-memory DailyTimer for tests: tasks live in a map keyed by name, so installing a name again
 * replaces it, and tests set failure or inactive directly to make installs throw or to report why
 * tasks would not run.
 */
#pragma once

#include "platform/error/ComError.h"
#include "platform/os/DailyTimer.h"

#include <map>

namespace qensys::test {

// Daily tasks kept in memory; refuses installs while a failure is set.
class FakeDailyTimer : public DailyTimer {
public:
    QString kind() const override { return QStringLiteral("test timer"); }
    void install(const DailyTask& task) override {
        if (!failure.isEmpty()) {
            throw ComError(ErrorNumber::Application, failure, QStringLiteral("FakeDailyTimer"));
        }
        tasks[task.name] = task;
    }
    void remove(const QString& name) override { tasks.erase(name); }
    std::optional<QString> find(const QString& name) const override {
        const auto task = tasks.find(name);
        if (task == tasks.end()) {
            return std::nullopt;
        }
        // Describes an installed task as its time in HH:mm:ss, a space, and its command words
        // joined by spaces.
        return task->second.at.toString(QStringLiteral("HH:mm:ss ")) + task->second.command.join(u' ');
    }
    QString inactiveReason() const override { return inactive; }

    std::map<QString, DailyTask> tasks;
    QString failure;
    QString inactive; // why its tasks would not run
};

} // namespace qensys::test
