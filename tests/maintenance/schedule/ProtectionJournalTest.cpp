/*
 * Tests ProtectionJournal, the per-schedule status file that keeps, for runs, drills and each copy
 * destination, a Track of the last, last good and last failed outcome. Records are written by one
 * object and read back by a fresh one, an unreadable file is reported and then replaced by the
 * next record, and a child process recording at the same time as the parent must lose nothing.
 */
#include "maintenance/schedule/ProtectionJournal.h"

#include "ChildTest.h"
#include "QtPrinters.h"
#include "maintenance/schedule/ScheduledBackup.h"
#include "schedule/FakeDailyTimer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace qensys::test {
namespace {

using Outcome = ProtectionJournal::Outcome;

// The environment variable through which the parent passes its app folder to the child process.
const char* const ChildVariable = "QENSYS_JOURNAL_OTHER_PROGRAM";
constexpr int RecordsPerProgram = 100;

// The journal's file name comes from this schedule's task name; the database path is fixed, so
// every journal object for one folder uses the same file.
ScheduledBackup scheduleIn(const QString& app, DailyTimer& timer) {
    return {app, Connection::Backend::Embedded, u"/data/prod.db"_s, timer};
}

QString text(const std::optional<Outcome>& outcome) {
    if (!outcome) {
        return u"-"_s;
    }
    // Prints one outcome as date, ok or failed, file and reason, or "-" when absent, so a whole
    // track compares as one string.
    return u"%1 %2 %3 %4"_s.arg(outcome->when.toString(u"yyyy-MM-dd HH:mm"_s),
                                outcome->ok ? u"ok"_s : u"failed"_s, outcome->file, outcome->reason);
}

QString text(const ProtectionJournal::Track& track) {
    return text(track.last) + u" | "_s + text(track.lastGood) + u" | "_s + text(track.lastFailure);
}

class ProtectionJournalTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString app() const { return m_dir.path() + u"/"_s; }
    ProtectionJournal journal() { return ProtectionJournal(scheduleIn(app(), m_timer)); }

    QTemporaryDir m_dir;
    FakeDailyTimer m_timer;
};

TEST_F(ProtectionJournalTest, KeepsTheLastGoodAndFailedOutcomeOfEachKindInTheOrderRecorded) {
    const QDateTime monday(QDate(2027, 1, 4), QTime(2, 30));
    const QDateTime wrongClock(QDate(2031, 6, 1), QTime(9, 0));
    // Under a umask of 022 the file would be readable by group and others unless the journal
    // restricts it itself, which the permission check below relies on.
    const mode_t mask = umask(022);
    ProtectionJournal writer = journal();
    ASSERT_TRUE(writer.recordRun({monday, true, u"/bak/a b%\"1.bak"_s, {}}));
    umask(mask);
    // The reason holds non-ASCII text and a line break, and both must come back unchanged.
    ASSERT_TRUE(writer.recordCopy(u"/mnt/usb"_s, {wrongClock, false, u"a.bak"_s, u"设备上没有空间\n(28)"_s}));
    ASSERT_TRUE(writer.recordCopy(u"/mnt/usb"_s, {monday.addDays(1), true, u"b.bak"_s, {}}));
    ASSERT_TRUE(
        writer.recordCopy(u"sftp://bak@nas:2222/srv/x"_s, {monday, false, u"b.bak"_s, u"主机密钥已改变"_s}));
    ASSERT_TRUE(writer.recordDrill({monday, false, u"/bak/b.bak"_s, u"行数不同"_s}));
    ASSERT_TRUE(writer.recordDrill({monday.addDays(7), true, u"/bak/c.bak"_s, {}}));
    ASSERT_TRUE(writer.recordRun({monday.addDays(7), false, u"/bak/c.bak"_s, u"disk full"_s}));

    // Read back by another object, as the status reads what a run wrote.
    const ProtectionJournal::State state = journal().read();
    EXPECT_TRUE(state.problem.isEmpty()) << state.problem.toStdString();
    // In the runs track, last is the failed run recorded last and lastGood the earlier success;
    // the file name with a space, % and a quote survives the round trip.
    EXPECT_EQ(text(state.runs), u"2027-01-11 02:30 failed /bak/c.bak disk full | "
                                u"2027-01-04 02:30 ok /bak/a b%\"1.bak  | "
                                u"2027-01-11 02:30 failed /bak/c.bak disk full"_s);
    EXPECT_EQ(text(state.drills), u"2027-01-11 02:30 ok /bak/c.bak  | 2027-01-11 02:30 ok /bak/c.bak  | "
                                  u"2027-01-04 02:30 failed /bak/b.bak 行数不同"_s);
    // Copies are kept per destination string, one Track each.
    ASSERT_EQ(state.copies.keys(), (QStringList{u"/mnt/usb"_s, u"sftp://bak@nas:2222/srv/x"_s}));
    // The failure dated in the future is not the last outcome: the success recorded after it is.
    EXPECT_EQ(text(state.copies.value(u"/mnt/usb"_s)),
              u"2027-01-05 02:30 ok b.bak  | 2027-01-05 02:30 ok b.bak  | "
              u"2031-06-01 09:00 failed a.bak 设备上没有空间\n(28)"_s);
    EXPECT_EQ(
        text(state.copies.value(u"sftp://bak@nas:2222/srv/x"_s)),
        u"2027-01-04 02:30 failed b.bak 主机密钥已改变 | - | 2027-01-04 02:30 failed b.bak 主机密钥已改变"_s);

    // The file sits in the app folder, named after the schedule's task name plus .status.json.
    EXPECT_EQ(writer.path(), app() + scheduleIn(app(), m_timer).taskName() + u".status.json"_s);
    const QFileDevice::Permissions others(QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther);
    EXPECT_EQ(QFile::permissions(writer.path()) & others, 0);
}

TEST_F(ProtectionJournalTest, OneThatCannotBeReadIsReportedAndReplacedByTheNextRecord) {
    const QString path = journal().path();
    EXPECT_TRUE(journal().read().problem.isEmpty()); // none yet: nothing recorded, nothing wrong
    const struct {
        const char* name;
        QByteArray content; // written to the file, or to the target of a link when link is set
        bool link;
    } cases[]{
        {"not JSON", "{\"runs\": ", false},
        {"JSON of another kind", R"({"format":"qensys-backup-record","runs":{}})", false},
        {"a link", R"({"format":"qensys-protection-journal","version":1})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the journal, so a record left by the previous case cannot hide
        // the broken file.
        QFile::remove(path);
        QFile out(c.link ? m_dir.filePath(u"elsewhere.json"_s) : path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        if (c.link) {
            ASSERT_TRUE(QFile::link(out.fileName(), path));
        }
        const ProtectionJournal::State unreadable = journal().read();
        // The problem text names the path, and nothing is taken from the broken file.
        EXPECT_TRUE(unreadable.problem.contains(path)) << unreadable.problem.toStdString();
        EXPECT_FALSE(unreadable.runs.last);

        // Recording over an unreadable journal replaces it instead of failing, so the next read is
        // clean.
        ASSERT_TRUE(journal().recordDrill({QDateTime(QDate(2027, 1, 4), QTime(3, 0)), true, u"x.bak"_s, {}}));
        const ProtectionJournal::State replaced = journal().read();
        EXPECT_TRUE(replaced.problem.isEmpty()) << replaced.problem.toStdString();
        EXPECT_TRUE(replaced.drills.last);
    }
    QFile target(m_dir.filePath(u"elsewhere.json"_s)); // a link's target is left alone
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    // The last case is the link: its target still holds what was written before, so the record
    // replaced the link instead of writing through it.
    EXPECT_EQ(target.readAll(), std::end(cases)[-1].content);
}

// Records copies to destinations "<prefix>1" ... into the journal of the folder app.
void recordCopies(const QString& app, const QString& prefix) {
    FakeDailyTimer timer;
    ProtectionJournal journal(scheduleIn(app, timer));
    // Each program uses its own prefix, so the 100 destinations of one never overlap those of the
    // other.
    for (int i = 1; i <= RecordsPerProgram; ++i) {
        ASSERT_TRUE(journal.recordCopy(prefix + QString::number(i),
                                       {QDateTime(QDate(2027, 1, 4), QTime(2, 30)), true, u"a.bak"_s, {}}));
    }
}

// Run in a child process: records copies into the journal of the folder it is given.
TEST(ProtectionJournalOtherProgram, DISABLED_RecordsCopies) {
    // The parent waits for this line before its own records, so both programs write during the
    // same period.
    std::puts("recording");
    std::fflush(stdout);
    recordCopies(qEnvironmentVariable(ChildVariable), u"/mnt/child"_s);
}

// A drill and a run may finish at once: each one's record reads the journal and replaces it.
TEST_F(ProtectionJournalTest, TwoProgramsRecordingAtOnceLoseNothing) {
    // The child runs the disabled test by its full name, with the variable set to this fixture's
    // folder.
    ChildTest child(u"ProtectionJournalOtherProgram.DISABLED_RecordsCopies"_s,
                    {{QString::fromLatin1(ChildVariable), app()}});
    ASSERT_TRUE(child.waitFor("recording")) << child.output().constData();
    recordCopies(app(), u"/mnt/parent"_s);
    ASSERT_TRUE(child.finish()) << child.output().constData();

    // Both sets of 100 destinations must remain; a record that replaced the file from a stale read
    // would drop the other program's entries.
    EXPECT_EQ(journal().read().copies.size(), 2 * RecordsPerProgram);
}

} // namespace
} // namespace qensys::test
