/*
 * Installs, reports and runs one operating-system daily backup task per database. install checks
 * its inputs, then writes an owner-only schedule file named after a hash of the database's
 * location, holding the backup settings, install date, backend, connection, retention and copy
 * list. It registers the task with the DailyTimer last, and puts the earlier file back if any step
 * throws. The task's later call to run reads that file back through installed, checks the day with
 * BackupSchedule and backs up to a fresh rotated file. It then copies to the destinations and
 * drills on the drillDays interval, logging each outcome to a tab-separated log and recording it
 * in the ProtectionJournal. Files and timer entries under the older name, which hashed the full
 * location, are still found, replaced and removed.
 */
#include "maintenance/schedule/ScheduledBackup.h"

#include "maintenance/schedule/BackupCopies.h"
#include "maintenance/schedule/BackupRotation.h"
#include "maintenance/schedule/BackupSchedule.h"
#include "maintenance/schedule/FolderCopyTarget.h"
#include "maintenance/schedule/ProtectionJournal.h"
#include "platform/error/ComError.h"
#include "platform/os/DailyTimer.h"
#include "platform/os/OwnerOnlyFile.h"
#include "platform/services/CommonFuncs.h"
#include "shell/MdlCommon.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Source = u"ScheduledBackup"_s;
const QString ScheduleSection = u"Schedule"_s;
// The drill interval in days when Setting.ini has no usable DrillDays value.
constexpr int DefaultDrillDays = 7;
// The copy list goes into a section of its own in the schedule file, apart from the Schedule keys,
// under the same section and key it is read from in Setting.ini at install.
const QString CopySection = u"ScheduledBackup"_s;
const QString CopyKey = u"CopyTo"_s;

// A function-local static, so it is initialized on first use. While it is empty, program() falls
// back to the path beside the component.
QString& programOverride() {
    static QString path;
    return path;
}

const QString BackendKey = u"Backend"_s;
const QString ConnectionKey = u"Connection"_s;
const QString EmbeddedBackend = u"Embedded"_s;
const QString SqlServerBackend = u"SqlServer"_s;

// Returns nullopt when the file cannot be opened, so install can tell "no earlier schedule" from
// "an empty one" and restores only what was there.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Puts back the schedule file a failed install replaced, as privately as it is written.
void restore(const QString& path, const QByteArray& text) {
    // The owner-only preparation comes first, so the restored text, which may hold a connection
    // with its password, never lands in a file others can read.
    try {
        OwnerOnlyFile::prepare(path, Source);
    } catch (const ComError&) {
        return; // the install's own failure is the one to report
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(text);
    }
}

// Every key goes into section Schedule. A failed write throws, naming the file, so install's catch
// rolls back.
void writeSchedule(const QString& key, const QString& value, const QString& path) {
    if (!CommonFuncs::WriteIni(value, key, ScheduleSection, path)) {
        throw ComError(ErrorNumber::Application, u"无法写入设置文件: %1"_s.arg(path), Source);
    }
}

} // namespace

ScheduledBackup::ScheduledBackup(QString appPath, Connection::Backend backend, QString location,
                                 DailyTimer& timer)
    : m_appPath(std::move(appPath)), m_backend(backend), m_location(std::move(location)), m_timer(timer) {}

// One task per database: the name follows from where the database is. Of an ODBC string only
// the attributes that are no secret count: the name stands in file names and on the timer's
// command line, where a hash of the password would let anyone test guesses of it.
QString ScheduledBackup::taskName() const {
    return nameOf(m_backend == Connection::Backend::SqlServer ? withoutSecrets(m_location) : m_location);
}

// Takes the first 12 hex characters of the SHA-1 of the location. The result, "qensys-backup-"
// plus those 12 characters, uses only letters, digits and hyphens, which is exactly what
// scheduledDatabase accepts.
QString ScheduledBackup::nameOf(const QString& location) {
    const QByteArray key = QCryptographicHash::hash(location.toUtf8(), QCryptographicHash::Sha1).toHex();
    return u"qensys-backup-"_s + QString::fromLatin1(key.left(12));
}

// Removes each PWD or PASSWORD attribute, case-insensitively, together with the ';' before it. A
// braced value may hold ';' and "}}". For example, "Driver=X;UID=sa;PWD={a;b}" becomes
// "Driver=X;UID=sa", and "PWD=x;Server=s" becomes ";Server=s".
QString ScheduledBackup::withoutSecrets(const QString& odbc) {
    static const QRegularExpression secret(u"(^|;)\\s*(PWD|PASSWORD)\\s*=\\s*(\\{([^}]|\\}\\})*\\}|[^;]*)"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    return QString(odbc).remove(secret);
}

// A schedule installed before the name left the password out is still found and replaced.
QString ScheduledBackup::legacyTaskName() const {
    // For an Embedded database the location holds no secret, so this equals taskName().
    return nameOf(m_location);
}

QString ScheduledBackup::settingsPath() const {
    return pathOf(taskName());
}

// m_appPath must end with a separator; the result is "<appPath><task>.ini".
QString ScheduledBackup::pathOf(const QString& task) const {
    return m_appPath + task + u".ini"_s;
}

QString ScheduledBackup::logPath() const {
    return m_appPath + u"ScheduledBackup.log"_s;
}

// Prefers the current name. Otherwise it returns the legacy path whether or not that exists, so
// callers still check existence.
QString ScheduledBackup::installedPath() const {
    return QFileInfo::exists(settingsPath()) ? settingsPath() : pathOf(legacyTaskName());
}

// Order: the installed file's retention, then Setting.ini's section, then the default Keep alone.
BackupRetention ScheduledBackup::retention() const {
    if (const std::optional<BackupRetention> installed = BackupRetention::read(installedPath())) {
        return *installed;
    }
    return BackupRetention::read(m_appPath + u"Setting.ini"_s)
        .value_or(BackupRetention::keepOnly(BackupRetention().keep));
}

// If Setting.ini has none but a schedule is installed without retention keys, retention() reads
// Setting.ini again, finds nothing and yields keepOnly of the default Keep.
BackupRetention ScheduledBackup::retentionToInstall() const {
    if (const std::optional<BackupRetention> set = BackupRetention::read(m_appPath + u"Setting.ini"_s)) {
        return *set;
    }
    return QFileInfo::exists(installedPath()) ? retention() : BackupRetention();
}

// Beside the component's own file, not beside whatever program loaded it: a host of its own
// lives elsewhere, while the package puts the command line next to the component.
QString ScheduledBackup::program() {
    return programOverride().isEmpty() ? GetAppPath() + u"qensys"_s : programOverride();
}

// Setting an empty path restores the default from program().
void ScheduledBackup::setProgram(const QString& path) {
    programOverride() = path;
}

// The command carries only the app folder and the task name. The run finds the connection through
// scheduledDatabase, so the password never reaches the command line.
QStringList ScheduledBackup::command(const QString& programPath) const {
    return {programPath, u"--app-dir"_s, m_appPath, u"schedule"_s, u"run"_s, u"--task"_s, taskName()};
}

ScheduledBackup::Database ScheduledBackup::scheduledDatabase(const QString& appPath,
                                                             const QString& taskName) {
    // Letters, digits and hyphens only, so the name cannot carry a separator or ".." out of
    // appPath when it is joined into a path below.
    static const QRegularExpression name(u"^[A-Za-z0-9-]+$"_s);
    if (!name.match(taskName).hasMatch()) {
        throw ComError(ErrorNumber::Application, u"定时备份名称 %1 无效!"_s.arg(taskName), Source);
    }
    const QString path = appPath + taskName + u".ini"_s;
    if (!QFileInfo::exists(path)) {
        throw ComError(ErrorNumber::Application,
                       u"找不到定时备份的设置文件 %1,请重新安装定时备份!"_s.arg(path), Source);
    }
    // Checked before anything is read, since the file holds the connection.
    OwnerOnlyFile::requireOwnerOnly(path, Source);
    const QString backend = CommonFuncs::ReadIni(BackendKey, ScheduleSection, path);
    const QString location = CommonFuncs::ReadIni(ConnectionKey, ScheduleSection, path);
    // The backend must name one of the two kinds exactly, and the connection must be non-empty;
    // anything else asks for a reinstall.
    if ((backend != EmbeddedBackend && backend != SqlServerBackend) || location.isEmpty()) {
        throw ComError(ErrorNumber::Application,
                       u"定时备份的设置文件 %1 中没有数据库连接,请重新安装定时备份!"_s.arg(path), Source);
    }
    return {backend == SqlServerBackend ? Connection::Backend::SqlServer : Connection::Backend::Embedded,
            location};
}

// Every check that can refuse runs before any file is touched. A refusal therefore leaves the
// earlier schedule file and timer entry as they were.
void ScheduledBackup::install(const BackupSettings& settings, const QDate& installedOn,
                              const QString& programPath) {
    if (m_location.isEmpty()) {
        throw ComError(ErrorNumber::Application, u"无法确定数据库的位置,不能安装定时备份。"_s, Source);
    }
    if (m_location.contains(u'\n') || m_location.contains(u'\r')) {
        // The connection string is not repeated: it may hold a password.
        throw ComError(ErrorNumber::Application,
                       m_backend == Connection::Backend::SqlServer
                           ? u"ODBC 连接字符串含有换行符,不能安装定时备份!"_s
                           : u"数据库文件的路径 %1 含有换行符,不能安装定时备份!"_s.arg(m_location),
                       Source);
    }
    // An empty reason means the timer will start the task.
    if (const QString inactive = m_timer.inactiveReason(); !inactive.isEmpty()) {
        throw ComError(ErrorNumber::Application, inactive, Source);
    }
    if (!QFileInfo(programPath).isExecutable()) {
        throw ComError(ErrorNumber::Application, u"找不到命令行程序 %1,不能安装定时备份。"_s.arg(programPath),
                       Source);
    }
    const QString copyTo = CopyDestination::setting(m_appPath + u"Setting.ini"_s);
    CopyDestination::parseList(copyTo); // a destination that cannot be one is refused here, not at night
    const QString path = settingsPath();
    const BackupRetention retention = retentionToInstall();
    // Read before the removal below, so the catch can put the earlier schedule back.
    const std::optional<QByteArray> before = readFile(path);
    try {
        // Removed so that no key of an earlier schedule survives into the new file, since WriteIni
        // only sets the keys it is given.
        QFile::remove(path);
        // Owner-only before the connection goes in; every later write keeps the mode.
        OwnerOnlyFile::prepare(path, Source);
        if (!settings.save(path)) {
            throw ComError(ErrorNumber::Application, u"无法写入设置文件: %1"_s.arg(path), Source);
        }
        writeSchedule(u"InstalledOn"_s, installedOn.toString(u"yyyy-MM-dd"_s), path);
        writeSchedule(BackendKey,
                      m_backend == Connection::Backend::SqlServer ? SqlServerBackend : EmbeddedBackend, path);
        writeSchedule(ConnectionKey, m_location, path);
        // The copy list is stored as Setting.ini gives it, so later edits there do not change this
        // schedule's destinations.
        if (!retention.write(path) || !CommonFuncs::WriteIni(copyTo, CopyKey, CopySection, path)) {
            throw ComError(ErrorNumber::Application, u"无法写入设置文件: %1"_s.arg(path), Source);
        }
        // The timer entry goes in only after the file is complete, so the task never starts
        // against a half-written schedule.
        m_timer.install({taskName(), settings.StartTime, command(programPath),
                         u"qensys scheduled backup %1"_s.arg(taskName())});
        // The legacy entry and file go only once the new task is in. For an Embedded database both
        // names are the same and nothing is removed.
        if (legacyTaskName() != taskName()) {
            m_timer.remove(legacyTaskName());
            QFile::remove(pathOf(legacyTaskName()));
        }
    } catch (...) {
        QFile::remove(path);
        if (before) {
            restore(path, *before);
        }
        throw;
    }
}

// Both names are cleared on every call. The result is true when either name had a schedule file or
// a timer entry.
bool ScheduledBackup::remove() {
    bool present = false;
    for (const QString& task : QStringList{taskName(), legacyTaskName()}) {
        // When the file exists the timer is not asked, and present stays true once set.
        present = QFileInfo::exists(pathOf(task)) || m_timer.find(task).has_value() || present;
        m_timer.remove(task);
        QFile::remove(pathOf(task));
    }
    return present;
}

std::optional<ScheduledBackup::Installed> ScheduledBackup::installed() const {
    const QString path = installedPath();
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    // The timer entry is looked up by the file's base name, so a legacy schedule is paired with
    // its legacy entry. The settings start from defaults, and load then reads the file into them.
    Installed result{BackupSettings::defaults(QDateTime::currentDateTime()),
                     {},
                     m_timer.find(QFileInfo(path).completeBaseName())};
    if (!result.settings.load(path)) {
        throw ComError(ErrorNumber::Application, u"定时备份的设置无法识别: %1"_s.arg(path), Source);
    }
    // A schedule with a missing or unreadable install date throws rather than running on a guessed
    // date.
    result.installedOn =
        BackupSettings::parseDate(CommonFuncs::ReadIni(u"InstalledOn"_s, ScheduleSection, path).trimmed());
    if (!result.installedOn.isValid()) {
        throw ComError(ErrorNumber::Application, u"定时备份的安装日期无法识别: %1"_s.arg(path), Source);
    }
    return result;
}

QString ScheduledBackup::status(const QDateTime& now) const {
    const std::optional<Installed> schedule = installed();
    if (!schedule) {
        return m_backend == Connection::Backend::SqlServer
                   ? u"本机没有此数据库的定时器;SQL Server 代理的作业请在服务器上查看。"_s
                   : u"此数据库没有安装定时备份。"_s;
    }
    // The file is there but the timer has lost its entry.
    if (!schedule->entry) {
        return u"已安装的定时备份在 %1 中找不到,不会执行,请重新安装。"_s.arg(m_timer.kind());
    }
    const BackupSchedule plan(schedule->settings, schedule->installedOn);
    const QList<QDateTime> runs = plan.nextRuns(now, 1);
    const QString next = runs.isEmpty() ? u"之后没有执行时间。"_s
                                        : u"下次执行: "_s + runs.first().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    // The timer's inactive reason is added even when a schedule is installed, since the task would
    // not run while it holds.
    QStringList lines{u"已安装的定时备份(%1): %2"_s.arg(m_timer.kind(), plan.summary()),
                      u"备份文件: %1  %2"_s.arg(schedule->settings.BackupFile.trimmed(), next)};
    QStringList copies;
    for (const CopyDestination& destination : destinations()) {
        copies.append(destination.text);
    }
    if (!copies.isEmpty()) {
        lines.append(u"异地备份: "_s + copies.join(u"; "_s));
    }
    if (const QString inactive = m_timer.inactiveReason(); !inactive.isEmpty()) {
        lines.append(inactive);
    }
    return lines.join(u'\n');
}

// Read from Setting.ini at each call, not from the schedule file. "" or "-1" gives 7, "0" gives 0,
// which turns drills off in run, and "14" gives 14.
int ScheduledBackup::drillDays() const {
    bool ok = false;
    const int days = CommonFuncs::ReadIni(u"DrillDays"_s, u"ScheduledBackup"_s, m_appPath + u"Setting.ini"_s)
                         .trimmed()
                         .toInt(&ok);
    return ok && days >= 0 ? days : DefaultDrillDays;
}

// Only folder destinations are looked at. A copy counts when it is a regular file, not a symlink,
// and not the backup itself, which it would be if a destination folder were the backup's own
// folder.
QStringList ScheduledBackup::folderCopiesOf(const QString& backup) const {
    QStringList copies;
    for (const CopyDestination& destination : destinations()) {
        if (destination.kind != CopyDestination::Kind::Folder) {
            continue;
        }
        const QString copy = FolderCopyTarget(destination.folder, backup, {}).place(backup);
        const QFileInfo info(copy);
        if (info.isFile() && !info.isSymLink() &&
            info.absoluteFilePath() != QFileInfo(backup).absoluteFilePath()) {
            copies.append(copy);
        }
    }
    return copies;
}

BackupDrill::Outcome ScheduledBackup::lastDrill() const {
    // With no drill in the journal, the default Outcome is returned; run treats its invalid when
    // as "never drilled".
    const std::optional<ProtectionJournal::Outcome> last = ProtectionJournal(*this).read().drills.last;
    return last ? BackupDrill::Outcome{last->when, last->ok, last->file, last->reason}
                : BackupDrill::Outcome{};
}

BackupDrill::Outcome ScheduledBackup::drillAll(const QString& backup, const Drill& drill,
                                               bool withCopies) const {
    QDateTime started;
    QStringList failures;
    // The backup comes first, then its folder copies.
    for (const QString& file : QStringList{backup} + (withCopies ? folderCopiesOf(backup) : QStringList())) {
        // The backup is drilled with an empty original. Each copy is drilled with the backup's
        // path as its original.
        const BackupDrill::Outcome outcome = drill(file, file == backup ? QString() : backup);
        log(outcome.when, file, u"-"_s,
            outcome.ok ? u"恢复演练成功"_s : u"恢复演练失败: "_s + outcome.reason);
        if (!outcome.ok) {
            // The backup's reason stays plain; a copy's reason is prefixed with its path, e.g.
            // "/mnt/x/b.bak: r".
            failures.append(file == backup ? outcome.reason : file + u": "_s + outcome.reason);
        }
        // The journal entry takes the time of the first drill, which is the backup's.
        if (!started.isValid()) {
            started = outcome.when;
        }
    }
    BackupDrill::Outcome all{started, failures.isEmpty(), backup, failures.join(u"; "_s)};
    ProtectionJournal(*this).recordDrill({all.when, all.ok, all.file, all.reason});
    return all;
}

QList<CopyDestination> ScheduledBackup::destinations() const {
    return CopyDestination::parseList(CommonFuncs::ReadIni(CopyKey, CopySection, settingsPath()));
}

// A day the schedule skips returns NotToday with no log line and no journal entry.
ScheduledBackup::RunResult ScheduledBackup::run(const QDateTime& now, const BackUp& backUp,
                                                const CopyTarget::Check& check, const Drill& drill) const {
    const std::optional<Installed> schedule = installed();
    if (!schedule) {
        throw ComError(ErrorNumber::Application, u"此数据库没有安装定时备份。"_s, Source);
    }
    if (!BackupSchedule(schedule->settings, schedule->installedOn).runsOn(now.date())) {
        return RunResult::NotToday;
    }
    const BackupRotation rotation(schedule->settings.BackupFile.trimmed());
    // A name no existing file has, so a run never writes over an earlier backup.
    const QString file = rotation.freeFileFor(now);
    ProtectionJournal journal(*this);
    try {
        backUp(file);
    } catch (...) {
        // Recorded and logged before the rethrow, so a failed run still appears in the journal.
        // Rotation and copies do not run after it.
        const QString reason = pendingError().descriptionWithWords();
        journal.recordRun({now, false, file, reason});
        log(now, file, u"-"_s, u"失败: "_s + reason);
        throw;
    }
    journal.recordRun({now, true, file, {}});
    const QFileInfo written(file);
    log(now, file, written.exists() ? QString::number(written.size()) : u"-"_s, u"成功"_s);
    // Rotation runs only after a backup that succeeded, so the newest backup is never one that
    // failed.
    rotation.rotate(retention(), file, now);
    // A copy that failed is retried at the next run; the drill still proves today's backup.
    QStringList failures;
    try {
        copy(now, schedule->settings.BackupFile.trimmed(), file, check);
    } catch (const ComError& error) {
        failures.append(error.description());
    }
    const QDateTime last = lastDrill().when;
    // A last drill in the future is one of a clock that was wrong: it proves nothing now.
    if (drill && drillDays() > 0 && (!last.isValid() || last > now || last.daysTo(now) >= drillDays())) {
        if (const BackupDrill::Outcome drilled = drillAll(file, drill, true); !drilled.ok) {
            failures.append(u"备份成功,但恢复演练失败: "_s + drilled.reason);
        }
    }
    if (!failures.isEmpty()) {
        // The backup is already written, logged and journaled; the throw only reports the copy and
        // drill failures, one per line.
        throw ComError(ErrorNumber::Application, failures.join(u'\n'), Source);
    }
    return RunResult::Done;
}

void ScheduledBackup::copy(const QDateTime& now, const QString& configuredFile, const QString& written,
                           const CopyTarget::Check& check) const {
    QStringList files;
    // The other kept backups go first and the one just written last, so a destination that lacks
    // older files gets them too.
    for (const BackupRetention::DatedFile& kept : BackupRotation(configuredFile).othersOf(written)) {
        files.append(kept.file);
    }
    files.append(written);
    // Each task keeps its own "<task>.copies.json" beside the schedule file.
    const BackupCopies copies(destinations(), configuredFile, m_appPath + taskName() + u".copies.json"_s,
                              check);
    ProtectionJournal journal(*this);
    QStringList failures;
    // Every destination is tried before anything throws, and each one's outcome is journaled,
    // failed or not.
    for (const BackupCopies::Outcome& outcome : copies.copy(files, retention(), now)) {
        // copied and places run in step: the file copied at index i went to places[i].
        for (qsizetype i = 0; i < outcome.copied.size(); ++i) {
            log(now, outcome.places.at(i), QString::number(QFileInfo(outcome.copied.at(i)).size()),
                u"已复制到 "_s + outcome.destination);
        }
        journal.recordCopy(outcome.destination,
                           {now, outcome.ok, QFileInfo(outcome.place).fileName(), outcome.reason});
        if (!outcome.ok) {
            log(now, outcome.place, u"-"_s, u"复制到 %1 失败: %2"_s.arg(outcome.destination, outcome.reason));
            failures.append(u"%1(%2)"_s.arg(outcome.destination, outcome.reason));
        }
    }
    if (!failures.isEmpty()) {
        throw ComError(ErrorNumber::Application,
                       u"备份成功,但复制到以下位置失败,下次执行时重试:"_s + failures.join(u';'), Source);
    }
}

void ScheduledBackup::log(const QDateTime& when, const QString& file, const QString& size,
                          const QString& result) const {
    // Opened for each line in append mode, so every run adds to the same log.
    QFile logFile(logPath());
    if (!logFile.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw ComError(ErrorNumber::Application, u"无法写入日志 %1"_s.arg(logPath()), Source);
    }
    QString line = u"%1\t%2\t%3\t%4"_s.arg(when.toString(u"yyyy-MM-dd HH:mm:ss"_s), file, size, result);
    // Failure reasons may span lines, joined by "\n" in run. Flattening them keeps one record per
    // line: time, file, size, result.
    line.replace(u'\n', u' ');
    logFile.write((line + u'\n').toUtf8());
}

} // namespace qensys
