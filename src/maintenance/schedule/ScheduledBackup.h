#pragma once

#include "maintenance/backup/BackupDrill.h"
#include "maintenance/backup/BackupSettings.h"
#include "maintenance/schedule/BackupRetention.h"
#include "maintenance/schedule/CopyDestination.h"
#include "maintenance/schedule/CopyTarget.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace qensys {

class DailyTimer;

// A scheduled backup kept by the operating system instead of a server agent: one daily task per
// database that starts "qensys --app-dir ... schedule run --task NAME" at the start time, and
// beside Setting.ini the schedule file NAME.ini with the settings it was installed with (later
// edits in the dialog do not change an installed schedule, as they do not change an installed
// job) and the database's connection, with the retention taken from Setting.ini (see
// retention()); and a log of the runs. The
// connection, an ODBC connection string with its password, stays in the schedule file, which
// only its owner may read; the task's command line, which every user sees, never holds it.
class ScheduledBackup {
public:
    // appPath ends with a separator; location as Connection::location() gives it.
    ScheduledBackup(QString appPath, Connection::Backend backend, QString location, DailyTimer& timer);

    struct Installed {
        BackupSettings settings;
        QDate installedOn;
        std::optional<QString> entry; // the timer's entry; nullopt when the timer has lost it
    };

    // Stores the settings and installs the task running program; on failure raises with the
    // reason and leaves what was installed before. A timer that would not start the task (no
    // cron daemon) is a failure: an entry nothing reads is no schedule.
    void install(const BackupSettings& settings, const QDate& installedOn, const QString& program);

    // The database whose schedule the task taskName runs, from its schedule file; raises, naming
    // the file, when there is none or others may read or write it.
    struct Database {
        Connection::Backend backend;
        QString location;
    };
    static Database scheduledDatabase(const QString& appPath, const QString& taskName);

    // Returns whether there was anything to remove.
    bool remove();
    std::optional<Installed> installed() const;
    // What is installed for this database, for the user: the installed schedule's sentence, file,
    // next run and timer, or that nothing is.
    QString status(const QDateTime& now) const;

    enum class RunResult { NotToday, Done };
    // The back-up step: writes the database into the file, verified and with the record of a
    // scheduled backup beside it, raising on failure.
    using BackUp = std::function<void(const QString& file)>;
    // The timer's daily call: when the installed schedule runs today, backs up to a new file
    // (never over an existing one), keeps the newest of this database's scheduled backups (see
    // BackupRotation::rotate), logs the run and records it in the ProtectionJournal (also a
    // failed one, which then raises). Then copies to the installed destinations (see
    // BackupCopies), checking a copy in a folder with check, and logs and records each. drill,
    // when given, then runs as drillAll does on the file just written once the last drill is
    // drillDays() old. A copy or a drill that failed raises once all were tried, the backup kept.
    using Drill = std::function<BackupDrill::Outcome(const QString& file, const QString& original)>;
    RunResult run(const QDateTime& now, const BackUp& backUp, const CopyTarget::Check& check = {},
                  const Drill& drill = {}) const;

    // The destinations the installed schedule copies to; taken at install from Setting.ini,
    // section "ScheduledBackup", key "CopyTo".
    QList<CopyDestination> destinations() const;

    // Drills backup and, withCopies, in turn its copy at each folder destination (see
    // folderCopiesOf); logs each outcome and records them in the ProtectionJournal as one drill,
    // failed when any failed, which it returns.
    BackupDrill::Outcome drillAll(const QString& backup, const Drill& drill, bool withCopies) const;
    // The last drill the journal holds; when is invalid when there was none.
    BackupDrill::Outcome lastDrill() const;
    // Setting.ini, section "ScheduledBackup", key "DrillDays": days between the scheduled run's
    // drills, 0 for none; 7 when not a whole number >= 0.
    int drillDays() const;
    // The copies of backup that are there in the installed folder destinations; a destination
    // of another kind (sftp://...) has the checks of its copy.
    QStringList folderCopiesOf(const QString& backup) const;

    QString taskName() const;
    QString settingsPath() const;
    QString logPath() const;
    // What the installed schedule keeps: the retention taken into its file at install; for a
    // schedule installed before retention was taken in, section "ScheduledBackup" of Setting.ini
    // as it is at the run, by default Keep=7 alone, as such a schedule always ran.
    BackupRetention retention() const;
    // What an install now takes in: Setting.ini's section when it has any of the keys, else what
    // the schedule installed for this database keeps, else the defaults (Keep and generations).
    BackupRetention retentionToInstall() const;

    // The command line program the task starts: "qensys" beside the component unless set.
    static QString program();
    static void setProgram(const QString& path);

private:
    static QString nameOf(const QString& location);
    static QString withoutSecrets(const QString& odbc);
    QString legacyTaskName() const;
    QString installedPath() const;
    QString pathOf(const QString& task) const;
    QStringList command(const QString& program) const;
    void log(const QDateTime& when, const QString& file, const QString& size, const QString& result) const;
    void copy(const QDateTime& now, const QString& configuredFile, const QString& written,
              const CopyTarget::Check& check) const;

    QString m_appPath;
    Connection::Backend m_backend;
    QString m_location;
    DailyTimer& m_timer;
};

} // namespace qensys
