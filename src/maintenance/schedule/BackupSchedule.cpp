/*
 * Works out on this machine when a daily, weekly or monthly backup schedule runs, so it can be
 * described and its runs listed. The constructor normalises the settings and records the first
 * problem it finds in m_problem. firstRunOnOrAfter clamps a day to the start and end dates and
 * hands it to the routine for the kind. nextRuns, runsOn and noRunAfter build on it, and summary
 * and frequencyText turn the schedule into text.
 */
#include "maintenance/schedule/BackupSchedule.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace qensys {

namespace {

const QStringList WeekdayNames{u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                               u"星期五"_s, u"星期六"_s, u"星期日"_s};
const QStringList OccurrenceNames{u"第一个"_s, u"第二个"_s, u"第三个"_s, u"第四个"_s, u"最后一个"_s};
constexpr int DaysInWeek = 7;
constexpr int MonthsInYear = 12;

// A box's text as a whole number from lowest up; nullopt when it is not one.
std::optional<int> wholeNumber(const QString& text, int lowest, int highest) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

QString dateText(const QDate& date) {
    return date.toString(u"yyyy-MM-dd"_s);
}

int monthIndex(const QDate& date) {
    // Counts months without a break across years: 2027-01 gives 2027*12 + 0 = 24324, so a
    // difference of two indexes is a distance in months.
    return date.year() * MonthsInYear + date.month() - 1;
}

} // namespace

BackupSchedule::BackupSchedule(const BackupSettings& settings, const QDate& installedOn)
    : m_kind(settings.BackupType), m_weekDays(settings.WeekDays), m_monthMode(settings.MonthMode),
      m_occurrence(std::clamp(settings.WeekSN, 0, 4)), m_weekday(std::clamp(settings.Week, 0, 6)),
      m_time(settings.StartTime.isValid() ? settings.StartTime : QTime(0, 0)), m_start(settings.StartDate),
      m_end(settings.EndDateEnabled ? settings.EndDate : BackupSettings::lastDate()) {
    // A non-daily start moves up to the install date. A daily start is left as it is, so the
    // every-n-days steps still count from the configured date.
    if (m_kind != BackupSettings::Daily && installedOn > m_start) {
        m_start = installedOn;
    }
    const auto interval = [this](const QString& text, const QString& unit) {
        // A bad interval leaves the step at 1, so the later division by m_every is never by zero.
        // The checks after this one test m_problem.isEmpty(), so the first problem found is the
        // one kept.
        const std::optional<int> every = wholeNumber(text, 1, std::numeric_limits<int>::max());
        if (!every) {
            m_problem = u"间隔%1数“%2”不是大于等于 1 的整数,此计划不会执行。"_s.arg(unit, text);
        }
        return every.value_or(1);
    };
    switch (m_kind) {
    case BackupSettings::Weekly:
        m_every = interval(settings.WeeklyEvery, u"周"_s);
        if (m_problem.isEmpty() && std::ranges::none_of(m_weekDays, [](bool ticked) { return ticked; })) {
            m_problem = u"没有选择星期几,此计划不会执行。"_s;
        }
        break;
    case BackupSettings::Monthly:
        if (m_monthMode == 1) {
            m_every = interval(settings.Months2, u"月"_s);
        } else {
            m_every = interval(settings.Months1, u"月"_s);
            const std::optional<int> day = wholeNumber(settings.DaySN, 1, 31);
            if (m_problem.isEmpty() && !day) {
                m_problem = u"每月的第“%1”天不是 1 到 31 的整数,此计划不会执行。"_s.arg(settings.DaySN);
            }
            m_dayOfMonth = day.value_or(1);
        }
        break;
    default:
        // Any kind other than Weekly or Monthly is stored and treated as Daily.
        m_kind = BackupSettings::Daily;
        m_every = interval(settings.DailyEvery, u"天"_s);
        break;
    }
    if (m_problem.isEmpty() && m_end < m_start) {
        m_problem = u"结束日期 %1 早于开始日期 %2,此计划不会执行。"_s.arg(dateText(m_end), dateText(m_start));
    }
}

QString BackupSchedule::frequencyText() const {
    const QString time = m_time.toString(u"HH:mm:ss"_s);
    switch (m_kind) {
    case BackupSettings::Weekly: {
        QStringList days;
        for (int day = 0; day < DaysInWeek; ++day) {
            if (m_weekDays.at(day)) {
                days.append(WeekdayNames.at(day));
            }
        }
        const QString every = m_every == 1 ? u"每周"_s : u"每 %1 周"_s.arg(m_every);
        return u"%1的%2 %3"_s.arg(every, days.join(u"、"_s), time);
    }
    case BackupSettings::Monthly: {
        const QString every = m_every == 1 ? u"每月"_s : u"每 %1 个月"_s.arg(m_every);
        // m_occurrence and m_weekday were clamped in the constructor, so these .at calls stay
        // inside the tables.
        const QString day = m_monthMode == 1 ? OccurrenceNames.at(m_occurrence) + WeekdayNames.at(m_weekday)
                                             : u"第 %1 天"_s.arg(m_dayOfMonth);
        return u"%1的%2 %3"_s.arg(every, day, time);
    }
    default:
        return (m_every == 1 ? u"每天"_s : u"每 %1 天"_s.arg(m_every)) + u" "_s + time;
    }
}

QString BackupSchedule::summary() const {
    if (!valid()) {
        return m_problem;
    }
    const QString until =
        m_end == BackupSettings::lastDate() ? u"无结束日期"_s : u"至 %1 止"_s.arg(dateText(m_end));
    return u"%1 执行备份,自 %2 起,%3。"_s.arg(frequencyText(), dateText(m_start), until);
}

QList<QDateTime> BackupSchedule::nextRuns(const QDateTime& after, int count) const {
    QList<QDateTime> runs;
    QDate from = after.date();
    // Each day found moves from one day past it. A run on after's own day at or before after's
    // time is skipped. For example, with after at 2027-01-21 03:00 and a daily run at 02:30, the
    // first run listed is 01-22 02:30.
    while (runs.size() < count) {
        const std::optional<QDate> day = firstRunOnOrAfter(from);
        if (!day) {
            break;
        }
        const QDateTime run(*day, m_time);
        if (run > after) {
            runs.append(run);
        }
        from = day->addDays(1);
    }
    return runs;
}

QString BackupSchedule::noRunAfter(const QDateTime& moment) const {
    if (!valid()) {
        return m_problem;
    }
    if (!nextRuns(moment, 1).isEmpty()) {
        return {};
    }
    // No run is left, either because the end date is already past or because no run day falls
    // before it.
    return m_end < moment.date() ? u"此计划的结束日期 %1 已过,不会再执行。"_s.arg(dateText(m_end))
                                 : u"此计划在结束日期 %1 之前不会再执行。"_s.arg(dateText(m_end));
}

bool BackupSchedule::runsOn(const QDate& day) const {
    // True only when the day is itself a run day, not merely followed by one.
    return firstRunOnOrAfter(day) == day;
}

std::optional<QDate> BackupSchedule::firstRunOnOrAfter(const QDate& day) const {
    if (!valid() || !day.isValid()) {
        return std::nullopt;
    }
    // The caller may pass a day before the start, so the routines for each kind always get a day
    // on or after m_start.
    const QDate from = std::max(day, m_start);
    if (from > m_end) {
        return std::nullopt;
    }
    std::optional<QDate> run;
    switch (m_kind) {
    case BackupSettings::Weekly:
        run = weeklyOnOrAfter(from);
        break;
    case BackupSettings::Monthly:
        run = monthlyOnOrAfter(from);
        break;
    default:
        run = dailyOnOrAfter(from);
        break;
    }
    // The routines for each kind can find a day past the end, and that day does not count.
    if (run && *run > m_end) {
        return std::nullopt;
    }
    return run;
}

std::optional<QDate> BackupSchedule::dailyOnOrAfter(const QDate& day) const {
    // Rounds up to a whole number of steps: with a start of 01-01, every 3 and a day of 01-05,
    // passed is 4 and steps is (4+2)/3 = 2, which gives 01-07.
    const qint64 passed = m_start.daysTo(day);
    const qint64 steps = (passed + m_every - 1) / m_every;
    return m_start.addDays(steps * m_every);
}

std::optional<QDate> BackupSchedule::weeklyOnOrAfter(const QDate& day) const {
    // Blocks of seven days from the start date; only every n-th block runs.
    qint64 block = m_start.daysTo(day) / DaysInWeek;
    // Rounds the block up to the next running one: with every 2, day 10 falls in block 1, which
    // moves to block 2, 14 days after the start.
    block = (block + m_every - 1) / m_every * m_every;
    // The isValid test stops the loop if adding days runs past the range QDate can hold.
    for (QDate blockStart = m_start.addDays(block * DaysInWeek); blockStart.isValid() && blockStart <= m_end;
         blockStart = blockStart.addDays(qint64{m_every} * DaysInWeek)) {
        for (int offset = 0; offset < DaysInWeek; ++offset) {
            const QDate candidate = blockStart.addDays(offset);
            if (candidate >= day && m_weekDays.at(candidate.dayOfWeek() - 1)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

QDate BackupSchedule::dayInMonth(int year, int month) const {
    if (m_monthMode != 1) {
        return {year, month, m_dayOfMonth}; // invalid where the month has no such day
    }
    // m_weekday counts Monday as 0, while QDate::dayOfWeek counts Monday as 1.
    const int weekday = m_weekday + 1;
    if (m_occurrence == 4) {
        const QDate last(year, month, QDate(year, month, 1).daysInMonth());
        // Steps back from the month's last day: Jan 31 2027 is a Sunday (7), so the last Friday
        // (5) is 2 days earlier, Jan 29.
        return last.addDays(-((last.dayOfWeek() - weekday + DaysInWeek) % DaysInWeek));
    }
    const QDate first(year, month, 1);
    // The first such weekday, plus one week per occurrence: Feb 1 2027 is a Monday, so the second
    // Monday is Feb 8.
    return first.addDays((weekday - first.dayOfWeek() + DaysInWeek) % DaysInWeek +
                         qint64{DaysInWeek} * m_occurrence);
}

std::optional<QDate> BackupSchedule::monthlyOnOrAfter(const QDate& day) const {
    // Months counted from the start date's month; only every m-th month runs.
    const int first = monthIndex(m_start);
    qint64 index = monthIndex(day) - first;
    // Rounds the month distance up to a multiple of m_every, so only months at that spacing from
    // the start month are tried.
    index = (index + m_every - 1) / m_every * m_every;
    for (qint64 month = first + index; month <= monthIndex(m_end); month += m_every) {
        const QDate candidate =
            dayInMonth(static_cast<int>(month / MonthsInYear), static_cast<int>(month % MonthsInYear) + 1);
        // A day 31 in a 30-day month is invalid, so that month passes with no run and the search
        // moves to the next running month.
        if (candidate.isValid() && candidate >= day) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace qensys
