#include "platform/error/ComError.h"
#include "platform/os/CronDaemon.h"
#include "platform/os/CrontabTimer.h"
#include "platform/os/SystemdUserTimer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys {
namespace {

// Stands in for systemctl and crontab: records each call, fails the call failOn (and the calls
// that add arguments to it), and keeps a crontab in memory.
class FakeRunner : public ProcessRunner {
public:
    Result run(const QString& program, const QStringList& arguments, const QByteArray& input) override {
        const QString call = (QStringList{program} + arguments).join(u' ');
        calls.append(call);
        Result result{true, 0, {}, {}};
        if (!failOn.isEmpty() && (call == failOn || call.startsWith(failOn + u' '))) {
            result.exitCode = 1;
            result.error = u"Failed to connect to bus"_s;
            return result;
        }
        if (program == u"crontab"_s && arguments == QStringList{u"-l"_s}) {
            if (!crontab) {
                return {true, 1, {}, u"no crontab for user"_s};
            }
            result.output = *crontab;
        } else if (program == u"crontab"_s) {
            crontab = QString::fromUtf8(input);
        }
        return result;
    }

    QStringList calls;
    QString failOn;
    std::optional<QString> crontab;
};

DailyTask backupTask(const QString& app) {
    return {u"qensys-backup-1"_s,
            QTime(2, 30, 15),
            {u"/opt/qensys"_s, u"--db"_s, u"/data/It's 100% mine.db"_s, u"--app-dir"_s, app, u"schedule"_s,
             u"run"_s},
            u"qensys scheduled backup"_s};
}

class SystemdUserTimerTest : public ::testing::Test {
protected:
    SystemdUserTimerTest() {
        auto runner = std::make_unique<FakeRunner>();
        m_runner = runner.get();
        m_timer =
            std::make_unique<SystemdUserTimer>(QDir(m_units.filePath(u"systemd/user"_s)), std::move(runner));
    }
    QString unit(const char* name) const {
        return m_units.filePath(u"systemd/user/"_s + QString::fromLatin1(name));
    }
    static QString read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_units;
    FakeRunner* m_runner = nullptr;
    std::unique_ptr<SystemdUserTimer> m_timer;
};

TEST_F(SystemdUserTimerTest, InstallWritesBothUnitsAndStartsTheTimer) {
    m_timer->install(backupTask(u"/home/a/app/"_s));
    EXPECT_EQ(
        read(unit("qensys-backup-1.service")),
        u"[Unit]\nDescription=qensys scheduled backup\n\n[Service]\nType=oneshot\n"
        "ExecStart=\"/opt/qensys\" \"--db\" \"/data/It's 100%% mine.db\" \"--app-dir\" \"/home/a/app/\" "
        "\"schedule\" \"run\"\n"_s);
    EXPECT_EQ(read(unit("qensys-backup-1.timer")),
              u"[Unit]\nDescription=qensys scheduled backup\n\n[Timer]\nOnCalendar=*-*-* 02:30:15\n"
              "AccuracySec=1s\nPersistent=false\n\n[Install]\nWantedBy=timers.target\n"_s);
    EXPECT_EQ(QFile::permissions(unit("qensys-backup-1.service")) & QFileDevice::ReadOther, 0);
    EXPECT_EQ(m_runner->calls, (QStringList{u"systemctl --user daemon-reload"_s,
                                            u"systemctl --user enable qensys-backup-1.timer"_s,
                                            u"systemctl --user restart qensys-backup-1.timer"_s}));
    EXPECT_TRUE(
        m_timer->find(u"qensys-backup-1"_s).value_or(QString()).contains(u"OnCalendar=*-*-* 02:30:15"_s));

    m_timer->remove(u"qensys-backup-1"_s);
    EXPECT_FALSE(QFile::exists(unit("qensys-backup-1.timer")));
    EXPECT_FALSE(QFile::exists(unit("qensys-backup-1.service")));
    EXPECT_TRUE(m_runner->calls.contains(u"systemctl --user disable --now qensys-backup-1.timer"_s));
    EXPECT_FALSE(m_timer->find(u"qensys-backup-1"_s));
}

TEST_F(SystemdUserTimerTest, AFailedInstallLeavesWhatWasThereBefore) {
    m_runner->failOn = u"systemctl --user enable"_s;
    EXPECT_THROW(m_timer->install(backupTask(u"/a/"_s)), ComError);
    EXPECT_FALSE(QFile::exists(unit("qensys-backup-1.timer")));
    EXPECT_FALSE(QFile::exists(unit("qensys-backup-1.service")));

    m_runner->failOn.clear();
    m_timer->install(backupTask(u"/a/"_s));
    const QString before = read(unit("qensys-backup-1.service"));
    m_runner->failOn = u"systemctl --user restart"_s;
    DailyTask other = backupTask(u"/b/"_s);
    try {
        m_timer->install(other);
        FAIL() << "installed";
    } catch (const ComError& error) {
        EXPECT_TRUE(error.description().contains(u"Failed to connect to bus"_s))
            << error.description().toStdString();
    }
    EXPECT_EQ(read(unit("qensys-backup-1.service")), before);
}

TEST(CrontabTimerTest, OneMarkedLinePerTaskBesideTheUsersOwnLines) {
    auto runner = std::make_unique<FakeRunner>();
    FakeRunner& fake = *runner;
    CrontabTimer timer(std::move(runner));
    EXPECT_FALSE(timer.find(u"qensys-backup-1"_s));

    timer.install(backupTask(u"/home/a/app/"_s));
    const QString line = u"30 2 * * * '/opt/qensys' '--db' '/data/It'\\''s 100\\% mine.db' '--app-dir' "
                         "'/home/a/app/' 'schedule' 'run' # qensys:qensys-backup-1"_s;
    EXPECT_EQ(fake.crontab, line + u"\n"_s);

    fake.crontab = u"MAILTO=a\n0 1 * * * backup-photos\n"_s + line + u"\n"_s;
    DailyTask later = backupTask(u"/home/a/app/"_s);
    later.at = QTime(23, 5);
    timer.install(later);
    EXPECT_EQ(fake.crontab->count(u"# qensys:qensys-backup-1"_s), 1);
    EXPECT_TRUE(fake.crontab->startsWith(u"MAILTO=a\n0 1 * * * backup-photos\n5 23 * * * "_s))
        << fake.crontab->toStdString();
    EXPECT_TRUE(timer.find(u"qensys-backup-1"_s).value_or(QString()).startsWith(u"5 23 "_s));

    timer.remove(u"qensys-backup-1"_s);
    EXPECT_EQ(fake.crontab, u"MAILTO=a\n0 1 * * * backup-photos\n"_s);
}

TEST(CrontabTimerTest, AFailedWriteRaisesAndChangesNothing) {
    auto runner = std::make_unique<FakeRunner>();
    FakeRunner& fake = *runner;
    fake.crontab = u"0 1 * * * backup-photos\n"_s;
    fake.failOn = u"crontab -"_s;
    CrontabTimer timer(std::move(runner));
    EXPECT_THROW(timer.install(backupTask(u"/a/"_s)), ComError);
    EXPECT_EQ(fake.crontab, u"0 1 * * * backup-photos\n"_s);
}

// The process table as /proc shows it: a folder per process with its name in "comm".
TEST(CronDaemonTest, FoundByItsProcessName) {
    QTemporaryDir proc;
    const auto addProcess = [&proc](const char* pid, const QByteArray& name) {
        QDir().mkpath(proc.filePath(QString::fromLatin1(pid)));
        QFile comm(proc.filePath(QString::fromLatin1(pid) + u"/comm"_s));
        ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
        comm.write(name + "\n");
    };
    addProcess("1", "systemd");
    addProcess("77", "cronolog");
    QDir().mkpath(proc.filePath(u"self"_s));
    EXPECT_FALSE(CronDaemon::running(proc.path(), {u"cron"_s, u"crond"_s}));
    addProcess("412", "crond");
    EXPECT_TRUE(CronDaemon::running(proc.path(), {u"cron"_s, u"crond"_s}));
    // The kernel keeps 15 characters of a name.
    addProcess("500", "a-very-long-cro");
    EXPECT_TRUE(CronDaemon::running(proc.path(), {u"a-very-long-cron-daemon"_s}));
    EXPECT_FALSE(CronDaemon::running(proc.path() + u"/nothing"_s, {u"crond"_s}));
}

} // namespace
} // namespace qensys
