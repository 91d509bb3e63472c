/*
 * Gathers what this machine can tell about one database's protection, and raises nothing. It
 * collects verified records kept beside backup files in the installed schedule's folder, the
 * verified [LastBackup] record in Setting.ini and the journal's last good run, along with the
 * schedule itself and its copy destinations. One ScheduledBackup is built and shared with
 * ProtectionJournal. A ComError from the schedule only fills scheduleProblem, so the journal and
 * Setting.ini are still read. The candidate records are then merged by file and split between
 * backups whose file is still present and backups that are gone, for ProtectionStatus to judge.
 */
#include "maintenance/backup/ProtectionFacts.h"

#include "maintenance/schedule/ScheduledBackup.h"
#include "platform/error/ComError.h"
#include "platform/os/DailyTimer.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString RecordSuffix = u".qensys.json"_s;

// When the identity is empty, only the names are compared; otherwise sameAs decides.
bool isOf(const BackupRecord& record, const DatabaseIdentity& database) {
    return database.isEmpty() ? record.database.name == database.name : record.database.sameAs(database);
}

// The verified backups of database recorded beside the files in folder that are still the files
// recorded.
QList<BackupRecord> verifiedIn(const QString& folder, const DatabaseIdentity& database) {
    QList<BackupRecord> found;
    // Only files matching the suffix are listed, not folders; a missing or empty folder lists
    // nothing, so nothing is found.
    const QFileInfoList records = QDir(folder).entryInfoList({u"*"_s + RecordSuffix}, QDir::Files);
    for (const QFileInfo& info : records) {
        const QString backup = info.filePath().chopped(RecordSuffix.size());
        const std::optional<BackupRecord> record = BackupRecord::readBeside(backup);
        // A record counts only when it is verified, belongs to this database and still describes
        // the backup file on disk.
        if (record && record->verified && isOf(*record, database) && record->describes(QFileInfo(backup))) {
            found.append(*record);
        }
    }
    return found;
}

} // namespace

ProtectionFacts ProtectionFacts::gather(const QString& appPath, Connection::Backend backend,
                                        const QString& location, const DatabaseIdentity& database,
                                        DailyTimer& timer) {
    ProtectionFacts facts;
    facts.backend = backend;
    // One object serves the installed-schedule lookup, the destinations and, below, the journal.
    const ScheduledBackup scheduled(appPath, backend, location, timer);
    QList<BackupRecord> verified;
    try {
        if (const std::optional<ScheduledBackup::Installed> installed = scheduled.installed()) {
            // The settings file's time stands for the moment of installation only when it falls on
            // installedOn; otherwise installedAt is the start of that day.
            const QDateTime written = QFileInfo(scheduled.settingsPath()).lastModified();
            facts.schedule = Schedule{
                installed->settings, installed->installedOn,
                written.date() == installed->installedOn ? written : installed->installedOn.startOfDay(),
                installed->entry.has_value(), timer.inactiveReason()};
            // Records are looked for in the folder of the trimmed backup file setting; for a bare
            // file name, path() is ".".
            verified += verifiedIn(QFileInfo(installed->settings.BackupFile.trimmed()).path(), database);
            for (const CopyDestination& destination : scheduled.destinations()) {
                facts.destinations.append(destination.text);
            }
        }
    } catch (const ComError& error) {
        facts.scheduleProblem = error.description();
    }
    // The journal is read outside the try, so it is gathered even when the schedule raised.
    facts.journal = ProtectionJournal(scheduled).read();

    // A file on the database server cannot be seen from here: its record is taken as it is.
    const auto stillThere = [&](const QString& file) {
        return backend == Connection::Backend::SqlServer || QFileInfo(file).isFile();
    };
    const BackupRecord last = BackupRecord::load(appPath + u"Setting.ini"_s, database.name);
    // An unverified last backup is not a candidate; it is kept below as failedVerification.
    if (!last.isEmpty() && last.verified) {
        verified.append(last);
    }
    // The record beside the last good run's file is preferred when present and not empty;
    // otherwise a record is built from the run's time and file.
    if (const auto& run = facts.journal.runs.lastGood) {
        BackupRecord record;
        record.when = run->when;
        record.file = run->file;
        record.verified = true; // a run succeeds only with a verified backup
        const std::optional<BackupRecord> beside = BackupRecord::readBeside(run->file);
        verified.append(beside && !beside->isEmpty() ? *beside : record);
    }
    QStringList seen; // [LastBackup] and the journal often name a file that is also found beside
    // The first record of a file wins, so priority follows the order of appends: folder records,
    // then [LastBackup], then the journal. Paths are compared as exact strings.
    for (const BackupRecord& record : verified) {
        if (seen.contains(record.file)) {
            continue;
        }
        seen.append(record.file);
        // Each distinct file lands in exactly one of verified or goneBackups; on SQL Server every
        // file counts as present.
        if (stillThere(record.file)) {
            facts.verified.append(record);
        } else {
            facts.goneBackups.append(record.file);
        }
    }
    // This is set even when a verified backup exists; evaluate compares their times.
    if (!last.isEmpty() && !last.verified) {
        facts.failedVerification = last;
    }
    return facts;
}

} // namespace qensys
