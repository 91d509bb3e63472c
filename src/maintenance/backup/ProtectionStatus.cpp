/*
 * Turns ProtectionFacts into one ProtectionStatus. evaluate weighs the verified backups, the
 * journal's runs, copies and drills and the installed schedule against Thresholds. Each problem
 * goes through add, which keeps findings ordered by severity and raises the overall level to the
 * most serious one. Times more than a clock slack after now are set aside and reported once as a
 * warning. When no finding is recorded, sentence shows the summary of the last verified backup and
 * the next run. of loads the facts and Setting.ini's thresholds from the application folder and
 * evaluates them.
 */
#include "maintenance/backup/ProtectionStatus.h"

#include "maintenance/schedule/BackupSchedule.h"
#include "platform/os/OsServices.h"
#include "platform/services/CommonFuncs.h"

#include <QJsonArray>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Section = u"ProtectionStatus"_s;
const QString TimeFormat = u"yyyy-MM-dd HH:mm:ss"_s;
// Clocks of two machines (a share's server, this one) differ by this much without being wrong.
constexpr qint64 ClockSlackSeconds = 300;
// A run starts at its planned minute; the timer may start it a little early or late.
constexpr qint64 RunSlackSeconds = 60;
// Every level in enum order; levelOf walks this list to match a name.
constexpr std::array<ProtectionStatus::Level, 4> Levels{
    ProtectionStatus::Level::Normal, ProtectionStatus::Level::Warning, ProtectionStatus::Level::Critical,
    ProtectionStatus::Level::Unknown};

// How serious a level is: what cannot be told ranks above all being well, below any known fault.
int rank(ProtectionStatus::Level level) {
    // Indexed by enum value: Normal 0, Warning 2, Critical 3, Unknown 1. at() throws for a value
    // outside the four.
    constexpr std::array<int, 4> ranks{0, 2, 3, 1};
    return ranks.at(static_cast<std::size_t>(level));
}

QString timeText(const QDateTime& moment) {
    return moment.toString(TimeFormat);
}

// Age in whole minutes, floored at zero for a moment after now. Under an hour it is shown in
// minutes, under two days in hours, otherwise in days, each truncated: 90 minutes shows as 1 hour,
// 47 hours stays in hours, and 49 hours shows as 2 days.
QString ageText(const QDateTime& from, const QDateTime& now) {
    constexpr qint64 Hour = 60;
    constexpr qint64 Day = 24 * Hour;
    const qint64 minutes = std::max<qint64>(from.secsTo(now) / 60, 0);
    if (minutes < Hour) {
        return u"%1 分钟前"_s.arg(minutes);
    }
    if (minutes < 2 * Day) {
        return u"%1 小时前"_s.arg(minutes / Hour);
    }
    return u"%1 天前"_s.arg(minutes / Day);
}

// Null when there is no outcome; otherwise when, ok and file, with reason added only for a
// failure.
QJsonValue json(const std::optional<ProtectionJournal::Outcome>& outcome) {
    if (!outcome) {
        return QJsonValue::Null;
    }
    QJsonObject object{
        {u"when"_s, timeText(outcome->when)}, {u"ok"_s, outcome->ok}, {u"file"_s, outcome->file}};
    if (!outcome->ok) {
        object.insert(u"reason"_s, outcome->reason);
    }
    return object;
}

// The planned runs of plan after from and at or before moment, newest first, at most count.
QList<QDateTime> plannedRuns(const BackupSchedule& plan, const QDateTime& from, const QDateTime& moment,
                             int count) {
    QList<QDateTime> runs;
    // No day before both the plan's effective start and from's day is looked at; the walk starts
    // at the earlier of moment's day and the plan's last day and goes backwards.
    const QDate first = std::max(plan.effectiveStart(), from.date());
    for (QDate day = std::min(moment.date(), plan.lastDay());
         day.isValid() && day >= first && runs.size() < count; day = day.addDays(-1)) {
        const QDateTime run(day, plan.startTime());
        // A run earlier on from's day than from, or later on moment's day than moment, is left
        // out, as is any day the plan does not run.
        if (run <= moment && run >= from && plan.runsOn(day)) {
            runs.append(run);
        }
    }
    return runs;
}

// Unknown is never matched from text, so a threshold cannot be set to it; trimmed text matching no
// other name returns fallback.
ProtectionStatus::Level levelOf(const QString& text, ProtectionStatus::Level fallback) {
    for (const ProtectionStatus::Level level : Levels) {
        if (level != ProtectionStatus::Level::Unknown &&
            text.trimmed() == ProtectionStatus::levelName(level)) {
            return level;
        }
    }
    return fallback;
}

} // namespace

// Indexed by enum value, in the order Normal, Warning, Critical, Unknown.
QString ProtectionStatus::levelName(Level level) {
    constexpr std::array<const char16_t*, 4> names{u"正常", u"警告", u"严重", u"未知"};
    return QString::fromUtf16(names.at(static_cast<std::size_t>(level)));
}

ProtectionStatus::Thresholds ProtectionStatus::Thresholds::load(const QString& iniPath) {
    const auto read = [&](const QString& key) { return CommonFuncs::ReadIni(key, Section, iniPath); };
    // A count must parse as an integer of at least 1; zero, a negative number or text keeps the
    // default, so StaleIntervals=0 leaves 2.
    const auto count = [&](const QString& key, int fallback) {
        bool ok = false;
        const int value = read(key).trimmed().toInt(&ok);
        return ok && value >= 1 ? value : fallback;
    };
    Thresholds thresholds;
    thresholds.runMissed = levelOf(read(u"RunMissed"_s), thresholds.runMissed);
    thresholds.runFailed = levelOf(read(u"RunFailed"_s), thresholds.runFailed);
    thresholds.copyFailed = levelOf(read(u"CopyFailed"_s), thresholds.copyFailed);
    thresholds.drillFailed = levelOf(read(u"DrillFailed"_s), thresholds.drillFailed);
    thresholds.staleIntervals = count(u"StaleIntervals"_s, thresholds.staleIntervals);
    thresholds.lateMinutes = count(u"LateMinutes"_s, thresholds.lateMinutes);
    return thresholds;
}

void ProtectionStatus::add(Level level, const QString& reason) {
    if (level == Level::Normal) {
        return; // a finding the thresholds let pass
    }
    // The most serious first, in the order found within a level.
    const auto at = std::find_if(m_findings.begin(), m_findings.end(),
                                 [&](const Finding& finding) { return rank(finding.level) < rank(level); });
    m_findings.insert(at, {level, reason});
    // The overall level only rises by rank, so an Unknown never replaces a Warning or a Critical.
    if (rank(level) > rank(m_level)) {
        m_level = level;
    }
}

ProtectionStatus ProtectionStatus::unknown(const QString& reason) {
    ProtectionStatus status;
    status.add(Level::Unknown, reason);
    return status;
}

ProtectionStatus ProtectionStatus::of(const QString& appPath, Connection::Backend backend,
                                      const QString& location, const DatabaseIdentity& database,
                                      const QDateTime& now) {
    return evaluate(ProtectionFacts::gather(appPath, backend, location, database, OsServices::dailyTimer()),
                    Thresholds::load(appPath + u"Setting.ini"_s), now);
}

ProtectionStatus ProtectionStatus::evaluate(const ProtectionFacts& facts, const Thresholds& thresholds,
                                            const QDateTime& now) {
    ProtectionStatus status;
    // What is dated after now happened while the clock was wrong, or the clock is wrong now:
    // either way its age is not known, and it proves nothing about the runs since.
    QString future;
    // Up to ClockSlackSeconds ahead is tolerated: a time 299 s after now passes, one 301 s after
    // is rejected. Only the first rejection is worded; later ones just return false.
    const auto trusted = [&](const QDateTime& when, const QString& what) {
        if (when.secsTo(now) >= -ClockSlackSeconds) {
            return true;
        }
        if (future.isEmpty()) {
            future = u"%1的时间 %2 晚于现在(%3),系统时钟可能有误"_s.arg(what, timeText(when), timeText(now));
        }
        return false;
    };

    std::optional<BackupRecord> newest;
    // The newest trusted verified backup; future-dated records are skipped rather than counted.
    for (const BackupRecord& record : facts.verified) {
        if (trusted(record.when, u"备份 "_s + record.file + u" "_s) &&
            (!newest || record.when > newest->when)) {
            newest = record;
        }
    }
    for (const QString& gone : facts.goneBackups) {
        status.add(Level::Warning, u"已校验的备份 %1 已不存在"_s.arg(gone));
    }
    // A failed verification warns only when it is newer than the newest trusted verified backup,
    // so a later good backup hides it.
    if (const auto& failed = facts.failedVerification;
        failed && trusted(failed->when, u"上次备份"_s) && (!newest || failed->when > newest->when)) {
        status.add(Level::Warning,
                   u"上次备份(%1)未通过校验: %2"_s.arg(timeText(failed->when), failed->reason));
    }
    if (newest) {
        status.m_details.insert(u"lastVerifiedBackup"_s,
                                QJsonObject{{u"when"_s, timeText(newest->when)},
                                            {u"file"_s, newest->file},
                                            {u"ageSeconds"_s, newest->when.secsTo(now)}});
        status.m_summary =
            u"上次已校验的备份: %1(%2)"_s.arg(timeText(newest->when), ageText(newest->when, now));
    } else if (facts.verified.isEmpty()) {
        status.add(Level::Critical, u"没有已校验的备份"_s);
    }

    const ProtectionJournal::State& journal = facts.journal;
    if (!journal.problem.isEmpty()) {
        status.add(Level::Unknown, journal.problem);
    }
    // A future-dated run is treated as no run, so the latest due run can then count as missed.
    std::optional<ProtectionJournal::Outcome> lastRun = journal.runs.last;
    if (lastRun && !trusted(lastRun->when, u"上次定时备份"_s)) {
        lastRun.reset();
    }
    status.m_details.insert(u"lastRun"_s, json(lastRun));
    // The trusted last good run is used only to judge the copies below.
    std::optional<ProtectionJournal::Outcome> lastGoodRun = journal.runs.lastGood;
    if (lastGoodRun && !trusted(lastGoodRun->when, u"上次成功的定时备份"_s)) {
        lastGoodRun.reset();
    }
    if (!facts.scheduleProblem.isEmpty()) {
        status.add(Level::Unknown, facts.scheduleProblem);
    } else if (!facts.schedule) {
        status.add(facts.backend == Connection::Backend::SqlServer ? Level::Unknown : Level::Warning,
                   facts.backend == Connection::Backend::SqlServer
                       ? u"本机没有此数据库的定时器,SQL Server 代理的作业请在服务器上查看"_s
                       : u"此数据库没有安装定时备份"_s);
    } else {
        const BackupSchedule plan(facts.schedule->settings, facts.schedule->installedOn);
        if (!facts.schedule->onTimer) {
            status.add(Level::Warning, u"已安装的定时备份在定时器中找不到,不会执行,请重新安装"_s);
        }
        if (!facts.schedule->timerInactive.isEmpty()) {
            status.add(Level::Warning, facts.schedule->timerInactive);
        }
        const QList<QDateTime> due =
            plannedRuns(plan, facts.schedule->installedAt, now.addSecs(-qint64{60} * thresholds.lateMinutes),
                        thresholds.staleIntervals);
        // The newest due run counts as missed when there is no trusted last run, or when the last
        // run began more than RunSlackSeconds before it: for a run due at 02:00, a last run at
        // 01:59:30 passes, but one at 01:58:30 or on the day before does not.
        if (!due.isEmpty() && (!lastRun || lastRun->when.secsTo(due.first()) > RunSlackSeconds)) {
            status.add(thresholds.runMissed, u"计划于 %1 的定时备份没有执行"_s.arg(timeText(due.first())));
        }
        if (lastRun && !lastRun->ok) {
            status.add(thresholds.runFailed,
                       u"上次定时备份(%1)失败: %2"_s.arg(timeText(lastRun->when), lastRun->reason));
        }
        // Staleness is judged only when all staleIntervals runs are due. With 2 daily runs due at
        // 02:00 today and yesterday, a backup older than yesterday's 02:00 is Critical; soon after
        // installation, with fewer runs due, nothing is judged.
        if (newest && due.size() == thresholds.staleIntervals && newest->when < due.last()) {
            status.add(Level::Critical,
                       u"最近已校验的备份(%1)早于最近 %2 次计划的备份"_s.arg(
                           timeText(newest->when), QString::number(thresholds.staleIntervals)));
        }
        // Only the next run is asked for; when none is left, noRunAfter gives the warning and the
        // summary gets no next time.
        const QList<QDateTime> next = plan.nextRuns(now, 1);
        status.m_details.insert(u"nextRun"_s,
                                next.isEmpty() ? QJsonValue::Null : QJsonValue(timeText(next.first())));
        if (next.isEmpty()) {
            status.add(Level::Warning, plan.noRunAfter(now));
        } else {
            status.m_summary += u",下次执行: "_s + timeText(next.first());
        }
    }

    QJsonArray copies;
    for (const QString& destination : facts.destinations) {
        const ProtectionJournal::Track track = journal.copies.value(destination);
        copies.append(QJsonObject{{u"destination"_s, destination},
                                  {u"lastGood"_s, json(track.lastGood)},
                                  {u"lastFailure"_s, json(track.lastFailure)}});
        // A failed last copy is reported for each destination. With no copy record at all, a
        // problem is raised only when a trusted good run happened at or after installedAt, so a
        // schedule that has not yet run raises nothing.
        if (track.last && !track.last->ok) {
            status.add(
                thresholds.copyFailed,
                u"复制到 %1 失败(%2): %3"_s.arg(destination, timeText(track.last->when), track.last->reason));
        } else if (!track.last && lastGoodRun && facts.schedule &&
                   lastGoodRun->when >= facts.schedule->installedAt) {
            // A run went well since the destination was set, yet left no copy there.
            status.add(thresholds.copyFailed,
                       u"定时备份(%1)没有复制到 %2"_s.arg(timeText(lastGoodRun->when), destination));
        }
    }
    status.m_details.insert(u"copies"_s, copies);

    const std::optional<ProtectionJournal::Outcome>& drill = journal.drills.last;
    status.m_details.insert(u"lastDrill"_s, json(drill));
    if (drill && !drill->ok) {
        status.add(thresholds.drillFailed,
                   u"上次恢复演练(%1)失败: %2"_s.arg(timeText(drill->when), drill->reason));
    }
    // The clock warning is added last, so it sorts after the other warnings.
    if (!future.isEmpty()) {
        status.add(Level::Warning, future);
    }
    return status;
}

QStringList ProtectionStatus::reasons() const {
    QStringList texts;
    for (const Finding& finding : m_findings) {
        texts.append(finding.reason);
    }
    return texts;
}

QString ProtectionStatus::sentence() const {
    const QStringList texts = reasons();
    // The reasons are joined by ';' when any finding exists; otherwise the summary follows the
    // level name.
    return levelName(m_level) + u':' + (texts.isEmpty() ? m_summary : texts.join(u';'));
}

QJsonObject ProtectionStatus::toJson() const {
    // The details evaluate gathered are kept, and level, the numeric code (the enum value, 0 to
    // 3), the reasons and the sentence are added.
    QJsonObject object = m_details;
    object.insert(u"level"_s, levelName(m_level));
    object.insert(u"code"_s, static_cast<int>(m_level));
    object.insert(u"reasons"_s, QJsonArray::fromStringList(reasons()));
    object.insert(u"sentence"_s, sentence());
    return object;
}

} // namespace qensys
