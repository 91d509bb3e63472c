#include "platform/error/ComError.h"
#include "platform/os/CronDaemon.h"
#include "platform/os/CrontabTimer.h"
#include "platform/os/SystemdUserTimer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys {
namespace {

// Stands in for systemctl and crontab: records each call, fails the call failOn (and the calls
// that add arguments to it), and keeps a crontab in memory, byte for byte.
class FakeRunner : public ProcessRunner {
public:
    // The call is joined with single spaces, so failOn can name a call or any prefix of it that
    // ends at a word. "systemctl --user enable" fails "systemctl --user enable
    // qensys-backup-1.timer". The failure is returned before the crontab is stored, so a failed
    // write leaves the stored crontab as it was.
    Result run(const QString& program, const QStringList& arguments, const QByteArray& input) override {
        const QString call = (QStringList{program} + arguments).join(u' ');
        calls.append(call);
        Result result{true, 0, {}, {}};
        if (!failOn.isEmpty() && (call == failOn || call.startsWith(failOn + u' '))) {
            result.exitCode = 1;
            result.error = u"Failed to connect to bus"_s;
            return result;
        }
        // With no stored crontab, the listing answers as crontab does for a user without one: a
        // failing result and a message saying so.
        if (program == u"crontab"_s && arguments == QStringList{u"-l"_s}) {
            if (!crontab) {
                return {true, 1, {}, u"no crontab for user"_s};
            }
            result.output = *crontab;
        } else if (program == u"crontab"_s) {
            crontab = input;
        }
        return result;
    }

    // Every call in order, as program and arguments joined by spaces.
    QStringList calls;
    // Empty means no call fails.
    QString failOn;
    // Unset means the user has no crontab at all, which differs from an empty one.
    std::optional<QByteArray> crontab;
};

// The database path holds an apostrophe and a '%', both special to cron's line or the shell. The
// time has seconds, which a crontab line cannot carry but a systemd timer keeps.
DailyTask backupTask(const QString& app) {
    return {u"qensys-backup-1"_s,
            QTime(2, 30, 15),
            {u"/opt/qensys"_s, u"--db"_s, u"/data/It's 100% mine.db"_s, u"--app-dir"_s, app, u"schedule"_s,
             u"run"_s},
            u"qensys scheduled backup"_s};
}

// Group and other read and write bits; an installed unit file must have none of them.
constexpr QFileDevice::Permissions OthersMayAccess(QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ReadOther | QFileDevice::WriteOther);

QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The 95 characters from space to '~', including both quotes, the backslash, '%' and '$'.
QString printableAscii() {
    QString text;
    for (char16_t c = 0x20; c < 0x7f; ++c) {
        text += QChar(c);
    }
    return text;
}

// A folder name holding every printable ASCII character ('/' aside), and the other names a
// hostile or merely unusual path may carry.
QStringList unusualNames() {
    return {printableAscii().remove(u'/'),
            u"x\\%y"_s,
            u"$HOME ${USER}"_s,
            u"tab\there"_s,
            u"备份 数据"_s,
            u"-leading"_s};
}

// A program at folder/qensys that writes its arguments, one a line, to the file that
// QENSYS_RECORD names: what the timer really started.
QString standIn(const QString& folder) {
    // The script writes "$@" and not $0, so the record holds every word after the program path.
    EXPECT_TRUE(QDir().mkpath(folder));
    QString path = folder + u"/qensys"_s;
    QFile program(path);
    EXPECT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\nfor word; do printf '%s\\n' \"$word\"; done > \"$QENSYS_RECORD\"\n");
    program.close();
    // Owner-only read, write and execute, so the script can be started directly.
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The task a schedule installs with the name at each of its three paths: the program's folder,
// the database and the application folder.
DailyTask taskWith(const QString& root, const QString& name) {
    // The database and application folder are relative to the working directory, so the words
    // reach the program exactly as written. Only the program's path is absolute, under root.
    return {u"qensys-backup-1"_s,
            QTime(2, 30),
            {standIn(root + u'/' + name), u"--db"_s, name + u".db"_s, u"--app-dir"_s, name + u'/',
             u"schedule"_s, u"run"_s},
            u"qensys scheduled backup"_s};
}

class CrontabTimerTest : public ::testing::Test {
protected:
    // The raw pointer is taken before ownership moves into the timer, and stays valid as long as
    // m_timer lives.
    CrontabTimerTest() {
        auto runner = std::make_unique<FakeRunner>();
        m_runner = runner.get();
        m_timer = std::make_unique<CrontabTimer>(std::move(runner));
    }

    // What cron hands to "sh -c" for a line: the command field, ended by the first '%' without a
    // backslash before it; the backslash of "\%" is dropped, and Debian's cron also drops a
    // backslash before a backslash (other crons keep it).
    static QByteArray cronCommand(const QByteArray& line, bool dropsDoubledBackslash) {
        // Skips the five time fields by finding five spaces, which relies on single spaces between
        // fields. In "30 2 * * * cmd", at ends on 'c'.
        qsizetype at = 0;
        for (int field = 0; field < 5; ++field) {
            at = line.indexOf(' ', at) + 1;
        }
        QByteArray command;
        for (qsizetype i = at; i < line.size(); ++i) {
            const char c = line.at(i);
            // Only "\%" is always unescaped; "\\" becomes one backslash only when
            // dropsDoubledBackslash is set. Testing both flavours means the line must work whether
            // or not the backslash is dropped.
            if (c == '\\' && i + 1 < line.size() &&
                (line.at(i + 1) == '%' || (dropsDoubledBackslash && line.at(i + 1) == '\\'))) {
                command += line.at(++i);
            } else if (c == '%') {
                // Cron passes the rest after an unescaped '%' as input, not as part of the
                // command.
                break;
            } else {
                command += c;
            }
        }
        return command;
    }

    // Runs a crontab line as cron runs it; the words the program received.
    QStringList runAsCron(const QString& line, bool dropsDoubledBackslash) {
        const QString record = m_dir.filePath(u"record"_s);
        // Removing the old record keeps a run that starts nothing from passing on a record left by
        // the previous name.
        QFile::remove(record);
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QENSYS_RECORD"_s, record);
        shell.setProcessEnvironment(environment);
        // The working directory is the temporary folder, so the relative paths from taskWith
        // resolve inside it.
        shell.setWorkingDirectory(m_dir.path());
        shell.start(u"/bin/sh"_s,
                    {u"-c"_s, QString::fromUtf8(cronCommand(line.toUtf8(), dropsDoubledBackslash))});
        EXPECT_TRUE(shell.waitForFinished(10000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        // Empty parts are skipped because the script ends each word with a line end. No tested
        // word here is empty.
        return read(record).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    FakeRunner* m_runner = nullptr;
    std::unique_ptr<CrontabTimer> m_timer;
};

// Each task gets one line, marked by a trailing "# qensys:" comment with its name.
TEST_F(CrontabTimerTest, OneMarkedLinePerTaskBesideTheUsersOwnLines) {
    EXPECT_FALSE(m_timer->find(u"qensys-backup-1"_s));

    m_timer->install(backupTask(u"/home/a/app/"_s));
    // Each word is single-quoted, with an apostrophe written as '\'' and '%' as \% outside the
    // quotes. Cron drops that backslash, and sh then joins "100", "%" and " mine.db".
    const QByteArray line = "30 2 * * * '/opt/qensys' '--db' '/data/It'\\''s 100'\\%' mine.db' '--app-dir' "
                            "'/home/a/app/' 'schedule' 'run' # qensys:qensys-backup-1";
    EXPECT_EQ(m_runner->crontab, line + '\n');

    m_runner->crontab = "MAILTO=a\n0 1 * * * backup-photos\n" + line + '\n';
    DailyTask later = backupTask(u"/home/a/app/"_s);
    later.at = QTime(23, 5);
    // Installing again with 23:05 replaces the marked line in place after the user's own lines,
    // instead of adding a second one.
    m_timer->install(later);
    EXPECT_EQ(m_runner->crontab->count("# qensys:qensys-backup-1"), 1);
    EXPECT_TRUE(m_runner->crontab->startsWith("MAILTO=a\n0 1 * * * backup-photos\n5 23 * * * "))
        << m_runner->crontab->toStdString();
    EXPECT_TRUE(m_timer->find(u"qensys-backup-1"_s).value_or(QString()).startsWith(u"5 23 "_s));

    // Removing deletes only the marked line and keeps the user's lines.
    m_timer->remove(u"qensys-backup-1"_s);
    EXPECT_EQ(m_runner->crontab, "MAILTO=a\n0 1 * * * backup-photos\n");
}

TEST_F(CrontabTimerTest, EveryWordReachesTheProgramByteForByte) {
    for (const QString& name : unusualNames()) {
        const DailyTask task = taskWith(m_dir.path(), name);
        const QString line = CrontabTimer::line(task);
        for (const bool debian : {true, false}) {
            // The program receives every word after its path, so command.mid(1) is what the record
            // must hold, for both cron flavours.
            EXPECT_EQ(runAsCron(line, debian), task.command.mid(1))
                << "name: " << name.toStdString() << "\nline: " << line.toStdString();
        }
    }
}

TEST_F(CrontabTimerTest, ALineBreakInAnyPathIsRefusedNamingIt) {
    m_runner->crontab = "0 1 * * * backup-photos\n";
    // After the line break comes a complete crontab line that would touch PWNED every minute. A
    // carriage return is tried as well.
    const QString hostile = m_dir.path() + u"/x\n* * * * * touch "_s + m_dir.path() + u"/PWNED #"_s;
    // Words 0, 2 and 4 are the program, the database and the application folder.
    for (const int word : {0, 2, 4}) {
        for (const QString& breaking : {hostile, u"/data/a\rb"_s}) {
            DailyTask task = backupTask(u"/home/a/app/"_s);
            task.command[word] = breaking;
            try {
                m_timer->install(task);
                FAIL() << "installed " << breaking.toStdString();
            } catch (const ComError& error) {
                EXPECT_TRUE(error.description().contains(breaking)) << error.description().toStdString();
                // The error must quote the offending path and name the line break.
                EXPECT_TRUE(error.description().contains(u"换行"_s)) << error.description().toStdString();
            }
        }
    }
    // After every refusal the crontab is still byte for byte what it was.
    EXPECT_EQ(m_runner->crontab, "0 1 * * * backup-photos\n");
}

TEST_F(CrontabTimerTest, TheUsersOtherLinesStayByteForByte) {
    // A job of another program with a Latin-1 path, a CRLF line and no final line end.
    const QByteArray own = "0 1 * * * /opt/caf\xe9/run --to /srv/\xff\xfe\n# note\r\n15 3 * * 1 tar c /x";
    m_runner->crontab = own;
    m_timer->install(backupTask(u"/home/a/app/"_s));
    ASSERT_TRUE(m_runner->crontab->startsWith(own + '\n')) << m_runner->crontab->toStdString();
    m_timer->remove(u"qensys-backup-1"_s);
    EXPECT_EQ(m_runner->crontab, own + '\n');
}

TEST_F(CrontabTimerTest, AFailedWriteRaisesAndChangesNothing) {
    m_runner->crontab = "0 1 * * * backup-photos\n";
    // "crontab -" is the write; the listing "crontab -l" still succeeds.
    m_runner->failOn = u"crontab -"_s;
    EXPECT_THROW(m_timer->install(backupTask(u"/a/"_s)), ComError);
    EXPECT_EQ(m_runner->crontab, "0 1 * * * backup-photos\n");
}

class SystemdUserTimerTest : public ::testing::Test {
protected:
    SystemdUserTimerTest() {
        auto runner = std::make_unique<FakeRunner>();
        m_runner = runner.get();
        // Units go to a systemd/user folder inside a temporary folder instead of the user's real
        // one.
        m_timer = std::make_unique<SystemdUserTimer>(QDir(unitFolder()), std::move(runner));
    }
    QString unitFolder() const { return m_units.filePath(u"systemd/user"_s); }
    QString unit(const char* name) const { return unitFolder() + u'/' + QString::fromLatin1(name); }

    // systemd's own verdict on the installed units: its complaints, empty when it has none.
    QString verify() const {
        QProcess analyze;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the runtime folder at the temporary folder, whose systemd/user subfolder holds
        // the units under test.
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_units.path());
        analyze.setProcessEnvironment(environment);
        analyze.start(u"systemd-analyze"_s, {u"--user"_s, u"verify"_s, unit("qensys-backup-1.service"),
                                             unit("qensys-backup-1.timer")});
        EXPECT_TRUE(analyze.waitForFinished(30000));
        const QString complaints = QString::fromUtf8(analyze.readAllStandardError());
        // Complaints about other units of the machine are not ours.
        QStringList ours;
        for (const QString& complaint : complaints.split(u'\n')) {
            if (complaint.contains(u"qensys-backup-1"_s)) {
                ours.append(complaint);
            }
        }
        // A failure that names none of our units still returns everything it said, so it is never
        // reported as empty.
        if (analyze.exitCode() != 0 && ours.isEmpty()) {
            ours.append(complaints);
        }
        return ours.join(u'\n');
    }

    QTemporaryDir m_units;
    FakeRunner* m_runner = nullptr;
    std::unique_ptr<SystemdUserTimer> m_timer;
};

// The words of the service's ExecStart= as systemd.service(5) and systemd.syntax(7) describe
// them: a ':' before the executable turns variable expansion off, a word in double quotes takes
// C escapes, "%%" is one '%'.
QStringList execStartWords(const QString& service) {
    // The value runs from just after "\nExecStart=" to the next line end.
    const QString prefix = u"\nExecStart="_s;
    const qsizetype start = service.indexOf(prefix) + prefix.size();
    const QByteArray value = service.mid(start, service.indexOf(u'\n', start) - start).toUtf8();
    // A leading ':' turns variable expansion off, and the loop then starts after it.
    const bool expands = !value.startsWith(':');
    QStringList words;
    QByteArray word;
    bool quoted = false;
    for (qsizetype i = expands ? 0 : 1; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '"') {
            // A closing quote ends a word. The bytes are decoded only then, so \x escapes that
            // make up one UTF-8 character join before decoding.
            if (quoted) {
                words.append(QString::fromUtf8(word));
                word.clear();
            }
            quoted = !quoted;
        } else if (quoted && c == '%') {
            // Inside quotes a '%' must be doubled; any other specifier fails the check.
            EXPECT_EQ(value.at(++i), '%') << "a specifier in " << value.toStdString();
            word += c;
        } else if (quoted && c == '\\') {
            // Only \x is decoded; any other escaped character is taken as it stands. A line break
            // must therefore appear as \x0a for the words to match.
            const char escaped = value.at(++i);
            if (escaped == 'x') {
                // The two hex digits give one byte, for example \x25 gives '%'.
                word += static_cast<char>(value.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else {
                word += escaped;
            }
        } else if (quoted) {
            word += c;
        }
        // Outside quotes only spaces and the quotes themselves may appear.
        EXPECT_TRUE(quoted || c == ' ' || c == '"') << "unquoted " << c << " in " << value.toStdString();
    }
    // With expansion on, no word may hold "$" before a name or '{', and "$$" stands for one '$'.
    if (expands) {
        for (QString& each : words) {
            EXPECT_FALSE(QString(each).remove(u"$$"_s).contains(QRegularExpression(u"\\$[A-Za-z_{]"_s)))
                << "a variable in " << value.toStdString();
            each.replace(u"$$"_s, u"$"_s);
        }
    }
    return words;
}

TEST_F(SystemdUserTimerTest, InstallWritesBothUnitsOwnerOnlyAndStartsTheTimer) {
    m_timer->install(backupTask(u"/home/a/app/"_s));
    // The ':' turns expansion off, so '$' stays as it is, while '%' is still doubled.
    EXPECT_EQ(
        read(unit("qensys-backup-1.service")),
        u"[Unit]\nDescription=qensys scheduled backup\n\n[Service]\nType=oneshot\n"
        "ExecStart=:\"/opt/qensys\" \"--db\" \"/data/It's 100%% mine.db\" \"--app-dir\" \"/home/a/app/\" "
        "\"schedule\" \"run\"\n"_s);
    // The timer keeps the seconds, and AccuracySec=1s is set alongside them.
    EXPECT_EQ(read(unit("qensys-backup-1.timer")),
              u"[Unit]\nDescription=qensys scheduled backup\n\n[Timer]\nOnCalendar=*-*-* 02:30:15\n"
              "AccuracySec=1s\nPersistent=false\n\n[Install]\nWantedBy=timers.target\n"_s);
    for (const char* name : {"qensys-backup-1.service", "qensys-backup-1.timer"}) {
        EXPECT_EQ(QFile::permissions(unit(name)) & OthersMayAccess, 0) << name;
    }
    // Reload first so systemd reads the new files, then enable and restart the timer.
    EXPECT_EQ(m_runner->calls, (QStringList{u"systemctl --user daemon-reload"_s,
                                            u"systemctl --user enable qensys-backup-1.timer"_s,
                                            u"systemctl --user restart qensys-backup-1.timer"_s}));
    EXPECT_TRUE(
        m_timer->find(u"qensys-backup-1"_s).value_or(QString()).contains(u"OnCalendar=*-*-* 02:30:15"_s));

    m_timer->remove(u"qensys-backup-1"_s);
    EXPECT_FALSE(QFile::exists(unit("qensys-backup-1.timer")));
    EXPECT_FALSE(QFile::exists(unit("qensys-backup-1.service")));
    // Removal disables the timer and stops it in the same call.
    EXPECT_TRUE(m_runner->calls.contains(u"systemctl --user disable --now qensys-backup-1.timer"_s));
    EXPECT_FALSE(m_timer->find(u"qensys-backup-1"_s));
}

TEST_F(SystemdUserTimerTest, EveryWordReachesTheProgramAsSystemdReadsTheUnit) {
    if (QStandardPaths::findExecutable(u"systemd-analyze"_s).isEmpty()) {
        GTEST_SKIP() << "systemd-analyze is not installed: systemd's own parser cannot check the units";
    }
    QTemporaryDir programs;
    // The program's folder takes whatever systemd accepts in an executable's name; the other
    // words anything at all.
    const QStringList programFolders{printableAscii().remove(u'/').remove(u'"').remove(u'\'').remove(u'\\'),
                                     u"备份 数据"_s, u"-leading"_s};
    for (const QString& folder : programFolders) {
        // A line break and a carriage return are tried only in the non-program words, whose text
        // is only parsed and never run here.
        for (const QString& word : unusualNames() + QStringList{u"a\nb\rc"_s}) {
            DailyTask task = taskWith(programs.path(), folder);
            task.command[2] = word;
            task.command[4] = programs.path() + u'/' + word;
            m_timer->install(task);
            // The units are verified after each install, since each install overwrites the same
            // two files.
            EXPECT_EQ(verify(), QString()) << read(unit("qensys-backup-1.service")).toStdString();
            EXPECT_EQ(execStartWords(read(unit("qensys-backup-1.service"))), task.command)
                << read(unit("qensys-backup-1.service")).toStdString();
        }
    }
}

TEST_F(SystemdUserTimerTest, AProgramPathSystemdCannotStartIsRefusedWithTheReason) {
    for (const QString& folder : {u"/opt/it's"_s, u"/opt/say \"hi\""_s, u"/opt/back\\slash"_s, u"/opt/a\nb"_s,
                                  u"/opt/a\rb"_s, u"/opt/a\tb"_s}) {
        DailyTask task = backupTask(u"/home/a/app/"_s);
        task.command[0] = folder + u"/qensys"_s;
        try {
            m_timer->install(task);
            FAIL() << "installed " << folder.toStdString();
        } catch (const ComError& error) {
            EXPECT_TRUE(error.description().contains(task.command[0])) << error.description().toStdString();
            EXPECT_TRUE(error.description().contains(u"systemd"_s)) << error.description().toStdString();
        }
        // The refusal comes before anything is written or any systemctl call is made.
        EXPECT_FALSE(QFile::exists(unit("qensys-backup-1.service")));
        EXPECT_TRUE(m_runner->calls.isEmpty());
    }
}

TEST_F(SystemdUserTimerTest, AFailedInstallLeavesWhatWasThereBefore) {
    m_runner->failOn = u"systemctl --user enable"_s;
    EXPECT_THROW(m_timer->install(backupTask(u"/a/"_s)), ComError);
    // With no earlier install to keep, a failed enable leaves neither unit file behind.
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
        // The error carries the runner's own text.
        EXPECT_TRUE(error.description().contains(u"Failed to connect to bus"_s))
            << error.description().toStdString();
    }
    // The failed reinstall for "/b/" leaves the earlier service file unchanged.
    EXPECT_EQ(read(unit("qensys-backup-1.service")), before);
}

// The process table as /proc shows it: a folder per process with its name in "comm".
TEST(CronDaemonTest, FoundByItsProcessName) {
    QTemporaryDir proc;
    const auto addProcess = [&proc](const char* pid, const QByteArray& name) {
        QDir().mkpath(proc.filePath(QString::fromLatin1(pid)));
        QFile comm(proc.filePath(QString::fromLatin1(pid) + u"/comm"_s));
        ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
        // The name ends with a line end, as "comm" in /proc has.
        comm.write(name + "\n");
    };
    addProcess("1", "systemd");
    addProcess("77", "cronolog");
    // A folder with no "comm" file must be skipped, not treated as a failure.
    QDir().mkpath(proc.filePath(u"self"_s));
    // "cronolog" only begins with "cron", so the name must match whole.
    EXPECT_FALSE(CronDaemon::running(proc.path(), {u"cron"_s, u"crond"_s}));
    addProcess("412", "crond");
    EXPECT_TRUE(CronDaemon::running(proc.path(), {u"cron"_s, u"crond"_s}));
    // The kernel keeps 15 characters of a name.
    addProcess("500", "a-very-long-cro");
    // The wanted name is cut to its first 15 characters, "a-very-long-cro", before it is compared.
    EXPECT_TRUE(CronDaemon::running(proc.path(), {u"a-very-long-cron-daemon"_s}));
    // A process folder that does not exist means no daemon is running.
    EXPECT_FALSE(CronDaemon::running(proc.path() + u"/nothing"_s, {u"crond"_s}));
}

} // namespace
} // namespace qensys
