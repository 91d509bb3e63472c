/*
 * Checks BackupSchedule, built from BackupSettings and an installation day, against expected run
 * times, run days, summary texts and refusal reasons. The helpers build settings for the daily,
 * weekly and two monthly modes; end dates apply only after until() enables them. Each table row is
 * one plan: the test builds the schedule once, then only queries it through valid(), nextRuns(),
 * runsOn(), summary() or noRunAfter().
 */
#include "maintenance/schedule/BackupSchedule.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys {
namespace {

QDate date(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

QDateTime moment(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm"_s);
}

// EndDate is set to the start but EndDateEnabled stays off, so the rows expect no end date unless
// until() is applied.
BackupSettings daily(const char* every, const char* time, const char* start) {
    BackupSettings settings;
    settings.BackupType = BackupSettings::Daily;
    settings.DailyEvery = QString::fromLatin1(every);
    settings.StartTime = QTime::fromString(QString::fromLatin1(time), u"HH:mm"_s);
    settings.StartDate = date(start);
    settings.EndDate = settings.StartDate;
    return settings;
}

BackupSettings weekly(const char* every, std::initializer_list<int> days, const char* time,
                      const char* start) {
    // Built on daily() so time and start date are set the same way for every mode.
    BackupSettings settings = daily("1", time, start);
    settings.BackupType = BackupSettings::Weekly;
    settings.WeeklyEvery = QString::fromLatin1(every);
    for (const int day : days) {
        settings.WeekDays.at(day) = true;
    }
    return settings;
}

// Going by the rows, mode 0 takes its interval from Months1 and its day from DaySN, while mode 1
// uses Months2 with WeekSN and Week.
BackupSettings monthlyByDay(const char* every, const char* day, const char* time, const char* start) {
    BackupSettings settings = daily("1", time, start);
    settings.BackupType = BackupSettings::Monthly;
    settings.MonthMode = 0;
    settings.Months1 = QString::fromLatin1(every);
    settings.DaySN = QString::fromLatin1(day);
    return settings;
}

// occurrence counts from 0 with 4 meaning the last: index 1 gives the second Tuesday, and 4 gives
// 2027-01-29, the fifth Friday of January, but 2027-02-26, the fourth and last of February.
BackupSettings monthlyByWeekday(const char* every, int occurrence, int weekday, const char* time,
                                const char* start) {
    BackupSettings settings = daily("1", time, start);
    settings.BackupType = BackupSettings::Monthly;
    settings.MonthMode = 1;
    settings.Months2 = QString::fromLatin1(every);
    settings.WeekSN = occurrence;
    settings.Week = weekday;
    return settings;
}

BackupSettings until(BackupSettings settings, const char* end) {
    settings.EndDateEnabled = true;
    settings.EndDate = date(end);
    return settings;
}

// The schedule is installed on the date of now and asked for three runs after now; a null summary
// skips the summary check.
struct RunCase {
    const char* name;
    BackupSettings settings;
    const char* now; // also the installation day
    std::vector<const char*> runs;
    const char* summary;
};

// Weekdays as the settings number them: 0 Monday ... 6 Sunday. 2027-01-01 is a Friday,
// 2008-03-03 a Monday.
const std::vector<RunCase>& runCases() {
    // Expected values show: the plan ending 2027-01-05 yields only two runs though three are
    // asked; day 31 skips February and April; past starts of weekly and monthly plans are
    // summarised as the installation day, while the daily plan keeps 2027-01-15; the fortnight
    // counts from installation, not 2008-01-01, so Monday 03-03 after 08:00 gives 03-17 and 03-04
    // gives 03-10.
    static const std::vector<RunCase> cases{
        {"daily from a past start",
         daily("1", "02:30", "2027-01-15"),
         "2027-01-20 10:00",
         {"2027-01-21 02:30", "2027-01-22 02:30", "2027-01-23 02:30"},
         "每天 02:30:00 执行备份,自 2027-01-15 起,无结束日期。"},
        {"every third day from a future start",
         daily("3", "09:00", "2027-03-01"),
         "2027-02-10 00:00",
         {"2027-03-01 09:00", "2027-03-04 09:00", "2027-03-07 09:00"},
         "每 3 天 09:00:00 执行备份,自 2027-03-01 起,无结束日期。"},
        {"daily up to the end date",
         until(daily("1", "23:00", "2027-01-01"), "2027-01-05"),
         "2027-01-04 12:00",
         {"2027-01-04 23:00", "2027-01-05 23:00"},
         "每天 23:00:00 执行备份,自 2027-01-01 起,至 2027-01-05 止。"},
        {"fortnightly installed on the run day after its time",
         weekly("2", {0}, "08:00", "2008-01-01"),
         "2008-03-03 10:00",
         {"2008-03-17 08:00", "2008-03-31 08:00", "2008-04-14 08:00"},
         "每 2 周的星期一 08:00:00 执行备份,自 2008-03-03 起,无结束日期。"},
        {"fortnightly installed the day after",
         weekly("2", {0}, "08:00", "2008-01-01"),
         "2008-03-04 10:00",
         {"2008-03-10 08:00", "2008-03-24 08:00", "2008-04-07 08:00"},
         nullptr},
        {"weekly on two days from a future start",
         weekly("1", {0, 2}, "02:30", "2027-01-15"),
         "2027-01-10 00:00",
         {"2027-01-18 02:30", "2027-01-20 02:30", "2027-01-25 02:30"},
         "每周的星期一、星期三 02:30:00 执行备份,自 2027-01-15 起,无结束日期。"},
        {"day 15 of every month",
         monthlyByDay("1", "15", "04:00", "2027-01-01"),
         "2027-03-20 12:00",
         {"2027-04-15 04:00", "2027-05-15 04:00", "2027-06-15 04:00"},
         "每月的第 15 天 04:00:00 执行备份,自 2027-03-20 起,无结束日期。"},
        {"day 31 skips the short months",
         monthlyByDay("1", "31", "04:00", "2027-01-01"),
         "2027-01-01 00:00",
         {"2027-01-31 04:00", "2027-03-31 04:00", "2027-05-31 04:00"},
         nullptr},
        {"every second month counts from the start month",
         monthlyByDay("2", "10", "04:00", "2027-02-01"),
         "2027-01-01 00:00",
         {"2027-02-10 04:00", "2027-04-10 04:00", "2027-06-10 04:00"},
         "每 2 个月的第 10 天 04:00:00 执行备份,自 2027-02-01 起,无结束日期。"},
        {"second Tuesday",
         monthlyByWeekday("1", 1, 1, "09:00", "2027-01-01"),
         "2027-01-01 00:00",
         {"2027-01-12 09:00", "2027-02-09 09:00", "2027-03-09 09:00"},
         "每月的第二个星期二 09:00:00 执行备份,自 2027-01-01 起,无结束日期。"},
        {"last Friday",
         monthlyByWeekday("1", 4, 4, "18:00", "2027-01-01"),
         "2027-01-01 00:00",
         {"2027-01-29 18:00", "2027-02-26 18:00", "2027-03-26 18:00"},
         nullptr},
        {"fourth Sunday every three months",
         monthlyByWeekday("3", 3, 6, "01:00", "2027-01-01"),
         "2027-01-01 00:00",
         {"2027-01-24 01:00", "2027-04-25 01:00", "2027-07-25 01:00"},
         nullptr},
    };
    return cases;
}

TEST(BackupScheduleTest, NextRunsAndSummaryFollowTheAgentRules) {
    for (const RunCase& example : runCases()) {
        SCOPED_TRACE(example.name);
        const QDateTime now = moment(example.now);
        const BackupSchedule schedule(example.settings, now.date());
        // A failing ASSERT leaves the whole test, so later rows go unchecked; the message carries
        // the problem text.
        ASSERT_TRUE(schedule.valid()) << schedule.problem().toStdString();
        QStringList expected;
        for (const char* run : example.runs) {
            expected.append(QString::fromLatin1(run));
        }
        QStringList actual;
        for (const QDateTime& run : schedule.nextRuns(now, 3)) {
            actual.append(run.toString(u"yyyy-MM-dd HH:mm"_s));
            // Every run nextRuns returns must also be a day runsOn accepts.
            EXPECT_TRUE(schedule.runsOn(run.date()));
        }
        EXPECT_EQ(actual, expected);
        if (example.summary != nullptr) {
            EXPECT_EQ(schedule.summary(), QString::fromUtf8(example.summary));
        }
    }
}

TEST(BackupScheduleTest, RunDaysOfAFortnightlySchedule) {
    // Start and installation are Monday 2027-01-04 with Monday and Friday ticked: the 4th and 8th
    // run, the next week is skipped, then the 18th and 22nd; 1 to 3 January lie before the start.
    const BackupSchedule schedule(weekly("2", {0, 4}, "08:00", "2027-01-04"), date("2027-01-04"));
    std::vector<QDate> days;
    for (QDate day = date("2027-01-01"); day <= date("2027-01-31"); day = day.addDays(1)) {
        if (schedule.runsOn(day)) {
            days.push_back(day);
        }
    }
    EXPECT_EQ(days, (std::vector<QDate>{date("2027-01-04"), date("2027-01-08"), date("2027-01-18"),
                                        date("2027-01-22")}));
}

TEST(BackupScheduleTest, SettingsThatNeverRunSayWhy) {
    // The end lies before the start, and the expected problem names both dates.
    BackupSettings past = until(daily("1", "02:00", "2027-01-10"), "2027-01-05");
    const struct {
        BackupSettings settings;
        const char* problem;
    } cases[]{
        {weekly("1", {}, "02:00", "2027-01-01"), "没有选择星期几,此计划不会执行。"},
        {daily("0", "02:00", "2027-01-01"), "间隔天数“0”不是大于等于 1 的整数,此计划不会执行。"},
        {daily("1.5", "02:00", "2027-01-01"), "间隔天数“1.5”不是大于等于 1 的整数,此计划不会执行。"},
        {weekly("x", {0}, "02:00", "2027-01-01"), "间隔周数“x”不是大于等于 1 的整数,此计划不会执行。"},
        {monthlyByDay("1", "32", "02:00", "2027-01-01"),
         "每月的第“32”天不是 1 到 31 的整数,此计划不会执行。"},
        {monthlyByWeekday("-1", 0, 0, "02:00", "2027-01-01"),
         "间隔月数“-1”不是大于等于 1 的整数,此计划不会执行。"},
        {past, "结束日期 2027-01-05 早于开始日期 2027-01-10,此计划不会执行。"},
    };
    for (const auto& example : cases) {
        // Besides the problem as summary and no runs, each row must reject 2027-01-11, a Monday
        // after every start used here, on which the valid daily and weekly counterparts would run.
        const BackupSchedule schedule(example.settings, date("2027-01-01"));
        EXPECT_FALSE(schedule.valid());
        EXPECT_EQ(schedule.summary(), QString::fromUtf8(example.problem));
        EXPECT_TRUE(schedule.nextRuns(moment("2027-01-01 00:00"), 3).isEmpty());
        EXPECT_FALSE(schedule.runsOn(date("2027-01-11")));
    }
}

TEST(BackupScheduleTest, AScheduleThatCanNeverMeetItsDayEnds) {
    // February 30th every twelve months: valid settings, no run time until the last date.
    const BackupSchedule schedule(monthlyByDay("12", "30", "02:00", "2027-02-01"), date("2027-01-01"));
    EXPECT_TRUE(schedule.valid());
    // nextRuns must return empty rather than search forever; the next test shows the search ending
    // at 9999-12-31 when no end date is set.
    EXPECT_TRUE(schedule.nextRuns(moment("2027-01-01 00:00"), 3).isEmpty());
}

// Installing asks whether any run is left: settings that never run, and plans whose last run has
// gone or that never meet their day, are refused with the reason.
TEST(BackupScheduleTest, NoRunLeftAfterTheMomentSaysWhy) {
    // An empty reason means a run remains. A passed end date and an end day whose run already
    // happened give different texts; 2027-01-01 to 2027-01-03 is Friday to Sunday, so a
    // Monday-only plan has nothing left.
    const struct {
        const char* name;
        BackupSettings settings;
        const char* now; // also the installation day
        const char* reason;
    } cases[]{
        {"runs tomorrow", until(daily("1", "02:00", "2027-01-01"), "2027-01-06"), "2027-01-05 10:00", ""},
        {"no day ticked", weekly("1", {}, "02:00", "2027-01-01"), "2027-01-01 00:00",
         "没有选择星期几,此计划不会执行。"},
        {"end date passed", until(daily("1", "02:00", "2027-01-01"), "2027-01-05"), "2027-01-06 00:00",
         "此计划的结束日期 2027-01-05 已过,不会再执行。"},
        {"last run earlier today", until(daily("1", "02:00", "2027-01-01"), "2027-01-05"), "2027-01-05 10:00",
         "此计划在结束日期 2027-01-05 之前不会再执行。"},
        {"no ticked day before the end", until(weekly("1", {0}, "02:00", "2027-01-01"), "2027-01-03"),
         "2027-01-01 00:00", "此计划在结束日期 2027-01-03 之前不会再执行。"},
        {"February 30th", monthlyByDay("12", "30", "02:00", "2027-02-01"), "2027-01-01 00:00",
         "此计划在结束日期 9999-12-31 之前不会再执行。"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.name);
        const QDateTime now = moment(example.now);
        // Comparing std::string lets gtest print both texts on a mismatch.
        EXPECT_EQ(BackupSchedule(example.settings, now.date()).noRunAfter(now).toStdString(),
                  std::string(example.reason));
    }
}

} // namespace
} // namespace qensys
