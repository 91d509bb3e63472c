/*
 * Checks BackupRetention, which takes dated backup files and a current moment and returns the
 * names to delete. The first test traces the generation rules (newest files, then the newest of
 * each day, ISO week and month that has backups) over a year of stamps. The second checks the file
 * just written, and the third checks how counts are read from the [ScheduledBackup] section of an
 * ini file. Each name is its own stamp, so failure messages show the dates.
 */
#include "maintenance/schedule/BackupRetention.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

// Every name in the tables must match this format exactly, or at() yields an invalid QDateTime.
const QString Stamp = u"yyyyMMdd-HHmm"_s;

QDateTime at(const QString& stamp) {
    return QDateTime::fromString(stamp, Stamp);
}

// A nightly backup at 02:30 from 2026-01-01 to 2027-01-03 but for March and 10 to 20 August,
// and a second one on the afternoon of New Year's Eve.
QStringList yearWithGaps() {
    QStringList stamps;
    // The bound is inclusive, so 2027-01-03 is the newest stamp; 2026-12-31 gets a 02:30 and a
    // 14:00 entry, the case the per-day and per-month rules must collapse.
    for (QDate day(2026, 1, 1); day <= QDate(2027, 1, 3); day = day.addDays(1)) {
        if (day.month() == 3 && day.year() == 2026) {
            continue;
        }
        if (day >= QDate(2026, 8, 10) && day <= QDate(2026, 8, 20)) {
            continue;
        }
        stamps.append(day.toString(u"yyyyMMdd"_s) + u"-0230"_s);
        if (day == QDate(2026, 12, 31)) {
            stamps.append(u"20261231-1400"_s);
        }
    }
    return stamps;
}

// Traces: keeping 5 days from 2027-01-03 leaves 2026-12-31 only its 14:00 run; in the week case
// 2026-12-28 to 2027-01-01 expire because 2027-01-03 is the newest of week 53; the monthly case
// reaches January 2026 because March is not counted; under the defaults, 2026-12-31 02:30 stays
// only as one of the seven newest, and 2026-12-28 only as the seventh day.
TEST(BackupRetentionTest, KeepsTheNewestAndTheNewestOfEachDayWeekAndMonthThatHasBackups) {
    const QStringList year = yearWithGaps();
    // The four numbers read, going by the read test, as Keep, KeepDaily, KeepWeekly and
    // KeepMonthly; the empty braces behave as 7, 7, 4, 12 here.
    const struct {
        const char* name;
        BackupRetention retention;
        QString now;
        QStringList files;
        QStringList kept;
    } cases[]{
        {"Keep alone",
         BackupRetention::keepOnly(3),
         u"20270103-0230"_s,
         year,
         {u"20270101-0230"_s, u"20270102-0230"_s, u"20270103-0230"_s}},
        {"days that have backups, two runs in one day count once",
         {1, 5, 0, 0},
         u"20270103-0230"_s,
         year,
         {u"20261230-0230"_s, u"20261231-1400"_s, u"20270101-0230"_s, u"20270102-0230"_s,
          u"20270103-0230"_s}},
        {"days across a gap",
         {1, 4, 0, 0},
         u"20260822-0230"_s,
         {u"20260807-0230"_s, u"20260808-0230"_s, u"20260809-0230"_s, u"20260821-0230"_s, u"20260822-0230"_s},
         {u"20260808-0230"_s, u"20260809-0230"_s, u"20260821-0230"_s, u"20260822-0230"_s}},
        // 2026-12-28 to 2027-01-03 is ISO week 53 of 2026; 2027-01-04 starts week 1 of 2027.
        {"ISO weeks across the year's end",
         {1, 0, 3, 0},
         u"20270104-0230"_s,
         {u"20261221-0230"_s, u"20261227-0230"_s, u"20261228-0230"_s, u"20261231-0230"_s, u"20270101-0230"_s,
          u"20270103-0230"_s, u"20270104-0230"_s},
         {u"20261227-0230"_s, u"20270103-0230"_s, u"20270104-0230"_s}},
        {"months that have backups reach past the empty March",
         {1, 0, 0, 12},
         u"20270103-0230"_s,
         year,
         {u"20260131-0230"_s, u"20260228-0230"_s, u"20260430-0230"_s, u"20260531-0230"_s, u"20260630-0230"_s,
          u"20260731-0230"_s, u"20260831-0230"_s, u"20260930-0230"_s, u"20261031-0230"_s, u"20261130-0230"_s,
          u"20261231-1400"_s, u"20270103-0230"_s}},
        {"the defaults: a file kept by any rule stays",
         {},
         u"20270103-0230"_s,
         year,
         {u"20260131-0230"_s, u"20260228-0230"_s, u"20260430-0230"_s, u"20260531-0230"_s, u"20260630-0230"_s,
          u"20260731-0230"_s, u"20260831-0230"_s, u"20260930-0230"_s, u"20261031-0230"_s, u"20261130-0230"_s,
          u"20261213-0230"_s, u"20261220-0230"_s, u"20261227-0230"_s, u"20261228-0230"_s, u"20261229-0230"_s,
          u"20261230-0230"_s, u"20261231-0230"_s, u"20261231-1400"_s, u"20270101-0230"_s, u"20270102-0230"_s,
          u"20270103-0230"_s}},
        // The clock was set back to 22 August: what is dated later stays and takes no day's place.
        {"files dated in the future",
         {1, 3, 0, 0},
         u"20260822-0000"_s,
         {u"20260807-0230"_s, u"20260808-0230"_s, u"20260809-0230"_s, u"20260821-0230"_s, u"20260901-0230"_s,
          u"20270101-0230"_s},
         {u"20260808-0230"_s, u"20260809-0230"_s, u"20260821-0230"_s, u"20260901-0230"_s,
          u"20270101-0230"_s}},
        {"Keep alone counts them as newest, as it always did",
         BackupRetention::keepOnly(2),
         u"20260822-0000"_s,
         {u"20260821-0230"_s, u"20260901-0230"_s, u"20270101-0230"_s},
         {u"20260901-0230"_s, u"20270101-0230"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<BackupRetention::DatedFile> files;
        for (const QString& stamp : c.files) {
            files.append({stamp, at(stamp)});
        }
        // Expired names are compared joined, so expired() must return them in input order;
        // removeOne also fails the row when a kept name is not among its files.
        QStringList expired = c.files;
        for (const QString& kept : c.kept) {
            ASSERT_TRUE(expired.removeOne(kept)) << kept.toStdString();
        }
        EXPECT_EQ(c.retention.expired(files, at(c.now)).join(u' ').toStdString(),
                  expired.join(u' ').toStdString());
    }
}

// The file just written is kept and counts as the newest, whatever its name says.
TEST(BackupRetentionTest, TheFileJustWrittenIsAlwaysKept) {
    const QList<BackupRetention::DatedFile> files{{u"a"_s, at(u"20260101-0230"_s)},
                                                  {u"written"_s, at(u"20260102-0230"_s)},
                                                  {u"future"_s, at(u"20990101-0230"_s)}};
    // The same checks hold with one newest slot alone and with one of each generation; nothing is
    // asserted about "future", dated after the moment.
    for (const BackupRetention& retention : {BackupRetention::keepOnly(1), BackupRetention{1, 1, 1, 1}}) {
        const QStringList expired = retention.expired(files, at(u"20260102-0230"_s), u"written"_s);
        EXPECT_FALSE(expired.contains(u"written"_s));
        EXPECT_TRUE(expired.contains(u"a"_s));
    }
}

// How the section of Setting.ini, or of an installed schedule, reads. A file written before
// there were generations says Keep or nothing: it keeps what it kept.
TEST(BackupRetentionTest, ReadsGenerationsOnlyWhereOneIsWritten) {
    // nullopt means no retention key stands in [ScheduledBackup]; the Keep=99 under [Backup] must
    // not be used. By the rows, Keep below 1 or not a number becomes 7, a generation count of 0
    // stays 0 but a negative one takes its default, and keys match regardless of case and
    // surrounding spaces.
    const struct {
        const char* section;
        std::optional<BackupRetention> read;
    } cases[]{
        {"", std::nullopt},
        {"Other=1\n", std::nullopt},
        {"Keep=3\n", BackupRetention::keepOnly(3)},
        {"Keep=0\n", BackupRetention::keepOnly(7)},
        {"Keep=x\n", BackupRetention::keepOnly(7)},
        {"KeepDaily=0\n", BackupRetention{7, 0, 4, 12}},
        {"Keep=2\nKeepMonthly=24\n", BackupRetention{2, 7, 4, 24}},
        {"keepweekly = 10 \nKeepDaily=-1\n", BackupRetention{7, 7, 10, 12}},
        {"Keep=1\nKeepDaily=0\nKeepWeekly=0\nKeepMonthly=0\n", BackupRetention::keepOnly(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // A fresh directory per row, removed when dir leaves scope, keeps one row's section out of
        // the next.
        QTemporaryDir dir;
        const QString ini = dir.filePath(u"Setting.ini"_s);
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Backup]\nKeep=99\n[ScheduledBackup]\n");
        file.write(c.section);
        file.close();
        EXPECT_EQ(BackupRetention::read(ini), c.read);
    }
}

} // namespace
} // namespace qensys::test
