/*
 * Tests ProtectionStatus::evaluate. It turns ProtectionFacts (schedule, verified backups, gone
 * files, journal of runs, copies and drills, destinations, problems), Thresholds and a given
 * moment into one level with ordered reasons, a sentence and JSON. It also tests Thresholds::load
 * from the ini file, and ProtectionFacts::gather, which builds the facts from backup files, their
 * records, the schedule and the journal on disk. Every table case starts from wellProtected() and
 * makes one change, so each reason comes from that change alone. The moment is passed in, so the
 * real clock never affects the results.
 */
#include "maintenance/backup/ProtectionStatus.h"

#include "QtPrinters.h"
#include "maintenance/schedule/CopyDestination.h"
#include "maintenance/schedule/ScheduledBackup.h"
#include "platform/services/CommonFuncs.h"
#include "schedule/FakeDailyTimer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

using Level = ProtectionStatus::Level;
using Outcome = ProtectionJournal::Outcome;

// Moments within one fixed month, so cases name only the day and the time. at(10, 9) is the usual
// "now", the morning after day 10's 02:30 run.
QDateTime at(int day, int hour, int minute = 0) {
    return {QDate(2027, 1, day), QTime(hour, minute)};
}

// The default file matches the journal's last run, which the "gone" case relies on.
BackupRecord verifiedBackup(const QDateTime& when, const QString& file = u"/bak/prod_x.bak"_s) {
    BackupRecord record;
    record.when = when;
    record.file = file;
    record.verified = true;
    return record;
}

// A database backed up daily at 02:30 since the 1st, whose last run, copy and drill went well.
ProtectionFacts wellProtected() {
    // Installed on day 1 at 10:00 with a daily 02:30 run. The newest verified backup comes 5
    // minutes after day 10's run, its copy 10 minutes after, and day 9's drill succeeded.
    // Evaluated at at(10, 9), this gives Normal with no reasons.
    ProtectionFacts facts;
    BackupSettings settings = BackupSettings::defaults(at(1, 10));
    settings.BackupFile = u"/bak/prod.bak"_s;
    settings.StartTime = QTime(2, 30);
    // In order: settings, installation date, installation moment, whether the timer still holds
    // the schedule, and an empty last member.
    facts.schedule = ProtectionFacts::Schedule{settings, QDate(2027, 1, 1), at(1, 10), true, {}};
    facts.verified = {verifiedBackup(at(10, 2, 35))};
    facts.journal.runs.last = Outcome{at(10, 2, 30), true, u"/bak/prod_x.bak"_s, {}};
    facts.journal.runs.lastGood = facts.journal.runs.last;
    facts.journal.drills.last = Outcome{at(9, 3), true, u"/bak/prod_y.bak"_s, {}};
    facts.destinations = {u"/mnt/usb"_s};
    facts.journal.copies[u"/mnt/usb"_s].last = Outcome{at(10, 2, 40), true, u"prod_x.bak"_s, {}};
    return facts;
}

TEST(ProtectionStatusTest, OneLevelWithItsReasonsAtAFixedMoment) {
    using Change = std::function<void(ProtectionFacts&, ProtectionStatus::Thresholds&)>;
    // Failed copy at the same moment as the baseline's good one, reused by several cases.
    const Outcome failedCopy{at(10, 2, 40), false, u"prod_x.bak"_s, u"权限不够"_s};
    const struct {
        const char* name;
        Change change;
        QDateTime now;
        Level level;
        QStringList reasons;
    } cases[]{
        {"all well", [](auto&, auto&) {}, at(10, 9), Level::Normal, {}},
        {"today's run is not yet late",
         [](ProtectionFacts& f, auto&) {
             // With the newest run and backup moved back a day, 03:15 is only 45 minutes past day
             // 10's 02:30. That is still within tolerance, while 09:00 in the next case is past
             // it.
             f.verified = {verifiedBackup(at(9, 2, 35))};
             f.journal.runs.last->when = at(9, 2, 30);
         },
         at(10, 3, 15),
         Level::Normal,
         {}},
        {"a planned run was missed",
         [](ProtectionFacts& f, auto&) {
             // Same facts as the previous case but evaluated at 09:00, so day 10's run counts as
             // missed and gives a Warning.
             f.verified = {verifiedBackup(at(9, 2, 35))};
             f.journal.runs.last->when = at(9, 2, 30);
         },
         at(10, 9),
         Level::Warning,
         {u"计划于 2027-01-10 02:30:00 的定时备份没有执行"_s}},
        {"the timer started the run a little early",
         [](ProtectionFacts& f, auto&) { f.journal.runs.last->when = at(10, 2, 29); },
         at(10, 9),
         Level::Normal,
         {}},
        {"the last run failed and no verified backup is younger than two intervals",
         [](ProtectionFacts& f, auto&) {
             // A backup at at(8, 2, 35) is older than both planned runs, at(9, 2, 30) and at(10,
             // 2, 30). With the default of two intervals it is stale. The stale reason comes
             // before the failed run's.
             f.verified = {verifiedBackup(at(8, 2, 35))};
             f.journal.runs.last = Outcome{at(10, 2, 30), false, u"/bak/prod_z.bak"_s, u"磁盘已满"_s};
         },
         at(10, 9),
         Level::Critical,
         {u"最近已校验的备份(2027-01-08 02:35:00)早于最近 2 次计划的备份"_s,
          u"上次定时备份(2027-01-10 02:30:00)失败: 磁盘已满"_s}},
        {"one interval may be enough for some",
         [](ProtectionFacts& f, ProtectionStatus::Thresholds& t) {
             // With one interval, even day 9's backup is stale, because only day 10's run is
             // counted.
             t.staleIntervals = 1;
             f.verified = {verifiedBackup(at(9, 2, 35))};
             f.journal.runs.last = Outcome{at(10, 2, 30), false, u"/bak/prod_z.bak"_s, u"磁盘已满"_s};
         },
         at(10, 9),
         Level::Critical,
         {u"最近已校验的备份(2027-01-09 02:35:00)早于最近 1 次计划的备份"_s,
          u"上次定时备份(2027-01-10 02:30:00)失败: 磁盘已满"_s}},
        {"no verified backup at all",
         [](ProtectionFacts& f, auto&) { f.verified.clear(); },
         at(10, 9),
         Level::Critical,
         {u"没有已校验的备份"_s}},
        {"the newest verified backup is gone",
         [](ProtectionFacts& f, auto&) {
             // The journal's good run named prod_x.bak, which is now listed as gone. This gives a
             // Warning only.
             f.verified = {verifiedBackup(at(9, 2, 35))};
             f.goneBackups = {u"/bak/prod_x.bak"_s};
         },
         at(10, 9),
         Level::Warning,
         {u"已校验的备份 /bak/prod_x.bak 已不存在"_s}},
        {"the last backup failed its verification",
         [](ProtectionFacts& f, auto&) {
             // A failed verification at day 10, 08:00 is newer than the newest verified backup at
             // 02:35, so its reason is reported.
             BackupRecord failed = verifiedBackup(at(10, 8), u"/bak/now.bak"_s);
             failed.verified = false;
             failed.reason = u"文件已损坏"_s;
             f.failedVerification = failed;
         },
         at(10, 9),
         Level::Warning,
         {u"上次备份(2027-01-10 08:00:00)未通过校验: 文件已损坏"_s}},
        {"a failed verification before the newest verified backup",
         [](ProtectionFacts& f, auto&) {
             // A failed verification at day 9, 08:00 is older than the newest verified backup, so
             // it is ignored.
             BackupRecord failed = verifiedBackup(at(9, 8), u"/bak/now.bak"_s);
             failed.verified = false;
             f.failedVerification = failed;
         },
         at(10, 9),
         Level::Normal,
         {}},
        {"a copy failed",
         [&](ProtectionFacts& f, auto&) { f.journal.copies[u"/mnt/usb"_s].last = failedCopy; },
         at(10, 9),
         Level::Warning,
         {u"复制到 /mnt/usb 失败(2027-01-10 02:40:00): 权限不够"_s}},
        {"a copy failure an administrator lets pass",
         [&](ProtectionFacts& f, ProtectionStatus::Thresholds& t) {
             // Setting the copy-failure level to Normal removes the reason as well as lowering the
             // level.
             f.journal.copies[u"/mnt/usb"_s].last = failedCopy;
             t.copyFailed = Level::Normal;
         },
         at(10, 9),
         Level::Normal,
         {}},
        {"a copy that failed once and then went well",
         [&](ProtectionFacts& f, auto&) { f.journal.copies[u"/mnt/usb"_s].lastFailure = failedCopy; },
         at(10, 9),
         Level::Normal,
         {}},
        {"a run went well but copied nothing to a destination",
         [](ProtectionFacts& f, auto&) { f.journal.copies.clear(); },
         at(10, 9),
         Level::Warning,
         {u"定时备份(2027-01-10 02:30:00)没有复制到 /mnt/usb"_s}},
        {"a destination set after the last run",
         [](ProtectionFacts& f, auto&) {
             // With no copy recorded, the warning is held back because the installation at 08:00
             // came after the last run at 02:30.
             f.journal.copies.clear();
             f.schedule->installedOn = QDate(2027, 1, 10);
             f.schedule->installedAt = at(10, 8);
         },
         at(10, 9),
         Level::Normal,
         {}},
        {"the last drill failed",
         [](ProtectionFacts& f, auto&) {
             // A failed drill is Critical by default.
             f.journal.drills.last =
                 Outcome{at(9, 3), false, u"/bak/prod_y.bak"_s, u"表 Orders 的行数不同"_s};
         },
         at(10, 9),
         Level::Critical,
         {u"上次恢复演练(2027-01-09 03:00:00)失败: 表 Orders 的行数不同"_s}},
        {"the timer lost the schedule",
         [](ProtectionFacts& f, auto&) { f.schedule->onTimer = false; },
         at(10, 9),
         Level::Warning,
         {u"已安装的定时备份在定时器中找不到,不会执行,请重新安装"_s}},
        {"installed after today's run time: nothing was missed",
         [](ProtectionFacts& f, auto&) {
             // Installed at 08:00 on day 10, after that day's run time, with an empty journal and
             // a day 5 backup. No planned run has passed since installation, so nothing is missed
             // or stale.
             f.schedule->installedOn = QDate(2027, 1, 10);
             f.schedule->installedAt = at(10, 8);
             f.verified = {verifiedBackup(at(5, 11))};
             f.journal = {};
         },
         at(10, 9),
         Level::Normal,
         {}},
        {"no schedule on the embedded database",
         [](ProtectionFacts& f, auto&) { f.schedule.reset(); },
         at(10, 9),
         Level::Warning,
         {u"此数据库没有安装定时备份"_s}},
        {"no timer here for a server database",
         [](ProtectionFacts& f, auto&) {
             // Without a schedule, the embedded database gets a Warning. On the server backend the
             // level is Unknown, because no timer for it is kept on this machine.
             f.schedule.reset();
             f.backend = Connection::Backend::SqlServer;
         },
         at(10, 9),
         Level::Unknown,
         {u"本机没有此数据库的定时器,SQL Server 代理的作业请在服务器上查看"_s}},
        {"a schedule file that cannot be read",
         [](ProtectionFacts& f, auto&) {
             // The schedule problem text becomes the reason word for word, at Unknown.
             f.schedule.reset();
             f.scheduleProblem = u"定时备份的设置无法识别: /app/x.ini"_s;
         },
         at(10, 9),
         Level::Unknown,
         {u"定时备份的设置无法识别: /app/x.ini"_s}},
        {"what cannot be told ranks below a known fault",
         [&](ProtectionFacts& f, auto&) {
             // A journal problem (Unknown) together with a failed copy (Warning) gives Warning,
             // with the known fault listed first.
             f.journal.problem = u"保护状态记录 /app/x.status.json 无法识别"_s;
             f.journal.copies[u"/mnt/usb"_s].last = failedCopy;
         },
         at(10, 9),
         Level::Warning,
         {u"复制到 /mnt/usb 失败(2027-01-10 02:40:00): 权限不够"_s,
          u"保护状态记录 /app/x.status.json 无法识别"_s}},
        {"clock wrong: a backup dated in the future does not count",
         [](ProtectionFacts& f, auto&) {
             // A backup dated in the future is not taken as the newest, so only the clock warning
             // is added.
             f.verified.append(
                 verifiedBackup(QDateTime(QDate(2031, 6, 1), QTime(2, 35)), u"/bak/late.bak"_s));
         },
         at(10, 9),
         Level::Warning,
         {u"备份 /bak/late.bak 的时间 2031-06-01 02:35:00 晚于现在(2027-01-10 09:00:00),系统时钟可能有误"_s}},
        {"clock wrong: everything is dated in the future",
         [](ProtectionFacts& f, auto&) {
             // With the run also dated in the future, day 10's run counts as missed. The missed
             // run is listed before the clock warning.
             f.verified = {verifiedBackup(QDateTime(QDate(2031, 6, 1), QTime(2, 35)), u"/bak/late.bak"_s)};
             f.journal.runs.last->when = QDateTime(QDate(2031, 6, 1), QTime(2, 30));
         },
         at(10, 9),
         Level::Warning,
         {u"计划于 2027-01-10 02:30:00 的定时备份没有执行"_s,
          u"备份 /bak/late.bak 的时间 2031-06-01 02:35:00 晚于现在(2027-01-10 09:00:00),系统时钟可能有误"_s}},
        {"clock wrong now: set back before the installation",
         [](auto&, auto&) {},
         at(1, 9),
         Level::Warning,
         {u"备份 /bak/prod_x.bak 的时间 2027-01-10 02:35:00 晚于现在(2027-01-01 09:00:00),系统时钟可能有误"_s}},
    };
    // The last case moves now back to day 1, before the baseline backup, so that backup is flagged
    // as lying in the future.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh facts and default thresholds for each case, so no change carries over to the next.
        ProtectionFacts facts = wellProtected();
        ProtectionStatus::Thresholds thresholds;
        c.change(facts, thresholds);
        const ProtectionStatus status = ProtectionStatus::evaluate(facts, thresholds, c.now);
        // Level names are compared so that a failure prints readable values. The JSON level and
        // reason count must match as well.
        EXPECT_EQ(ProtectionStatus::levelName(status.level()), ProtectionStatus::levelName(c.level));
        EXPECT_EQ(status.reasons(), c.reasons);
        const QJsonObject json = status.toJson();
        EXPECT_EQ(json.value(u"level"_s).toString(), ProtectionStatus::levelName(c.level));
        EXPECT_EQ(json.value(u"reasons"_s).toArray().size(), c.reasons.size());
    }
}

TEST(ProtectionStatusTest, AllWellSaysWhenTheLastVerifiedBackupWasAndWhenTheNextRunIs) {
    // The age is 09:00 minus 02:35, 6 h 25 min or 23100 seconds, which the sentence shows as 6
    // hours. The next run is the following day at 02:30, and the JSON code is 0.
    const ProtectionStatus status =
        ProtectionStatus::evaluate(wellProtected(), ProtectionStatus::Thresholds(), at(10, 9));
    EXPECT_EQ(status.sentence(),
              u"正常:上次已校验的备份: 2027-01-10 02:35:00(6 小时前),下次执行: 2027-01-11 02:30:00"_s);
    const QJsonObject json = status.toJson();
    EXPECT_EQ(json.value(u"code"_s).toInt(), 0);
    EXPECT_EQ(json.value(u"nextRun"_s).toString(), u"2027-01-11 02:30:00"_s);
    EXPECT_EQ(json.value(u"lastVerifiedBackup"_s).toObject().value(u"ageSeconds"_s).toInteger(),
              6 * 3600 + 25 * 60);
    EXPECT_EQ(json.value(u"copies"_s).toArray().first().toObject().value(u"destination"_s).toString(),
              u"/mnt/usb"_s);
    EXPECT_TRUE(json.value(u"lastDrill"_s).toObject().value(u"ok"_s).toBool());

    // Without a verified backup and with a failed drill, the sentence starts with the Critical
    // prefix and joins both reasons with ';'.
    ProtectionFacts failing = wellProtected();
    failing.journal.drills.last->ok = false;
    failing.journal.drills.last->reason = u"完整性检查失败"_s;
    failing.verified.clear();
    EXPECT_EQ(ProtectionStatus::evaluate(failing, ProtectionStatus::Thresholds(), at(10, 9)).sentence(),
              u"严重:没有已校验的备份;上次恢复演练(2027-01-09 03:00:00)失败: 完整性检查失败"_s);
}

// A missing ini file yields the defaults.
TEST(ProtectionStatusTest, ThresholdsAreReadFromTheSettingsFileAndOnlyValidOnesTaken) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(u"Setting.ini"_s);
    const ProtectionStatus::Thresholds defaults = ProtectionStatus::Thresholds::load(ini);
    EXPECT_EQ(defaults.runMissed, Level::Warning);
    EXPECT_EQ(defaults.drillFailed, Level::Critical);
    EXPECT_EQ(defaults.staleIntervals, 2);

    // Shows which entries are taken. The Critical name is accepted for CopyFailed, and the Warning
    // name padded with spaces is accepted for DrillFailed. The Unknown name for RunMissed, the
    // English "critical" for RunFailed and a StaleIntervals of 0 are all rejected, so those keep
    // their defaults. A LateMinutes of 180 is taken.
    ASSERT_TRUE(CommonFuncs::WriteIni({{u"CopyFailed"_s, u"严重"_s},
                                       {u"DrillFailed"_s, u" 警告 "_s},
                                       {u"RunMissed"_s, u"未知"_s},
                                       {u"RunFailed"_s, u"critical"_s},
                                       {u"StaleIntervals"_s, u"0"_s},
                                       {u"LateMinutes"_s, u"180"_s}},
                                      u"ProtectionStatus"_s, ini));
    const ProtectionStatus::Thresholds read = ProtectionStatus::Thresholds::load(ini);
    EXPECT_EQ(read.copyFailed, Level::Critical);
    EXPECT_EQ(read.drillFailed, Level::Warning);
    EXPECT_EQ(read.runMissed, Level::Warning);
    EXPECT_EQ(read.runFailed, Level::Warning);
    EXPECT_EQ(read.staleIntervals, 2);
    EXPECT_EQ(read.lateMinutes, 180);
}

// A file with the record of a backup of database beside it.
void writeBackup(const QString& file, const DatabaseIdentity& database, bool verified = true) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("backup");
    out.close();
    BackupRecord record = verifiedBackup(at(9, 2, 35), file);
    record.verified = verified;
    record.kind = BackupRecord::Kind::Scheduled;
    record.database = database;
    // Size and modification time are read after close so they match the file. The "replaced" file
    // is later appended to, so they no longer match.
    record.size = QFileInfo(file).size();
    record.modified = QFileInfo(file).lastModified();
    ASSERT_TRUE(record.writeBeside());
}

// Sorted file names, so comparisons do not depend on the order gather returns.
QStringList namesOf(const QList<BackupRecord>& records) {
    QStringList names;
    for (const BackupRecord& record : records) {
        names.append(QFileInfo(record.file).fileName());
    }
    names.sort();
    return names;
}

// Backups are matched by database id: renamed.bak keeps the id and stays in. other_… has another
// id and is left out, as are the unverified file and the file changed after its record.
// manual.bak, outside the backup folder, comes in through the setting stored for prod. The
// journal's last good run names a missing file, which becomes goneBackups.
TEST(ProtectionFactsTest, GathersThisDatabasesVerifiedBackupsItsScheduleAndItsJournal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString app = dir.path() + u"/app/"_s;
    // The backup folder's name contains a space.
    const auto bak = [&](const QString& name) { return dir.filePath(u"bak dir/"_s + name); };
    ASSERT_TRUE(QDir().mkpath(app) && QDir().mkpath(bak({})));
    const DatabaseIdentity prod{u"id-prod"_s, u"prod"_s, u"/data/prod.db"_s};
    FakeDailyTimer timer;
    const ScheduledBackup schedule(app, Connection::Backend::Embedded, prod.location, timer);
    BackupSettings settings = BackupSettings::defaults(at(1, 10));
    settings.BackupFile = bak(u"prod.bak"_s);
    ASSERT_TRUE(CopyDestination::storeSetting(u"/mnt/usb; sftp://bak@nas/srv"_s, app + u"Setting.ini"_s));
    // install is called on a temporary copy because schedule is const. The installation must still
    // be seen later through schedule and the shared timer.
    ScheduledBackup(schedule).install(settings, QDate(2027, 1, 1), QCoreApplication::applicationFilePath());

    writeBackup(bak(u"prod_20270109-023000.bak"_s), prod);
    writeBackup(bak(u"renamed.bak"_s), {u"id-prod"_s, u"trel"_s, u"/data/prod.db"_s}); // renamed since
    writeBackup(bak(u"other_20270109-023000.bak"_s), {u"id-other"_s, u"prod"_s, u"/data/copy.db"_s});
    writeBackup(bak(u"unverified.bak"_s), prod, false);
    writeBackup(bak(u"replaced.bak"_s), prod);
    QFile replaced(bak(u"replaced.bak"_s));
    ASSERT_TRUE(replaced.open(QIODevice::Append));
    replaced.write("more");
    replaced.close();
    // The last backup taken in the dialog, and the journal's last good run, whose file is gone.
    writeBackup(dir.filePath(u"manual.bak"_s), prod);
    ASSERT_TRUE(
        verifiedBackup(at(9, 12), dir.filePath(u"manual.bak"_s)).store(app + u"Setting.ini"_s, u"prod"_s));
    // The journal is built from the schedule, so gather finds these records through the same app
    // folder.
    ProtectionJournal journal(schedule);
    ASSERT_TRUE(journal.recordRun({at(10, 2, 30), true, bak(u"prod_20270110-023000.bak"_s), {}}));
    ASSERT_TRUE(journal.recordCopy(u"/mnt/usb"_s, {at(10, 2, 31), false, u"x.bak"_s, u"权限不够"_s}));
    // A destination taken out of the schedule since.
    ASSERT_TRUE(journal.recordCopy(u"/mnt/old"_s, {at(9, 2, 31), false, u"x.bak"_s, u"设备不存在"_s}));

    const ProtectionFacts facts =
        ProtectionFacts::gather(app, Connection::Backend::Embedded, prod.location, prod, timer);
    EXPECT_EQ(namesOf(facts.verified),
              (QStringList{u"manual.bak"_s, u"prod_20270109-023000.bak"_s, u"renamed.bak"_s}));
    EXPECT_EQ(facts.goneBackups, QStringList{bak(u"prod_20270110-023000.bak"_s)});
    ASSERT_TRUE(facts.schedule);
    EXPECT_EQ(facts.schedule->installedOn, QDate(2027, 1, 1));
    EXPECT_TRUE(facts.schedule->onTimer);
    // Destinations come from the stored setting in its order. /mnt/old, which appears only in the
    // journal, is not among them.
    EXPECT_EQ(facts.destinations, (QStringList{u"/mnt/usb"_s, u"sftp://bak@nas/srv"_s}));
    EXPECT_FALSE(facts.failedVerification);

    // Without the id (a database that cannot be opened read-only to tell it), the name decides.
    const ProtectionFacts byName = ProtectionFacts::gather(app, Connection::Backend::Embedded, prod.location,
                                                           {{}, u"prod"_s, prod.location}, timer);
    // Matching by name drops renamed.bak, whose name differs, and takes in other_…, whose name is
    // prod.
    EXPECT_EQ(namesOf(byName.verified),
              (QStringList{u"manual.bak"_s, u"other_20270109-023000.bak"_s, u"prod_20270109-023000.bak"_s}));
}

} // namespace
} // namespace qensys::test
