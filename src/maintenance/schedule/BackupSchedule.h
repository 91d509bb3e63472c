#pragma once

#include "maintenance/backup/BackupSettings.h"

#include <QDateTime>
#include <QList>
#include <optional>

namespace qensys {

// When a scheduled backup runs, by the same rules as the server's job agent so that the job and
// the operating-system timer agree: daily every n days from the start date; weekly in 7-day
// blocks from the start date, blocks 0, n, 2n, ... on the ticked days; monthly on day d, or on
// the first ... fourth or last weekday, every m months. For the weekly and monthly kinds a start
// date before the installation day counts from the installation day. Runs fall at the start time
// between the start date and the end date (inclusive).
class BackupSchedule {
public:
    BackupSchedule(const BackupSettings& settings, const QDate& installedOn);

    // Whether the settings can ever run; when not, problem() says why in the user's words.
    bool valid() const { return m_problem.isEmpty(); }
    const QString& problem() const { return m_problem; }

    // One sentence: what runs when, from when to when; or the problem.
    QString summary() const;

    // The first count run times strictly after the moment.
    QList<QDateTime> nextRuns(const QDateTime& after, int count) const;
    // Why no run is left after the moment, in the user's words: the problem, or that the end date
    // leaves none; empty when one is left. A schedule that never runs is not installed.
    QString noRunAfter(const QDateTime& moment) const;
    // Whether the schedule runs on that day.
    bool runsOn(const QDate& day) const;

    // The first day the schedule may run: the start date, or the installation day when later
    // for the weekly and monthly kinds.
    QDate effectiveStart() const { return m_start; }
    QDate lastDay() const { return m_end; }
    QTime startTime() const { return m_time; }

private:
    std::optional<QDate> firstRunOnOrAfter(const QDate& day) const;
    std::optional<QDate> dailyOnOrAfter(const QDate& day) const;
    std::optional<QDate> weeklyOnOrAfter(const QDate& day) const;
    std::optional<QDate> monthlyOnOrAfter(const QDate& day) const;
    QDate dayInMonth(int year, int month) const;
    QString frequencyText() const;

    int m_kind;
    int m_every = 1;
    std::array<bool, 7> m_weekDays{};
    int m_monthMode = 0;
    int m_dayOfMonth = 1;
    int m_occurrence = 0;
    int m_weekday = 0; // 0 Monday ... 6 Sunday
    QTime m_time;
    QDate m_start;
    QDate m_end;
    QString m_problem;
};

} // namespace qensys
