/*
 * Reads and writes the backup retention settings, and decides which backups those settings let go.
 * read and write use the four keys of one ini section through CommonFuncs. expired ranks the files
 * newest first and keeps the first keep of them. With generations, it then walks the same ranking
 * and gives each daily, weekly and monthly generation the first file of every new period until
 * that generation's count runs out. Files kept by no rule are returned in input order.
 */
#include "maintenance/schedule/BackupRetention.h"

#include "platform/services/CommonFuncs.h"

#include <QSet>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QString Section = u"ScheduledBackup"_s;
const QString KeepKey = u"Keep"_s;
const QString DailyKey = u"KeepDaily"_s;
const QString WeeklyKey = u"KeepWeekly"_s;
const QString MonthlyKey = u"KeepMonthly"_s;

// " 5 " gives 5. Text that is not a number, or that is below least, gives nullopt, so the caller's
// default stands.
std::optional<int> wholeNumber(const QString& text, int least) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= least ? std::optional<int>(value) : std::nullopt;
}

// Each calendar day has its own number, so two files from the same day fall in the same period.
qint64 dayOf(const QDate& date) {
    return date.toJulianDay();
}

// ISO weeks: the last days of December may belong to week 1 of the next year and the first days
// of January to week 52 or 53 of the one before.
qint64 weekOf(const QDate& date) {
    int year = 0;
    const int week = date.weekNumber(&year);
    // 2026-12-31 and 2027-01-01 both fall in ISO week 53 of 2026, so both give 202653.
    return qint64{year} * 100 + week;
}

qint64 monthOf(const QDate& date) {
    // 2027-01 gives 202701. A month is below 100, so months of different years never collide.
    return qint64{date.year()} * 100 + date.month();
}

} // namespace

BackupRetention BackupRetention::keepOnly(int keep) {
    return {keep, 0, 0, 0};
}

std::optional<BackupRetention> BackupRetention::read(const QString& iniPath) {
    // Values are trimmed, so a key holding only spaces counts as absent.
    const auto text = [&](const QString& key) {
        return CommonFuncs::ReadIni(key, Section, iniPath).trimmed();
    };
    const QString keep = text(KeepKey);
    const std::array<QString, 3> generations{text(DailyKey), text(WeeklyKey), text(MonthlyKey)};
    const bool anyGeneration = std::any_of(generations.begin(), generations.end(),
                                           [](const QString& value) { return !value.isEmpty(); });
    if (keep.isEmpty() && !anyGeneration) {
        return std::nullopt;
    }
    BackupRetention retention;
    // Starts from the defaults, so a Keep of "0" or "x" stays 7.
    retention.keep = wholeNumber(keep, 1).value_or(retention.keep);
    if (!anyGeneration) {
        return keepOnly(retention.keep);
    }
    // Once any generation key is present, a missing or bad one takes its default. A file with only
    // KeepDaily=3 gives 3 days, 4 weeks and 12 months.
    retention.daily = wholeNumber(generations[0], 0).value_or(retention.daily);
    retention.weekly = wholeNumber(generations[1], 0).value_or(retention.weekly);
    retention.monthly = wholeNumber(generations[2], 0).value_or(retention.monthly);
    return retention;
}

bool BackupRetention::write(const QString& iniPath) const {
    return CommonFuncs::WriteIni({{KeepKey, QString::number(keep)},
                                  {DailyKey, QString::number(daily)},
                                  {WeeklyKey, QString::number(weekly)},
                                  {MonthlyKey, QString::number(monthly)}},
                                 Section, iniPath);
}

QString BackupRetention::sentence() const {
    // Generations at 0 are left out, so keepOnly(5) gives only the first clause.
    QString text = u"保留最近 %1 个"_s.arg(keep);
    if (daily > 0) {
        text += u",每天 %1 天"_s.arg(daily);
    }
    if (weekly > 0) {
        text += u",每周 %1 周"_s.arg(weekly);
    }
    if (monthly > 0) {
        text += u",每月 %1 个月"_s.arg(monthly);
    }
    return text;
}

QStringList BackupRetention::expired(const QList<DatedFile>& files, const QDateTime& now,
                                     const QString& newest) const {
    // Newest first: the given newest, then by time, of equal times the later listed.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < files.size(); ++i) {
        order.append(i);
    }
    // Sorts indexes, not files. Equal times are ordered by the larger index first, which makes the
    // later-listed file the newer.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const bool aNewest = !newest.isEmpty() && files.at(a).file == newest;
        const bool bNewest = !newest.isEmpty() && files.at(b).file == newest;
        if (aNewest != bNewest) {
            return aNewest;
        }
        return files.at(a).when != files.at(b).when ? files.at(a).when > files.at(b).when : a > b;
    });

    QSet<qsizetype> kept;
    // A keep below 1 still keeps the single newest file.
    for (qsizetype rank = 0; rank < order.size() && rank < std::max(keep, 1); ++rank) {
        kept.insert(order.at(rank));
    }
    if (keepsGenerations()) {
        struct Generation {
            int count;
            qint64 (*period)(const QDate&);
            std::optional<qint64> last = std::nullopt;
        };
        std::array<Generation, 3> generations{{{daily, dayOf}, {weekly, weekOf}, {monthly, monthOf}}};
        for (const qsizetype index : order) {
            const DatedFile& file = files.at(index);
            // A future-dated file is kept but does not set any generation's last period, so it
            // uses up no count.
            if (file.when > now && file.file != newest) {
                kept.insert(index);
                continue;
            }
            // One file can be taken by several generations at once. With daily 2 and Mon 03:00,
            // Mon 01:00, Sun 03:00 (newest first), daily takes Mon 03:00 and Sun 03:00 and skips
            // Mon 01:00, whose day equals last.
            for (Generation& generation : generations) {
                const qint64 period = generation.period(file.when.date());
                if (generation.count > 0 && generation.last != period) {
                    generation.last = period;
                    --generation.count;
                    kept.insert(index);
                }
            }
        }
    }
    // Collected by the original index, so the list keeps the order the files were given in.
    QStringList result;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!kept.contains(i)) {
            result.append(files.at(i).file);
        }
    }
    return result;
}

} // namespace qensys
