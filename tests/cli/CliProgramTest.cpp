/*
 * Runs the command line program as a child process on a sample database in a temporary folder, and
 * checks its exit codes, standard output, standard error, JSON output and the files it leaves.
 * SetUp builds that folder, a logging systemctl script placed first on PATH, and the file whose
 * presence marks a systemd user session. run, runOn, runWith and runJson start the program with
 * the session's global options and store its output in m_stdout and m_stderr, which each test
 * reads right after the call that filled them. runOnTerminal gives the program a pseudo-terminal
 * so the questions it only asks there can be answered. The tests cover help, backup, restore,
 * drills, options, schedules, status, init, passwords and the connection options.
 */
#include "DamagedPage.h"
#include "platform/db/SqliteConnection.h"
#include "sample/SampleDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace qensys {
namespace {

// The command line as cron or a script runs it: on a sample database in a temporary folder,
// with a systemd user session whose systemctl is a script that only logs its calls, so that no
// timer reaches the machine's own configuration.
class CliProgramTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary home: the sample database QenSample.db, a bin folder that
    // prepare puts first on PATH, and the runtime folder that XDG_RUNTIME_DIR points to.
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        sample::openOrCreate(database());
        QDir().mkpath(path(u"bin"_s));
        QDir().mkpath(path(u"runtime/systemd"_s));
        // Opening for writing creates the empty file runtime/systemd/private. The crontab test
        // removes it to run the program without a systemd user session.
        QFile socket(path(u"runtime/systemd/private"_s));
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
        // The systemctl found first on PATH only appends its arguments, one call per line, to
        // systemctl.log, which the schedule tests read back. The log path is in single quotes, so
        // a space in the temporary path stays one word.
        writeProgram(u"systemctl"_s,
                     "#!/bin/sh\necho \"$@\" >> '" + path(u"systemctl.log"_s).toUtf8() + "'\n");
    }

    // The session's global options, then arguments.
    QStringList withSession(const QStringList& arguments) const {
        // The global options come before the command. --db names the sample file and --app-dir the
        // app folder, where writeSettings puts Setting.ini and where the tests read
        // ScheduledBackup.log.
        return QStringList{u"--db"_s, database(), u"--app-dir"_s, path(u"app"_s)} + arguments;
    }
    int run(const QStringList& arguments, const QByteArray& input = {}) {
        // Every command of the fixture's own database goes through here, so the test bodies only
        // give the command and its options.
        return runWith(withSession(arguments), input);
    }
    // The command line on another sample database of the same application folder, created first.
    int runOn(const QString& other, const QStringList& arguments) {
        // The sample is only created when the file is absent, so later calls on the same name keep
        // whatever earlier runs stored there.
        if (!QFileInfo::exists(other)) {
            sample::openOrCreate(other);
        }
        // Same app folder as run, so several databases share one Setting.ini and one schedule log.
        return runWith(QStringList{u"--db"_s, other, u"--app-dir"_s, path(u"app"_s)} + arguments);
    }
    // The environment of every run: the test's own folders and programs.
    void prepare(QProcess& program) const {
        // The environment starts from the test process's own, so the program still finds its
        // libraries. The XDG folders are then pointed into the temporary home: units land in
        // config/systemd/user, and a default database would appear under data, which several tests
        // check never happens.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, path(u"data"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, path(u"config"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, path(u"runtime"_s));
        // bin comes first, so the systemctl and crontab scripts written there are found before the
        // machine's own programs.
        environment.insert(u"PATH"_s, path(u"bin"_s) + u":"_s + environment.value(u"PATH"_s));
        // Inserted last, so a variable a test puts in m_environment, such as the cron daemon name,
        // overrides everything above.
        environment.insert(m_environment);
        program.setProcessEnvironment(environment);
    }
    // Every argument given: the global options too.
    int runWith(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess program;
        prepare(program);
        program.start(QStringLiteral(QENSYS_CLI_PROGRAM), arguments);
        // The input is written and the channel closed before waiting. A program reading standard
        // input to its end then sees end of file after it, and with no input it gets an empty,
        // closed stdin instead of waiting for one.
        program.write(input);
        program.closeWriteChannel();
        // Two minutes bound each run. A timeout fails the test, but the output read so far is
        // still stored below.
        EXPECT_TRUE(program.waitForFinished(120000));
        m_stdout = QString::fromUtf8(program.readAllStandardOutput());
        m_stderr = QString::fromUtf8(program.readAllStandardError());
        // A crash or kill returns -1, which matches none of the exit codes 0 to 3 the tests
        // expect.
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }
    // Runs the program with its standard input and error on a terminal of their own, types typed
    // into it, and returns everything that terminal showed.
    QByteArray runOnTerminal(const QStringList& arguments, const QByteArray& typed) {
        int terminal = -1;
        int side = -1;
        // openpty gives the controlling side in terminal and the program's side in side. No name,
        // settings or window size are requested.
        if (openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return {};
        }
        QProcess program;
        prepare(program);
        // The modifier runs in the child between fork and exec. Only stdin and stderr become the
        // terminal; stdout stays the pipe QProcess reads. Questions and progress therefore appear
        // in the returned bytes, while results still land in m_stdout.
        program.setChildProcessModifier([side] {
            dup2(side, STDIN_FILENO);
            dup2(side, STDERR_FILENO);
        });
        program.start(QStringLiteral(QENSYS_CLI_PROGRAM), withSession(arguments));
        ::close(side);
        // All typed bytes go in at once, before the program asks anything. The terminal buffers
        // them until the program reads an answer; for example, "n\n" answers the first question
        // with n.
        EXPECT_EQ(::write(terminal, typed.constData(), typed.size()), typed.size());
        QByteArray shown;
        // Drained while the program runs, so that a full terminal never holds it up.
        const auto drain = [&](int waitMs) {
            pollfd ready{terminal, POLLIN, 0};
            char buffer[4096];
            while (::poll(&ready, 1, waitMs) > 0) {
                const ssize_t got = ::read(terminal, buffer, sizeof buffer);
                if (got <= 0) {
                    return;
                }
                shown.append(buffer, got);
            }
        };
        // The terminal is drained after every 50 ms of waiting, so the program's output never
        // fills the terminal buffer and blocks the program in a write.
        while (!program.waitForFinished(50)) {
            drain(0);
        }
        // A last drain, waiting up to 100 ms per poll, picks up what the program wrote just before
        // it exited.
        drain(100);
        ::close(terminal);
        // stderr is the terminal here, so only stdout is read back; m_stderr still holds the
        // previous run's text.
        m_stdout = QString::fromUtf8(program.readAllStandardOutput());
        return shown;
    }
    QJsonObject runJson(const QStringList& arguments, const QByteArray& input = {}) {
        // --json goes after every other argument. A failed run fails this expectation, and its
        // empty or unparsable output also parses to an empty object, so the values the test looks
        // up come back undefined.
        EXPECT_EQ(run(arguments + QStringList{u"--json"_s}, input), 0) << m_stderr.toStdString();
        return QJsonDocument::fromJson(m_stdout.toUtf8()).object();
    }
    QString path(const QString& name) const { return m_home.filePath(name); }
    QString database() const { return path(u"QenSample.db"_s); }
    // Trimmed, so that one-line messages compare exactly, without their final newline.
    QString failure() const { return m_stderr.trimmed(); }
    static QByteArray bytesOf(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Reads the CompanyName option straight from a database or backup file opened read only. The
    // rotation and --force tests use it to tell which database a backup came from.
    static QString companyIn(const QString& file) {
        return SqliteConnection::openReadOnly(file)
            ->execute(u"SELECT Data FROM Options WHERE Name = 'CompanyName'"_s)
            .text(u"Data"_s);
    }
    QString readFile(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void writeProgram(const QString& name, const QByteArray& script) const {
        QFile program(path(u"bin/"_s + name));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(script);
        program.close();
        // Owner read, write and execute only, so the script can run when the program finds it on
        // PATH.
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void writeSettings(const QString& text) {
        // Replaces the whole Setting.ini, since WriteOnly truncates. A test that adds to the file
        // reads the old text first and passes it back.
        QDir().mkpath(path(u"app"_s));
        QFile ini(path(u"app/Setting.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text.toUtf8());
    }

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QString m_stdout;
    QString m_stderr;
};

TEST_F(CliProgramTest, HelpForTheProgramAndEachCommandAndOneLineUsageErrors) {
    // The database is deleted first, so the check after the init help shows that help neither
    // opens nor creates it.
    ASSERT_TRUE(QFile::remove(database()));
    ASSERT_EQ(run({u"--help"_s}), 0);
    for (const QString& command : {u"backup"_s, u"restore FILE"_s, u"schedule run"_s,
                                   u"options set NAME VALUE"_s, u"init"_s, u"sizes"_s, u"password"_s}) {
        // Each command, with its arguments, appears in the overall help indented by two spaces.
        EXPECT_TRUE(m_stdout.contains(u"  "_s + command)) << command.toStdString();
    }
    ASSERT_EQ(run({u"init"_s, u"--help"_s}), 0);
    EXPECT_TRUE(m_stdout.contains(u"--dry-run"_s));
    EXPECT_FALSE(QFile::exists(path(u"QenSample.db"_s))); // help opens nothing

    // Each usage error exits with 2 and writes exactly one line to stderr: the message and one
    // newline.
    const struct {
        QStringList arguments;
        const char* message;
    } wrong[]{
        {{u"frobnicate"_s}, "qensys: 没有命令 frobnicate (见 qensys --help)"},
        {{u"schedule"_s},
         "qensys: schedule 后面需要: schedule show, schedule install, schedule copy-to, schedule remove, "
         "schedule run"},
        {{u"backup"_s, u"--bogus"_s}, "qensys: qensys backup 没有选项 --bogus (见 qensys backup --help)"},
        {{u"options"_s, u"set"_s, u"CompanyName"_s},
         "qensys: qensys options set 缺少参数 NAME VALUE (见 qensys options set --help)"},
    };
    for (const auto& example : wrong) {
        EXPECT_EQ(run(example.arguments), 2);
        EXPECT_EQ(m_stderr, QString::fromUtf8(example.message) + u"\n"_s);
    }
}

TEST_F(CliProgramTest, BackupThenRestoreBringsTheDataBack) {
    // With no --to and no settings file naming a backup file, backup has no target and exits with
    // 1.
    EXPECT_EQ(run({u"backup"_s}), 1);
    EXPECT_EQ(failure(), u"qensys: 请选择备份的文件名!"_s);

    const QString file = path(u"before.bak"_s);
    const QJsonObject backup = runJson({u"backup"_s, u"--to"_s, file});
    EXPECT_EQ(backup.value(u"file"_s).toString(), file);
    EXPECT_GT(backup.value(u"size"_s).toInteger(), 0);
    // The size reported in the JSON is the size of the file actually written.
    EXPECT_EQ(QFileInfo(file).size(), backup.value(u"size"_s).toInteger());

    ASSERT_EQ(run({u"options"_s, u"set"_s, u"CompanyName"_s, u"改过的公司"_s}), 0) << m_stderr.toStdString();
    // With no terminal and no --yes, restore has nowhere to ask, so it exits 1, names --yes, and
    // the company name changed above stays.
    EXPECT_EQ(run({u"restore"_s, file}), 1); // no terminal to confirm on
    EXPECT_TRUE(failure().contains(u"--yes"_s));
    EXPECT_EQ(runJson({u"options"_s, u"get"_s, u"CompanyName"_s}).value(u"CompanyName"_s), u"改过的公司"_s);

    ASSERT_EQ(run({u"restore"_s, file, u"--yes"_s}), 0) << m_stderr.toStdString();
    EXPECT_TRUE(m_stdout.startsWith(u"数据库恢复成功!\n恢复前的数据已保存在 "_s)) << m_stdout.toStdString();
    // Exactly two lines: the success line and the line naming the safety copy. The note about a
    // damaged database would be a third.
    EXPECT_EQ(m_stdout.count(u'\n'), 2) << m_stdout.toStdString(); // nothing said of damage
    EXPECT_NE(runJson({u"options"_s, u"get"_s, u"CompanyName"_s}).value(u"CompanyName"_s), u"改过的公司"_s);

    // A missing backup file fails with a message of one line.
    EXPECT_EQ(run({u"restore"_s, path(u"missing.bak"_s), u"--yes"_s}), 1);
    EXPECT_EQ(failure().count(u'\n'), 0);
}

// Under --yes the chosen file is checked beside the restore: a damaged one changes nothing and
// leaves no safety copy. A database that was already damaged is restored, and the result says
// that its safety copy holds it damaged.
TEST_F(CliProgramTest, RestoreWithYesRefusesADamagedFileAndTellsOfADamagedDatabase) {
    const QString good = path(u"good.bak"_s);
    runJson({u"backup"_s, u"--to"_s, good});
    // The root page number of the DictSize table, read from sqlite_master. Page 1 holds the schema
    // itself, so a number above 1 is a page of that table alone.
    const int root = SqliteConnection(database())
                         .execute(u"SELECT rootpage FROM sqlite_master WHERE name = 'DictSize'"_s)
                         .text(u"rootpage"_s)
                         .toInt();
    ASSERT_GT(root, 1);
    const QString bad = path(u"bad.bak"_s);
    ASSERT_TRUE(QFile::copy(good, bad));
    // The copy gets that page overwritten, and restore is then expected to refuse it as damaged.
    test::overwritePage(bad, root);
    ASSERT_EQ(run({u"options"_s, u"set"_s, u"CompanyName"_s, u"改过的公司"_s}), 0) << m_stderr.toStdString();
    // Listed with hidden files, so a safety copy or temporary file left by the refused restore
    // would show up as a difference.
    const QStringList files = QDir(m_home.path()).entryList(QDir::Files | QDir::Hidden);

    EXPECT_EQ(run({u"restore"_s, bad, u"--yes"_s}), 1);
    EXPECT_EQ(failure(), u"qensys: 无法从备份文件'%1'恢复数据库:文件已损坏"_s.arg(bad));
    EXPECT_EQ(QDir(m_home.path()).entryList(QDir::Files | QDir::Hidden), files);
    EXPECT_EQ(runJson({u"options"_s, u"get"_s, u"CompanyName"_s}).value(u"CompanyName"_s), u"改过的公司"_s);

    // Now the live database gets the same damage. Restoring the good file still succeeds, and the
    // JSON says the safety copy holds the damaged database.
    test::overwritePage(database(), root);
    const QJsonObject restored = runJson({u"restore"_s, good, u"--yes"_s});
    EXPECT_TRUE(restored.value(u"safetyCopyDamaged"_s).toBool());
    EXPECT_TRUE(QFileInfo::exists(restored.value(u"safetyCopy"_s).toString()));
    // The restore above replaced the damaged database, so it is damaged again to check the text
    // output, whose third line (index 2) carries the note.
    test::overwritePage(database(), root);
    ASSERT_EQ(run({u"restore"_s, good, u"--yes"_s}), 0) << m_stderr.toStdString();
    EXPECT_EQ(m_stdout.split(u'\n').value(2), u"注意:恢复前的数据库已损坏,安全备份中保存的是损坏的数据库。"_s)
        << m_stdout.toStdString();
    EXPECT_NE(runJson({u"options"_s, u"get"_s, u"CompanyName"_s}).value(u"CompanyName"_s), u"改过的公司"_s);
}

// The busy wait of the settings file bounds the wait from the very first read, opening included.
TEST_F(CliProgramTest, TheBusyWaitOfTheSettingsFileHoldsFromOpeningOn) {
    // BusyWait=1 in the settings is expected to limit waiting on a locked database to one second,
    // including the wait while the program opens the database.
    writeSettings(u"[Database]\nBusyWait=1\n"_s);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database()).constData(), &holder), SQLITE_OK);
    // Another connection's exclusive transaction blocks the program's reads until this holder
    // closes, at the end of the test.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run({u"options"_s, u"get"_s, u"CompanyName"_s}), 1);
    // Twenty seconds is the margin: a run that waited a longer default instead of the configured
    // second would go past it.
    EXPECT_LT(clock.elapsed(), 20000) << "waited for the default busy wait";
    EXPECT_TRUE(failure().contains(u"等待 1 秒后仍未能访问"_s)) << failure().toStdString();
    sqlite3_close(holder);
}

// A backup that defines what this system's backups never hold: none of it runs, and the command
// says so even where --yes leaves no question to show it with.
// A drill of the last backup and its copy at each folder destination, or of the file named, is
// logged; a copy that is not the backup's bytes fails, and so the command exits with 1.
TEST_F(CliProgramTest, DrillChecksTheLastBackupItsCopiesOrTheFileNamedAndLogsIt) {
    // With no backup recorded and no file named, drill has nothing to check and exits 1.
    EXPECT_EQ(run({u"drill"_s}), 1);
    EXPECT_EQ(failure(), u"qensys: 此数据库还没有备份,请给出要演练的备份文件!"_s);
    // The name has a space and a percent sign. The drill JSON and the log must give it back
    // unchanged.
    const QString backup = path(u"nightly 100%.bak"_s);
    ASSERT_EQ(run({u"backup"_s, u"--to"_s, backup}), 0) << m_stderr.toStdString();
    QDir().mkpath(path(u"share"_s));
    const QString copy = path(u"share/nightly 100%.bak"_s);
    ASSERT_TRUE(QFile::copy(backup, copy));
    // Adds a daily 02:30 schedule and copies to the share folder, where the copy made above
    // already carries the backup's name.
    writeSettings(readFile(u"app/Setting.ini"_s) +
                  u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\nStartDate=2020-01-01\n"
                  u"[ScheduledBackup]\nCopyTo=%2\n"_s.arg(path(u"bak/nightly.bak"_s), path(u"share"_s)));
    ASSERT_EQ(run({u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();
    // Two drills come back: the last backup first, then its copy in the share folder, which
    // matches it.
    const QJsonArray drilled = runJson({u"drill"_s}).value(u"drills"_s).toArray();
    ASSERT_EQ(drilled.size(), 2);
    EXPECT_EQ(drilled.at(0).toObject().value(u"file"_s).toString(), backup);
    EXPECT_EQ(drilled.at(1).toObject().value(u"file"_s).toString(), copy);
    EXPECT_EQ(drilled.at(1).toObject().value(u"ok"_s), true);

    QFile changed(copy);
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    // Five bytes of the copy are replaced by five others, so its size stays the same. Since no
    // index holds that value, the file still reads as a database, and only the checksum recorded
    // at backup time can tell the change.
    const qsizetype at = changed.readAll().indexOf("-2401"); // a style number: no index holds it
    ASSERT_GE(at, 0);
    changed.seek(at);
    changed.write("-2409");
    changed.close();
    // One failed copy is enough to make the whole drill exit 1, with a one-line message naming the
    // copy.
    EXPECT_EQ(run({u"drill"_s}), 1);
    EXPECT_EQ(failure(),
              u"qensys: 恢复演练失败: %1: 备份文件的校验和与备份时记录的不同,文件已被改动"_s.arg(copy));
    // Cutting the backup to 4096 bytes and naming it directly makes the drill of that file fail.
    QFile::resize(backup, 4096);
    EXPECT_EQ(run({u"drill"_s, backup}), 1);
    EXPECT_TRUE(failure().startsWith(u"qensys: 恢复演练失败: "_s)) << failure().toStdString();
    const QStringList log = readFile(u"app/ScheduledBackup.log"_s).split(u'\n', Qt::SkipEmptyParts);
    // Five log lines: two from the first drill (backup and copy, both good), two from the second
    // (backup good, copy changed) and one from the cut file. Each line gives the file, a dash and
    // the result, separated by tabs.
    ASSERT_EQ(log.size(), 5);
    EXPECT_TRUE(log.at(0).endsWith(backup + u"\t-\t恢复演练成功"_s)) << log.at(0).toStdString();
    EXPECT_TRUE(log.at(3).contains(copy + u"\t-\t恢复演练失败: "_s)) << log.at(3).toStdString();
    EXPECT_TRUE(log.at(4).contains(u"\t恢复演练失败: "_s)) << log.at(4).toStdString();
    // The drills leave no hidden working file in the home folder or in the share folder.
    for (const QString& folder : {path(QString()), path(u"share"_s)}) {
        EXPECT_TRUE(QDir(folder).entryList({u".qensys-drill-*"_s}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

TEST_F(CliProgramTest, RestoreOfAFileThatHoldsSomethingUnexpectedSaysSoAndRunsNoneOfIt) {
    const QString file = path(u"crafted.bak"_s);
    runJson({u"backup"_s, u"--to"_s, file});
    sqlite3* crafted = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &crafted), SQLITE_OK);
    // Adds a view whose recursive query never ends and registers it for the PROD_JO module in
    // TrelTableAdd. A restore that queried that view would never finish.
    EXPECT_EQ(
        sqlite3_exec(crafted,
                     "CREATE VIEW Stall AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                     "SELECT x AS EndDate FROM n;"
                     "INSERT INTO TrelTableAdd (Module_ID, TableName) VALUES ('PROD_JO', 'Stall')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(crafted);

    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(run({u"restore"_s, file, u"--yes"_s}), 0) << m_stderr.toStdString();
    // The whole restore must take under twenty seconds, so the view was never queried, and stderr
    // has a note line naming it as a view.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(m_stderr.split(u'\n').contains(u"注意:此文件含有意外的内容(视图 Stall)"_s))
        << m_stderr.toStdString();
    EXPECT_TRUE(m_stdout.startsWith(u"数据库恢复成功!"_s)) << m_stdout.toStdString();
}

TEST_F(CliProgramTest, OptionsWithTheDialogsConversionsAndChecks) {
    // options get without a name prints every option as NAME=VALUE, one per line.
    ASSERT_EQ(run({u"options"_s, u"get"_s}), 0);
    EXPECT_TRUE(m_stdout.contains(u"\nZoneCode="_s)) << m_stdout.toStdString();
    // For Procedue_NO_Len, 2.5 is stored and echoed as 2.
    EXPECT_EQ(run({u"options"_s, u"set"_s, u"Procedue_NO_Len"_s, u"2.5"_s}), 0);
    EXPECT_EQ(m_stdout, u"Procedue_NO_Len=2\n"_s);

    const struct {
        const char* name;
        const char* value;
        const char* message;
    } refused[]{
        {"ZoneCode", "ABCD", "qensys: 区域不能超过3位!"},
        {"PAcceptMorePer", "-1", "qensys: 采购收料按单时允许多收百分比必须是大于或等于零数字!"},
        {"Bound_NO_Len", "70000", nullptr},
        {"POAlarm", "maybe", "qensys: 系统选项 POAlarm 的值必须是 True 或 False: \"maybe\""},
        {"NoSuchOption", "1", "qensys: 没有名为 NoSuchOption 的系统选项"},
    };
    // Each refused value exits 1. Where a message is given, stderr must be exactly that line;
    // Bound_NO_Len 70000 is checked only for its exit code.
    for (const auto& example : refused) {
        SCOPED_TRACE(example.name);
        EXPECT_EQ(run({u"options"_s, u"set"_s, QString::fromLatin1(example.name),
                       QString::fromLatin1(example.value)}),
                  1);
        if (example.message != nullptr) {
            EXPECT_EQ(failure(), QString::fromUtf8(example.message));
        }
    }

    const QJsonObject exported = runJson({u"options"_s, u"export"_s});
    // Export gives all 48 options as one JSON object.
    EXPECT_EQ(exported.size(), 48);
    QJsonObject changed{{u"CompanyName"_s, u"新公司"_s}, {u"POAlarm"_s, true}, {u"POAlarmDays"_s, 5}};
    // Import reads the JSON from standard input here. true is stored as the text True, and the
    // number 5 as 5.
    ASSERT_EQ(run({u"options"_s, u"import"_s}, QJsonDocument(changed).toJson()), 0) << m_stderr.toStdString();
    const QJsonObject after = runJson({u"options"_s, u"get"_s});
    EXPECT_EQ(after.value(u"CompanyName"_s), u"新公司"_s);
    EXPECT_EQ(after.value(u"POAlarm"_s), u"True"_s);
    EXPECT_EQ(after.value(u"POAlarmDays"_s), u"5"_s);

    // One bad value keeps every other value of the import out.
    changed.insert(u"ZoneCode"_s, u"TOOLONG"_s);
    changed.insert(u"CompanyName"_s, u"不应保存"_s);
    // Adding an invalid ZoneCode refuses the whole import with 1, and the CompanyName in the same
    // object is not saved.
    EXPECT_EQ(run({u"options"_s, u"import"_s}, QJsonDocument(changed).toJson()), 1);
    EXPECT_EQ(runJson({u"options"_s, u"get"_s, u"CompanyName"_s}).value(u"CompanyName"_s), u"新公司"_s);
}

TEST_F(CliProgramTest, OptionsSetRefusesWhatTheDialogsWouldRefuseOrNotKeep) {
    const struct {
        const char* name;
        const char* value;
        const char* stored; // nullptr: refused with message
        const char* message;
    } examples[]{
        {"ZoneCode", " ab ", "AB", nullptr},
        {"ZoneCode", "A-B", nullptr, "qensys: 区域只能由字母和数字组成!"},
        {"Procedue_Property", "2.7", "2", nullptr},
        {"Procedue_Property", "7", nullptr, "qensys: 默认工票属性必须在1到3之间!"},
        {"Procedue_Property", "0", nullptr, "qensys: 默认工票属性必须在1到3之间!"},
        {"MakeBoundNoType", "2", nullptr, "qensys: 工票产生方式必须是0或1!"},
        {"ImportTimeCardType", "0", nullptr, "qensys: 考勤数据导入方式必须是1或2!"},
        {"ChkMaterialCalcMode", "1", "1", nullptr},
        {"Bound_NO_Len", "11", nullptr, "qensys: 扎号长度必须在0到10之间!"},
        {"Procedue_NO_Len", "1", nullptr, "qensys: 工序长度必须在2到5之间!"},
        {"Prod_Deli_Leday", "501", nullptr, "qensys: 交货日期默认值必须在0到500之间!"},
        {"POAlarmDays", "-366", nullptr, "qensys: 预警提前天数必须在-365到365之间!"},
        {"SalaryDecimalCount", "9", nullptr, "qensys: 工资发放小数位数必须在0到8之间!"},
        {"PrintNum1", "40000", nullptr, "qensys: 数量小数位数必须在-32768到32767之间!"},
        {"PrintNum1", "12.6", "13", nullptr},
        {"PoByPlanNoByBillPer", "0", nullptr, "qensys: 计划采购允许不按单采购百分比必须是非零数字!"},
        {"MSendMorePer", "abc", nullptr, "qensys: 发料单(加工厂)按单时允许多发百分比必须是大于或等于零数字!"},
        {"SalaryBonusFormula", "[加班工资]*(", nullptr, "qensys: 公式错误,请检查!"},
        {"SalaryBonusFormula", "[加班工资]2", nullptr, "qensys: 公式错误,请检查!"},
        {"SalaryBonusFormula", "[加班工资]*2", "[加班工资]*2", nullptr},
    };
    // Each example reads the option, sets it and reads it again. An accepted value must read back
    // as stored: " ab " becomes AB for ZoneCode, 2.7 becomes 2 for Procedue_Property, 12.6 becomes
    // 13 for PrintNum1. A refused value must leave the old one.
    for (const auto& example : examples) {
        SCOPED_TRACE(std::string(example.name) + " " + example.value);
        const QString name = QString::fromLatin1(example.name);
        const QString before = runJson({u"options"_s, u"get"_s, name}).value(name).toString();
        const int code = run({u"options"_s, u"set"_s, name, QString::fromUtf8(example.value)});
        const QString after = runJson({u"options"_s, u"get"_s, name}).value(name).toString();
        if (example.stored != nullptr) {
            EXPECT_EQ(code, 0) << m_stderr.toStdString();
            EXPECT_EQ(after, QString::fromUtf8(example.stored));
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(after, before);
        }
    }
    // Messages are checked in a second pass because the runJson after each set replaces m_stderr,
    // so a refusal's message only lasts until the next run.
    for (const auto& example : examples) {
        if (example.message != nullptr) {
            SCOPED_TRACE(std::string(example.name) + " " + example.value);
            run({u"options"_s, u"set"_s, QString::fromLatin1(example.name),
                 QString::fromUtf8(example.value)});
            EXPECT_EQ(failure(), QString::fromUtf8(example.message));
        }
    }
}

// Two programs each set one option a hundred times, at the same time: every value each of them
// sets is stored in its turn, and no program ever writes an option back over a newer value.
TEST_F(CliProgramTest, TwoProgramsSettingDifferentOptionsLoseNothing) {
    // Both options start at 0. The values 1 to 100 each differ from the one before, so every store
    // is a change the trigger logs.
    const QStringList owned{u"PrintNum1"_s, u"PrintNum2"_s};
    for (const QString& name : owned) {
        ASSERT_EQ(run({u"options"_s, u"set"_s, name, u"0"_s}), 0) << m_stderr.toStdString();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database().toUtf8().constData(), &db), SQLITE_OK);
    // The trigger logs every update that changes Data, in rowid order. IS NOT also counts a change
    // from or to NULL.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE OptionChanges (Name TEXT, Data TEXT);"
                     "CREATE TRIGGER LogOptionChange AFTER UPDATE ON Options WHEN NEW.Data IS NOT OLD.Data "
                     "BEGIN INSERT INTO OptionChanges VALUES (NEW.Name, NEW.Data); END;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);

    constexpr int Sets = 100;
    std::vector<std::unique_ptr<QProcess>> loops;
    for (const QString& name : owned) {
        auto& loop = loops.emplace_back(std::make_unique<QProcess>());
        prepare(*loop);
        // Each shell loop runs the program 100 times, with i as the value. $0 is the program path
        // given after the script, and $@ holds the session options and "options set NAME". A
        // failed run ends the loop with exit 1.
        loop->start(u"/bin/sh"_s,
                    QStringList{u"-c"_s,
                                u"i=1; while [ $i -le %1 ]; do \"$0\" \"$@\" $i >/dev/null || exit 1; "
                                "i=$((i+1)); done"_s.arg(Sets),
                                QStringLiteral(QENSYS_CLI_PROGRAM)} +
                        withSession({u"options"_s, u"set"_s, name}));
    }
    for (auto& loop : loops) {
        // Ten minutes per loop of 100 runs.
        ASSERT_TRUE(loop->waitForFinished(600000));
        EXPECT_EQ(loop->exitCode(), 0) << loop->readAllStandardError().toStdString();
    }

    QStringList expected;
    for (int i = 1; i <= Sets; ++i) {
        expected.append(QString::number(i));
    }
    for (const QString& name : owned) {
        QStringList changes;
        sqlite3_stmt* query = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT Data FROM OptionChanges WHERE Name = ? ORDER BY rowid", -1,
                                     &query, nullptr),
                  SQLITE_OK);
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(query, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(query) == SQLITE_ROW) {
            changes.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))));
        }
        sqlite3_finalize(query);
        // Each option's logged changes must read exactly 1 2 ... 100. A program writing an older
        // value back would add an entry or break the order.
        EXPECT_EQ(changes.join(u' '), expected.join(u' ')) << name.toStdString();
    }
    sqlite3_close(db);
}

TEST_F(CliProgramTest, OptionsImportReadsOnlyARegularFileOrStandardInputOfAFewMegabytes) {
    // A named pipe with no writer: a read would block, so the refusal has to come without reading
    // it.
    ASSERT_EQ(::mkfifo(path(u"fifo"_s).toUtf8().constData(), 0600), 0);
    // 4 MiB. large.json wraps that many bytes in a JSON object, so it is a few bytes over the
    // limit.
    constexpr qint64 Limit = qint64{4} * 1024 * 1024;
    QFile large(path(u"large.json"_s));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    large.write("{\"CompanyName\": \"" + QByteArray(Limit, 'x') + "\"}");
    large.close();

    const struct {
        QString file;
        const char* message;
    } refused[]{
        {u"/dev/zero"_s, "qensys: /dev/zero 不是普通文件,不能导入系统选项"},
        {path(u"fifo"_s), "不是普通文件,不能导入系统选项"},
        {path(u"."_s), "不是普通文件,不能导入系统选项"},
        {path(u"large.json"_s), "超过 4 MB,不能导入系统选项"},
    };
    for (const auto& example : refused) {
        SCOPED_TRACE(example.file.toStdString());
        EXPECT_EQ(run({u"options"_s, u"import"_s, example.file}), 1);
        EXPECT_TRUE(failure().endsWith(QString::fromUtf8(example.message))) << failure().toStdString();
    }
    large.open(QIODevice::ReadOnly);
    // The same bytes on standard input are refused with a message of their own for standard input.
    EXPECT_EQ(run({u"options"_s, u"import"_s}, large.readAll()), 1);
    EXPECT_EQ(failure(), u"qensys: 标准输入超过 4 MB,不能导入系统选项"_s);
}

TEST_F(CliProgramTest, OptionsImportKeepsTheDigitsOfNumbersAndRefusesTwiceNamedOptions) {
    const struct {
        const char* json;
        const char* message; // nullptr: imported
    } examples[]{
        {R"({"CompanyName": 12345678901234567, "PAcceptMorePer": 12.50})", nullptr},
        {R"({"PAcceptMorePer": 12345678901234567})",
         "qensys: 采购收料按单时允许多收百分比的有效数字不能超过15位!"},
        {R"({"PAcceptMorePer": 0.1000000000000000055})",
         "qensys: 采购收料按单时允许多收百分比的有效数字不能超过15位!"},
        {R"({"CompanyName": "A", "POAlarm": true, "CompanyName": "B"})",
         "qensys: 系统选项 CompanyName 出现了不止一次"},
        {R"({"CompanyName": "A", "companyname": "B"})", "qensys: 系统选项 CompanyName 出现了不止一次"},
        {R"({"PAcceptMorePer": "abc"})", "qensys: 采购收料按单时允许多收百分比必须是大于或等于零数字!"},
        {R"({"PoByPlanNoByBillPer": 0})", "qensys: 计划采购允许不按单采购百分比必须是非零数字!"},
        {R"({"PrintNum1": 1e300})", "qensys: 数量小数位数必须在-32768到32767之间!"},
    };
    // The examples run in order on the same database. Only the first imports, and the refused ones
    // change nothing, so the checks at the end see the first example's values.
    for (const auto& example : examples) {
        SCOPED_TRACE(example.json);
        const int code = run({u"options"_s, u"import"_s}, example.json);
        if (example.message == nullptr) {
            EXPECT_EQ(code, 0) << m_stderr.toStdString();
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(failure(), QString::fromUtf8(example.message));
        }
    }
    const QJsonObject stored = runJson({u"options"_s, u"get"_s});
    EXPECT_EQ(stored.value(u"CompanyName"_s).toString(), u"12345678901234567"_s);
    EXPECT_EQ(stored.value(u"PAcceptMorePer"_s).toString(), u"12.5"_s);
}

// A company name read from a backup cannot steer the terminal the restore question is asked on.
TEST_F(CliProgramTest, TextFromAFileReachesTheTerminalWithItsControlCharactersVisible) {
    // ESC [1A moves the cursor up, ESC [2K erases the line, and CR returns to the line start. A
    // name carrying them could overwrite the restore question on the terminal.
    ASSERT_EQ(run({u"options"_s, u"set"_s, u"CompanyName"_s, u"Evil\x1b[1A\x1b[2K\rCo"_s}), 0)
        << m_stderr.toStdString();
    const QString file = path(u"crafted.bak"_s);
    ASSERT_EQ(run({u"backup"_s, u"--to"_s, file}), 0) << m_stderr.toStdString();
    const QByteArray shown = runOnTerminal({u"restore"_s, file}, "n\n");
    // The terminal must show them spelled out as \x1B and \x0D, with no ESC byte at all. Answering
    // n cancels the restore.
    EXPECT_TRUE(shown.contains(R"(公司名称: Evil\x1B[1A\x1B[2K\x0DCo)")) << shown.toStdString();
    EXPECT_FALSE(shown.contains('\x1b')) << shown.toStdString();
    EXPECT_TRUE(shown.contains("已取消,数据库未作任何改变。")) << shown.toStdString();
}

// Each known reason reaches the terminal in the system's words, one line, none of the library's.
TEST_F(CliProgramTest, FailuresSayWhyInTheSystemsWords) {
    // 8192 bytes of x: a file that is not a database backup.
    QFile notes(path(u"notes.bak"_s));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(8192, 'x'));
    notes.close();
    // A stored number too large for its option.
    SqliteConnection(database()).execute(u"UPDATE Options SET Data = '99999' WHERE Name = 'PrintNum1'"_s);
    const struct {
        QStringList arguments;
        QByteArray input;
        QString message;
    } examples[]{
        {{u"backup"_s, u"--to"_s, path(u"no folder/x.bak"_s)},
         {},
         u"qensys: 备份文件'%1'无法写入:文件夹不存在"_s.arg(path(u"no folder/x.bak"_s))},
        {{u"restore"_s, path(u"notes.bak"_s), u"--yes"_s},
         {},
         u"qensys: 此文件不能用于恢复数据库:'%1'不是数据库备份文件,数据库未作任何改变。"_s.arg(
             path(u"notes.bak"_s))},
        {{u"options"_s, u"get"_s, u"PrintNum1"_s}, {}, u"qensys: 数值超出范围"_s},
        {{u"options"_s, u"import"_s},
         R"({"CompanyName": "x" "ZoneCode": 1})",
         u"qensys: 不是系统选项的 JSON 对象: JSON格式不正确(第22个字符处:对象没有结束)"_s},
        {{u"options"_s, u"import"_s, path(u"none.json"_s)},
         {},
         u"qensys: 无法读取文件 %1: 文件或文件夹不存在"_s.arg(path(u"none.json"_s))},
        {{u"--operator"_s, u"9999"_s, u"password"_s}, "a\nb\nb\n", u"qensys: 用户 9999 不存在,密码未修改"_s},
    };
    for (const auto& example : examples) {
        SCOPED_TRACE(example.arguments.join(u' ').toStdString());
        // Each case exits 1, and stderr holds exactly the expected line, with no library text
        // added.
        EXPECT_EQ(run(example.arguments, example.input), 1);
        EXPECT_EQ(failure(), example.message);
    }
}

// A step that tells no amount (reading a backup, checking one) shows on a terminal that it runs.
TEST_F(CliProgramTest, StepsWithoutAKnownAmountShowThatTheyRunOnATerminal) {
    const QString file = path(u"shown.bak"_s);
    ASSERT_EQ(run({u"backup"_s, u"--to"_s, file}), 0) << m_stderr.toStdString();
    const QByteArray shown = runOnTerminal({u"restore"_s, file}, "n\n");
    // While the backup is read, a progress bar and an elapsed time in seconds are drawn. The
    // safety-copy notice comes before the question, which n then declines.
    EXPECT_TRUE(shown.contains("读取备份文件 [======") && shown.contains("0秒")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("恢复前会先把当前数据库备份一份")) << shown.toStdString();
}

TEST_F(CliProgramTest, ScheduleInstallShowRunRemoveOnTheEmbeddedDatabase) {
    // Before any install, show reports not installed.
    EXPECT_EQ(runJson({u"schedule"_s, u"show"_s}).value(u"installed"_s), false);
    // Daily (BackupType=0) at 02:30:00 from 2020-01-01 with no end date, the backup named
    // bak/nightly.bak.
    writeSettings(u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\nStartDate=2020-01-01\n"_s.arg(
        path(u"bak/nightly.bak"_s)));
    QDir().mkpath(path(u"bak"_s));

    ASSERT_EQ(run({u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();
    EXPECT_TRUE(m_stdout.contains(u"每天 02:30:00 执行备份,自 2020-01-01 起,无结束日期。"_s))
        << m_stdout.toStdString();
    const QStringList units = QDir(path(u"config/systemd/user"_s)).entryList(QDir::Files);
    // Install writes two units under XDG_CONFIG_HOME: a timer and a service.
    ASSERT_EQ(units.size(), 2);
    QFile timer(path(u"config/systemd/user/"_s) + units.filter(u".timer"_s).value(0));
    ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(timer.readAll().contains("OnCalendar=*-*-* 02:30:00"));
    QFile log(path(u"systemctl.log"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The logging systemctl recorded a call with --user enable for the backup unit.
    EXPECT_TRUE(log.readAll().contains("--user enable qensys-backup-"));

    const QJsonObject shown = runJson({u"schedule"_s, u"show"_s});
    EXPECT_EQ(shown.value(u"installed"_s), true);
    // show lists the next five run times and the timer's own text.
    EXPECT_EQ(shown.value(u"nextRuns"_s).toArray().size(), 5);
    EXPECT_TRUE(shown.value(u"timer"_s).toString().contains(u"schedule"_s));

    // The timer runs the unit's command: the schedule file names the database, the command does not.
    const QString unit = readFile(u"config/systemd/user/"_s + units.filter(u".service"_s).value(0));
    EXPECT_FALSE(unit.contains(database())) << unit.toStdString();
    QStringList command;
    // The words of the ExecStart line are its double-quoted strings. The first must be the program
    // path, and the rest are run as they are.
    const QString execStart = unit.section(u"\nExecStart="_s, 1).section(u'\n', 0, 0);
    for (const QRegularExpressionMatch& word : QRegularExpression(u"\"([^\"]*)\""_s).globalMatch(execStart)) {
        command.append(word.captured(1));
    }
    ASSERT_EQ(command.value(0), QStringLiteral(QENSYS_CLI_PROGRAM)) << unit.toStdString();
    // runWith rather than run: the session's --db is left out, so the command's own words must
    // lead to the database.
    ASSERT_EQ(runWith(command.mid(1) + QStringList{u"--json"_s}), 0) << m_stderr.toStdString();
    const QJsonObject ran = QJsonDocument::fromJson(m_stdout.toUtf8()).object();
    EXPECT_EQ(ran.value(u"ran"_s), true);
    // A database at that path under the data folder would be the default one; its absence shows
    // that no other database was opened.
    EXPECT_FALSE(QFile::exists(path(u"data/qensys-host/QenSample.db"_s))); // no other database opened
    const QString file = ran.value(u"file"_s).toString();
    // The run writes bak/nightly_ followed by today's date as yyyyMMdd and a dash, never the
    // configured name itself.
    EXPECT_TRUE(file.startsWith(path(u"bak/nightly_"_s) + QDate::currentDate().toString(u"yyyyMMdd-"_s)));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(path(u"bak/nightly.bak"_s)));
    QFile runLog(path(u"app/ScheduledBackup.log"_s));
    ASSERT_TRUE(runLog.open(QIODevice::ReadOnly));
    // The log line gives the file, its size in bytes and the success word, separated by tabs.
    EXPECT_TRUE(QString::fromUtf8(runLog.readAll())
                    .contains(file + u"\t"_s + QString::number(QFileInfo(file).size()) + u"\t成功"_s));

    ASSERT_EQ(run({u"schedule"_s, u"remove"_s}), 0);
    EXPECT_TRUE(QDir(path(u"config/systemd/user"_s)).entryList(QDir::Files).isEmpty());
    // After remove, schedule run exits 1 because nothing is installed for this database.
    EXPECT_EQ(run({u"schedule"_s, u"run"_s}), 1);
    EXPECT_EQ(failure(), u"qensys: 此数据库没有安装定时备份。"_s);
}

// The status as a monitoring check reads it: the first line, the JSON and the exit code.
TEST_F(CliProgramTest, StatusRaisesItsHandWithTheExitCodeMonitoringReads) {
    // Runs status as text and as JSON, expecting the same exit code from both. The whole text
    // output, trimmed, must equal the JSON sentence.
    const auto status = [&](int expectedExit) {
        EXPECT_EQ(run({u"status"_s}), expectedExit) << m_stdout.toStdString() << m_stderr.toStdString();
        const QString line = m_stdout;
        EXPECT_EQ(run({u"status"_s, u"--json"_s}), expectedExit) << m_stderr.toStdString();
        QJsonObject json = QJsonDocument::fromJson(m_stdout.toUtf8()).object();
        EXPECT_EQ(line.trimmed(), json.value(u"sentence"_s).toString());
        return json;
    };
    // With no verified backup, the level is the severe one and the exit code is 2, with that as
    // the first reason.
    const QJsonObject none = status(2);
    EXPECT_EQ(none.value(u"level"_s).toString(), u"严重"_s);
    EXPECT_EQ(none.value(u"reasons"_s).toArray().first().toString(), u"没有已校验的备份"_s);

    const QString usb = path(u"usb disk"_s);
    writeSettings(u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\nStartDate=2020-01-01\n"
                  u"[ScheduledBackup]\nCopyTo=%2\n"_s.arg(path(u"bak %/nightly.bak"_s), usb));
    QDir().mkpath(path(u"bak %"_s));
    QDir().mkpath(usb);
    ASSERT_EQ(run({u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();
    ASSERT_EQ(run({u"schedule"_s, u"run"_s}), 0) << m_stderr.toStdString();
    // After one good run and copy: exit 0, lastRun ok, the last verified backup in the bak %
    // folder, and the USB destination's last copy good.
    const QJsonObject protectedNow = status(0);
    EXPECT_EQ(protectedNow.value(u"level"_s).toString(), u"正常"_s);
    EXPECT_TRUE(protectedNow.value(u"lastRun"_s).toObject().value(u"ok"_s).toBool());
    EXPECT_TRUE(protectedNow.value(u"lastVerifiedBackup"_s)
                    .toObject()
                    .value(u"file"_s)
                    .toString()
                    .startsWith(path(u"bak %/nightly_"_s)));
    const QJsonObject copy = protectedNow.value(u"copies"_s).toArray().first().toObject();
    EXPECT_EQ(copy.value(u"destination"_s).toString(), usb);
    EXPECT_TRUE(copy.value(u"lastGood"_s).toObject().value(u"ok"_s).toBool());

    // The destination can no longer be written (a file where the folder was; root writes anywhere
    // else): the next run backs up but cannot copy.
    ASSERT_TRUE(QDir(usb).removeRecursively());
    QFile blocked(usb);
    ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
    blocked.close();
    // The run still backs up but cannot copy, so it exits 1. Status drops to the warning level,
    // exit 1, with a first reason naming the failed destination.
    EXPECT_EQ(run({u"schedule"_s, u"run"_s}), 1);
    const QJsonObject copyFailed = status(1);
    EXPECT_EQ(copyFailed.value(u"level"_s).toString(), u"警告"_s);
    EXPECT_TRUE(copyFailed.value(u"reasons"_s)
                    .toArray()
                    .first()
                    .toString()
                    .startsWith(u"复制到 "_s + usb + u" 失败"_s))
        << copyFailed.value(u"sentence"_s).toString().toStdString();

    // A database that cannot be opened: nothing can be told.
    EXPECT_EQ(
        runWith({u"--db"_s, path(u"gone.db"_s), u"--app-dir"_s, path(u"app"_s), u"status"_s, u"--json"_s}),
        3);
    const QJsonObject gone = QJsonDocument::fromJson(m_stdout.toUtf8()).object();
    EXPECT_EQ(gone.value(u"level"_s).toString(), u"未知"_s);
    EXPECT_TRUE(gone.value(u"reasons"_s).toArray().first().toString().contains(path(u"gone.db"_s)));
    // Nor from a wrong command line: 2 would read as 严重.
    EXPECT_EQ(run({u"status"_s, u"--verbose"_s}), 3);
}

// The retention given to the install is stored, taken into the schedule and shown; a wrong number
// is refused before anything is written or installed.
TEST_F(CliProgramTest, ScheduleInstallTakesTheRetentionGiven) {
    writeSettings(u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\nStartDate=2020-01-01\n"_s.arg(
        path(u"bak/nightly.bak"_s)));
    // Zero, a negative value and a non-number each exit 2, with the option's name in the message.
    for (const QString& wrong : {u"--keep=0"_s, u"--keep-daily=-1"_s, u"--keep-monthly=x"_s}) {
        EXPECT_EQ(run({u"schedule"_s, u"install"_s, wrong}), 2) << wrong.toStdString();
        EXPECT_TRUE(failure().contains(wrong.section(u'=', 0, 0))) << failure().toStdString();
    }
    EXPECT_EQ(runJson({u"schedule"_s, u"show"_s}).value(u"installed"_s), false);
    // None of the refused installs wrote anything: not installed, and Setting.ini has no Keep key.
    EXPECT_FALSE(readFile(u"app/Setting.ini"_s).contains(u"Keep"_s));

    ASSERT_EQ(run({u"schedule"_s, u"install"_s, u"--keep"_s, u"3"_s, u"--keep-monthly"_s, u"24"_s}), 0)
        << m_stderr.toStdString();
    // The values not given default to 7 daily and 4 weekly. --keep 3 and --keep-monthly 24 are
    // shown, then stored and returned by show.
    EXPECT_TRUE(m_stdout.contains(u"保留最近 3 个,每天 7 天,每周 4 周,每月 24 个月"_s))
        << m_stdout.toStdString();
    const QJsonObject shown = runJson({u"schedule"_s, u"show"_s});
    EXPECT_EQ(shown.value(u"keep"_s), 3);
    EXPECT_EQ(shown.value(u"keepDaily"_s), 7);
    EXPECT_EQ(shown.value(u"keepWeekly"_s), 4);
    EXPECT_EQ(shown.value(u"keepMonthly"_s), 24);
}

// Two databases scheduled from one application folder share the configured name; each run's
// rotation keeps its own database's newest files and leaves the other's alone.
TEST_F(CliProgramTest, TwoDatabasesScheduledFromOneFolderEachKeepTheirOwnBackups) {
    writeSettings(u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\nStartDate=2020-01-01\n"
                  u"[ScheduledBackup]\nKeep=2\n"_s.arg(path(u"bak/nightly.bak"_s)));
    QDir().mkpath(path(u"bak"_s));
    const QList<std::pair<QString, QString>> databases{{path(u"first.db"_s), u"甲厂"_s},
                                                       {path(u"second.db"_s), u"乙厂"_s}};
    // Each database gets its own company name and its own install, from the same app folder and
    // the same configured backup name.
    for (const auto& [database, company] : databases) {
        ASSERT_EQ(runOn(database, {u"options"_s, u"set"_s, u"CompanyName"_s, company}), 0)
            << m_stderr.toStdString();
        ASSERT_EQ(runOn(database, {u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();
    }
    // Two rounds over both databases: four runs, each followed by a rotation with Keep=2.
    for (int round = 0; round < 2; ++round) {
        for (const auto& database : databases) {
            ASSERT_EQ(runOn(database.first, {u"schedule"_s, u"run"_s}), 0) << m_stderr.toStdString();
        }
    }
    QMap<QString, int> kept;
    for (const QString& name : QDir(path(u"bak"_s)).entryList({u"nightly_*.bak"_s}, QDir::Files)) {
        // Backups are counted by the company name read from inside each file, because their names
        // do not tell the databases apart.
        ++kept[companyIn(path(u"bak/"_s) + name)];
    }
    EXPECT_EQ(kept, (QMap<QString, int>{{u"甲厂"_s, 2}, {u"乙厂"_s, 2}}));
}

// With Keep=1 a run keeps the file it has just written, even when a name from a wrong clock's
// future sorts after it, and deletes nothing that is not one of its own scheduled backups.
TEST_F(CliProgramTest, AScheduledRunKeepsWhatItWroteAndTouchesNothingElse) {
    writeSettings(u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\nStartDate=2020-01-01\n"
                  u"[ScheduledBackup]\nKeep=1\n"_s.arg(path(u"bak/nightly.bak"_s)));
    // A folder, a future-dated file, an older file, a symlink to a file outside bak, and that
    // outside file itself. None of them was written by a scheduled run, though most carry the
    // scheduled name pattern.
    QDir().mkpath(path(u"bak/nightly_20000103-000000.bak"_s)); // a folder
    const QString future = path(u"bak/nightly_20991231-235959.bak"_s);
    const QString users = path(u"bak/nightly_20000101-000000.bak"_s);
    const QString link = path(u"bak/nightly_20000102-000000.bak"_s);
    for (const QString& file : {future, users, path(u"elsewhere.bak"_s)}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("not written by a scheduled run");
    }
    // The link points at elsewhere.bak. Deleting or following it would change the link or that
    // file, and untouched checks both.
    ASSERT_TRUE(QFile::link(path(u"elsewhere.bak"_s), link));
    const auto untouched = [&] {
        EXPECT_TRUE(QFileInfo(path(u"bak/nightly_20000103-000000.bak"_s)).isDir());
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        for (const QString& file : {future, users, path(u"elsewhere.bak"_s)}) {
            EXPECT_EQ(bytesOf(file), "not written by a scheduled run") << file.toStdString();
        }
    };
    ASSERT_EQ(run({u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();

    // With Keep=1 the new file is kept, even though the 2099 name sorts after it.
    const QString first = runJson({u"schedule"_s, u"run"_s}).value(u"file"_s).toString();
    EXPECT_TRUE(QFile::exists(first));
    untouched();
    // The next run replaces it: it was one of this database's scheduled backups.
    const QString second = runJson({u"schedule"_s, u"run"_s}).value(u"file"_s).toString();
    // The second run keeps its own new file and deletes the first, which was this database's
    // scheduled backup.
    EXPECT_NE(second, first);
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_FALSE(QFile::exists(first));
    untouched();
}

// A backup to a file that holds another database's backup, or a database, is refused unless
// --force is given; this database's own backup is replaced as before.
TEST_F(CliProgramTest, ABackupNeverSilentlyReplacesAnotherDatabasesBackupOrADatabase) {
    const QString other = path(u"other.db"_s);
    const QString stranger = path(u"stranger.db"_s);
    const QString shared = path(u"shared.bak"_s);
    // Setting.ini names shared.bak as the backup file for every database using this app folder.
    writeSettings(u"[Backup]\nBackupFile=%1\n"_s.arg(shared));
    // other.db is created and backed up to shared.bak first, so that file holds another database's
    // backup.
    ASSERT_EQ(runOn(other, {u"backup"_s}), 0) << m_stderr.toStdString();
    // stranger.db is created with another company name but never backed up.
    ASSERT_EQ(runOn(stranger, {u"options"_s, u"set"_s, u"CompanyName"_s, u"别家公司"_s}), 0);
    ASSERT_EQ(run({u"options"_s, u"set"_s, u"CompanyName"_s, u"本厂"_s}), 0);

    const struct {
        QString file;
        QStringList arguments;
    } refused[]{
        {shared, {u"backup"_s}}, // the file of the application folder's settings
        {shared, {u"backup"_s, u"--to"_s, shared}},
        {other, {u"backup"_s, u"--to"_s, other}},       // another database, backed up before
        {stranger, {u"backup"_s, u"--to"_s, stranger}}, // another company's, never backed up
    };
    for (const auto& attempt : refused) {
        SCOPED_TRACE(attempt.arguments.join(u' ').toStdString());
        const QByteArray before = bytesOf(attempt.file);
        // Each attempt exits 1 with a hint naming --force, and the target's bytes stay exactly as
        // they were.
        EXPECT_EQ(run(attempt.arguments), 1);
        EXPECT_TRUE(failure().contains(u"--force"_s)) << failure().toStdString();
        EXPECT_EQ(bytesOf(attempt.file), before);
    }

    // --force overwrites shared.bak, which now holds this database's company name.
    ASSERT_EQ(run({u"backup"_s, u"--to"_s, shared, u"--force"_s}), 0) << m_stderr.toStdString();
    EXPECT_EQ(companyIn(shared), u"本厂"_s);
    // shared.bak is now this database's own, so a plain backup replaces it, while other.db's
    // backup to it is refused.
    EXPECT_EQ(run({u"backup"_s}), 0) << m_stderr.toStdString(); // now this database's own
    EXPECT_EQ(runOn(other, {u"backup"_s}), 1);
}

// A backup goes to a regular file or a new name: never over a device, a pipe, a folder, or the
// live database's journal, write-ahead log or shared-memory file.
TEST_F(CliProgramTest, ABackupGoesOnlyToARegularFileOrANewName) {
    ASSERT_EQ(run({u"backup"_s, u"--to"_s, path(u"first.bak"_s)}), 0) << m_stderr.toStdString();
    const QString database = path(u"QenSample.db"_s);
    // A named pipe and a folder with backup-like names.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"pipe.bak"_s)).constData(), 0600), 0);
    QDir().mkpath(path(u"folder.bak"_s));
    struct Target {
        QString file;
        mode_t type; // 0: nothing there
    };
    // The live database's journal, write-ahead log and shared-memory names do not exist, and a
    // backup there must not create them.
    QList<Target> targets{{path(u"pipe.bak"_s), S_IFIFO},
                          {path(u"folder.bak"_s), S_IFDIR},
                          {database + u"-journal"_s, 0},
                          {database + u"-wal"_s, 0},
                          {database + u"-shm"_s, 0}};
    // Only root may create a device node, so the character device case runs only as root.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(QFile::encodeName(path(u"null.bak"_s)).constData(), S_IFCHR | 0600, makedev(1, 3)),
                  0);
        targets.append({path(u"null.bak"_s), S_IFCHR});
    }
    for (const Target& target : targets) {
        SCOPED_TRACE(target.file.toStdString());
        EXPECT_EQ(run({u"backup"_s, u"--to"_s, target.file}), 1);
        EXPECT_TRUE(failure().startsWith(u"qensys: "_s)) << failure().toStdString();
        struct stat after {};
        const bool there = ::lstat(QFile::encodeName(target.file).constData(), &after) == 0;
        // lstat does not follow links. Afterwards the file type must still be the one set up, or
        // nothing at all.
        EXPECT_EQ(there ? after.st_mode & S_IFMT : 0, target.type);
    }
    // The live database still answers a read after all the refused backups.
    EXPECT_EQ(runJson({u"options"_s, u"get"_s, u"CompanyName"_s}).size(), 1);
}

TEST_F(CliProgramTest, InitDryRunCountsAndTheRunDeletesThem) {
    // A dry run for two modules gives one plan row per module, plus a grand total.
    const QJsonObject plan = runJson({u"init"_s, u"--modules"_s, u"PROD_JO,MAT_PO"_s, u"--dry-run"_s});
    const QJsonArray rows = plan.value(u"plan"_s).toArray();
    ASSERT_EQ(rows.size(), 2);
    // Modules in tree order: the group 物料管理 before 生产管理.
    EXPECT_EQ(rows.at(1).toObject().value(u"module"_s), u"PROD_JO"_s);
    EXPECT_EQ(rows.at(1).toObject().value(u"rows"_s).toInteger(), 10); // 2 orders, 5 lines, 3 sizes
    qint64 perTable = 0;
    const QJsonArray tables = rows.at(1).toObject().value(u"tables"_s).toArray();
    EXPECT_FALSE(tables.isEmpty());
    for (const auto& table : tables) {
        EXPECT_FALSE(table.toObject().value(u"table"_s).toString().isEmpty());
        perTable += table.toObject().value(u"rows"_s).toInteger();
    }
    // The per-table rows add up to the module's 10.
    EXPECT_EQ(perTable, 10);
    EXPECT_GT(plan.value(u"rows"_s).toInteger(), 0);
    // The dry run deleted nothing.
    EXPECT_EQ(runJson({u"init"_s, u"--modules"_s, u"PROD_JO,MAT_PO"_s, u"--dry-run"_s}).value(u"rows"_s),
              plan.value(u"rows"_s));

    // An unknown module is refused with 1, and the message names it.
    EXPECT_EQ(run({u"init"_s, u"--modules"_s, u"NOPE"_s, u"--dry-run"_s}), 1);
    EXPECT_TRUE(failure().startsWith(u"qensys: 没有模块 NOPE"_s));
    EXPECT_EQ(run({u"init"_s, u"--modules"_s, u"PROD_JO"_s}), 1); // no terminal to confirm on

    ASSERT_EQ(run({u"init"_s, u"--modules"_s, u"PROD_JO,MAT_PO"_s, u"--yes"_s}), 0) << m_stderr.toStdString();
    // After the real run, both modules count no rows.
    EXPECT_EQ(runJson({u"init"_s, u"--modules"_s, u"PROD_JO,MAT_PO"_s, u"--dry-run"_s}).value(u"rows"_s), 0);
}

// On a terminal the question comes after the rows each module would lose; no answer, no change.
TEST_F(CliProgramTest, InitOnATerminalShowsWhatEachModuleLosesBeforeItAsks) {
    const QStringList modules{u"init"_s, u"--modules"_s, u"PROD_JO,MAT_PO"_s};
    const QJsonObject plan = runJson(modules + QStringList{u"--dry-run"_s});
    // The carriage returns the terminal adds are removed, so lines split on \n alone.
    const QString shown = QString::fromUtf8(runOnTerminal(modules, "n\n")).remove(u'\r');
    QStringList expected;
    // One line per module with its row count from the dry run, then the total line.
    for (const auto& module : plan.value(u"plan"_s).toArray()) {
        expected << u"%1 将删除 %2 行"_s.arg(module.toObject().value(u"module"_s).toString())
                        .arg(module.toObject().value(u"rows"_s).toInteger());
    }
    expected << u"共将删除 %1 行"_s.arg(plan.value(u"rows"_s).toInteger());
    for (const QString& line : expected) {
        EXPECT_TRUE(shown.split(u'\n').contains(line)) << line.toStdString() << "\n" << shown.toStdString();
    }
    // The total is shown before the question.
    EXPECT_LT(shown.indexOf(expected.last()), shown.indexOf(u"是否进行数据初始化?"_s));
    EXPECT_TRUE(shown.trimmed().endsWith(u"qensys: 已取消,没有删除任何数据。"_s)) << shown.toStdString();
    EXPECT_EQ(runJson(modules + QStringList{u"--dry-run"_s}).value(u"rows"_s), plan.value(u"rows"_s));
    // Declining leaves no .bak file, so no backup was taken before the answer.
    EXPECT_TRUE(QDir(m_home.path()).entryList({u"*.bak"_s}, QDir::Files).isEmpty());
}

// As the dialog does, the run takes a verified backup first, beside the database, and names it;
// only --no-backup says otherwise.
TEST_F(CliProgramTest, InitBacksUpFirstUnlessToldNotToAndNamesTheBackup) {
    const QStringList modules{u"init"_s, u"--modules"_s, u"PROD_JO"_s};
    const QJsonValue rows = runJson(modules + QStringList{u"--dry-run"_s}).value(u"rows"_s);
    ASSERT_GT(rows.toInteger(), 0);
    ASSERT_EQ(run(modules + QStringList{u"--yes"_s}), 0) << m_stderr.toStdString();
    // The backup lies beside the database, named after it with -before-init- and a suffix.
    const QStringList backups =
        QDir(m_home.path()).entryList({u"QenSample-before-init-*.bak"_s}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    const QString backup = path(backups.first());
    EXPECT_EQ(m_stdout, u"数据初始化成功!\n初始化前的数据已保存在 "_s + backup + u"\n"_s);
    // The backup holds what the run deleted.
    ASSERT_EQ(runWith(QStringList{u"--db"_s, backup} + modules + QStringList{u"--dry-run"_s, u"--json"_s}),
              0);
    EXPECT_EQ(QJsonDocument::fromJson(m_stdout.toUtf8()).object().value(u"rows"_s), rows);

    // Restoring brings the rows back. --no-backup then runs with no backup key in the JSON and no
    // new backup file.
    ASSERT_EQ(run({u"restore"_s, backup, u"--yes"_s}), 0) << m_stderr.toStdString();
    const QJsonObject withoutBackup = runJson(modules + QStringList{u"--yes"_s, u"--no-backup"_s});
    EXPECT_FALSE(withoutBackup.contains(u"backup"_s));
    EXPECT_EQ(QDir(m_home.path()).entryList({u"QenSample-before-init-*.bak"_s}, QDir::Files), backups);
    EXPECT_EQ(runJson(modules + QStringList{u"--dry-run"_s}).value(u"rows"_s), 0);
}

TEST_F(CliProgramTest, SizesAndPasswordChange) {
    ASSERT_EQ(run({u"sizes"_s}), 0) << m_stderr.toStdString();
    EXPECT_EQ(m_stdout, u"尺码构造完成!\n"_s);

    // Standard input gives the old password, the new one and its repeat, one per line. The default
    // operator's password here is 123.
    EXPECT_EQ(run({u"password"_s}, "wrong\nnew\nnew\n"), 1);
    EXPECT_EQ(failure(), u"qensys: 旧密码输入有误,请检查!"_s);
    EXPECT_EQ(run({u"password"_s}, "123\nnew\nother\n"), 1);
    EXPECT_EQ(failure(), u"qensys: 新密码输入有误,请检查!"_s);
    ASSERT_EQ(run({u"password"_s}, "123\nnew pass\nnew pass\n"), 0) << m_stderr.toStdString();
    EXPECT_EQ(m_stdout, u"您的密码已经修改,下次请使用新密码登录!\n"_s);
    // After the change, 123 no longer works.
    EXPECT_EQ(run({u"password"_s}, "123\nx\nx\n"), 1);
    // Options or arguments for passwords exit 2, and the words given never appear in stderr.
    EXPECT_EQ(run({u"password"_s, u"--operator"_s}), 2); // passwords never come as arguments
    EXPECT_EQ(run({u"password"_s, u"old-secret"_s, u"new-secret"_s, u"new-secret"_s}), 2);
    EXPECT_FALSE(m_stderr.contains(u"secret"_s)) << m_stderr.toStdString();
    // Operator 0002, with password 888, may set an empty new password.
    EXPECT_EQ(run({u"--operator"_s, u"0002"_s, u"password"_s}, "888\n\n\n"), 0) << m_stderr.toStdString();
}

TEST_F(CliProgramTest, TheConnectionStringFromStandardInputOrAFileOnlyItsOwnerCanRead) {
    ASSERT_EQ(run({u"options"_s, u"get"_s, u"CompanyName"_s}), 0) << m_stderr.toStdString();
    const QString company = m_stdout;
    // A connection string naming the same sample file through the SQLite3 driver.
    const QByteArray odbc = "DRIVER=SQLite3;Database=" + database().toUtf8();
    const QStringList getCompany{u"--app-dir"_s, path(u"app"_s), u"options"_s, u"get"_s, u"CompanyName"_s};

    // --odbc - reads the connection string from stdin, and the company name must match the one
    // from the --db run.
    ASSERT_EQ(runWith(QStringList{u"--odbc"_s, u"-"_s} + getCompany, odbc + "\n"), 0)
        << m_stderr.toStdString();
    EXPECT_EQ(m_stdout, company);

    const QString file = path(u"trel63.odbc"_s);
    QFile secret(file);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(odbc + "\n");
    secret.close();
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Read and write for the owner only: the one mode the file is accepted with.
    ASSERT_TRUE(secret.setPermissions(owner));
    ASSERT_EQ(runWith(QStringList{u"--odbc-file"_s, file} + getCompany), 0) << m_stderr.toStdString();
    EXPECT_EQ(m_stdout, company);

    for (const QFileDevice::Permission others :
         {QFileDevice::ReadGroup, QFileDevice::ReadOther, QFileDevice::WriteGroup, QFileDevice::WriteOther}) {
        // Any group or other read or write bit makes the file refused: exit 1, with a message
        // naming the file but never its contents.
        ASSERT_TRUE(secret.setPermissions(owner | others));
        EXPECT_EQ(runWith(QStringList{u"--odbc-file"_s, file} + getCompany), 1);
        EXPECT_TRUE(failure().contains(file)) << m_stderr.toStdString();
        EXPECT_FALSE(failure().contains(u"DRIVER"_s)) << m_stderr.toStdString();
    }
    ASSERT_TRUE(secret.setPermissions(owner));
    EXPECT_EQ(runWith(QStringList{u"--odbc-file"_s, path(u"missing.odbc"_s)} + getCompany), 1);
    EXPECT_TRUE(failure().contains(path(u"missing.odbc"_s))) << m_stderr.toStdString();
    // --db or --odbc combined with --odbc-file is a usage error, exit 2.
    EXPECT_EQ(runWith({u"--db"_s, database(), u"--odbc-file"_s, file, u"options"_s, u"get"_s}), 2);
    EXPECT_EQ(runWith({u"--odbc"_s, u"-"_s, u"--odbc-file"_s, file, u"options"_s, u"get"_s}), 2);
}

// A database that was moved, renamed or mistyped is never replaced by a new sample: the command
// fails naming the file and creates nothing. Only an explicit option creates the sample there.
TEST_F(CliProgramTest, ANamedDatabaseThatIsNotThereIsAnErrorNeverANewSample) {
    const QString missing = path(u"moved.db"_s);
    const struct {
        QStringList globals;
        int exitCode;
        const char* message; // the whole line, or nullptr: it names the file
    } cases[]{
        {{u"--db"_s, missing}, 1, nullptr},
        {{u"--db="_s}, 2, "qensys: 选项 --db 需要 FILE"},
        {{u"--db"_s, u""_s}, 2, "qensys: 选项 --db 需要 FILE"},
        {{u"--db"_s, missing, u"--odbc="_s}, 2, "qensys: 选项 --odbc 需要 CONNECTION"},
        {{u"--odbc"_s, u"DSN=x"_s, u"--create-sample"_s}, 2, "qensys: --create-sample 只用于嵌入式数据库"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.globals.join(u' ').toStdString());
        // Each case exits with its own code, prints nothing on stdout, and creates neither the
        // named file nor a default database.
        EXPECT_EQ(runWith(example.globals + QStringList{u"--app-dir"_s, path(u"app"_s), u"options"_s,
                                                        u"get"_s, u"CompanyName"_s}),
                  example.exitCode);
        if (example.message == nullptr) {
            EXPECT_EQ(failure(), u"qensys: 数据库文件 \"%1\" 无法打开: 文件不存在"_s.arg(missing))
                << m_stderr.toStdString();
        } else {
            EXPECT_EQ(failure(), QString::fromUtf8(example.message)) << m_stderr.toStdString();
        }
        EXPECT_TRUE(m_stdout.isEmpty()) << m_stdout.toStdString();
        EXPECT_FALSE(QFile::exists(missing));
        EXPECT_FALSE(QFile::exists(path(u"data/qensys-host/QenSample.db"_s)));
    }

    // Only --create-sample creates the sample at the named path.
    ASSERT_EQ(runWith({u"--db"_s, missing, u"--create-sample"_s, u"--app-dir"_s, path(u"app"_s), u"options"_s,
                       u"get"_s, u"CompanyName"_s}),
              0)
        << m_stderr.toStdString();
    EXPECT_TRUE(QFile::exists(missing));
}

// The timer runs its command line day after day; the database it names may have gone since.
// Such a run fails, says why in the log, and leaves the backups there are.
TEST_F(CliProgramTest, AScheduledRunOfAMissingOrUnreadableDatabaseFailsLogsWhyAndDeletesNothing) {
    writeSettings(u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\nStartDate=2020-01-01\n"
                  "[ScheduledBackup]\nKeep=1\n"_s.arg(path(u"bak/nightly.bak"_s)));
    QDir().mkpath(path(u"bak"_s));
    ASSERT_EQ(run({u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();
    ASSERT_EQ(run({u"schedule"_s, u"run"_s}), 0) << m_stderr.toStdString();
    const QStringList kept = QDir(path(u"bak"_s)).entryList(QDir::Files);
    // Two files: the backup and its record.
    ASSERT_EQ(kept.size(), 2); // the backup and its record

    // What the timer starts, word for word.
    const QString task =
        QDir(path(u"config/systemd/user"_s)).entryList({u"*.timer"_s}).value(0).section(u'.', 0, 0);
    // No --db here: the task alone must lead to the database.
    const QStringList timerCommand{u"--app-dir"_s, path(u"app"_s), u"schedule"_s,
                                   u"run"_s,       u"--task"_s,    task};
    const struct {
        const char* what;
        QByteArray content; // of the database file; empty: there is none
        QString reason;
    } cases[]{
        {"moved away", {}, u"文件不存在"_s},
        {"not a database", "payroll notes\n", u"file is not a database"_s},
    };
    // The database is moved away once. The second case then writes text where it was.
    ASSERT_TRUE(QFile::rename(database(), path(u"elsewhere.db"_s)));
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        if (!example.content.isEmpty()) {
            // The QFile closes at the end of this block, so the text is on disk before the run
            // starts.
            QFile file(database());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(example.content);
        }
        EXPECT_EQ(runWith(timerCommand), 1);
        EXPECT_TRUE(failure().startsWith(u"qensys: 数据库文件 \"%1\" 无法打开: "_s.arg(database())))
            << m_stderr.toStdString();
        // The system's words on the screen, the library's in the log.
        EXPECT_FALSE(failure().contains(u"file is not a database"_s)) << m_stderr.toStdString();
        EXPECT_FALSE(m_stdout.contains(u"备份成功!"_s));
        const QString lastLine = readFile(u"app/ScheduledBackup.log"_s).trimmed().section(u'\n', -1);
        // The log's last line names the database after a dash, with the library's reason, either
        // the missing file or the text that is not a database.
        EXPECT_TRUE(lastLine.contains(u"\t-\t失败: 数据库文件 \"%1\" 无法打开: "_s.arg(database())))
            << lastLine.toStdString();
        EXPECT_TRUE(lastLine.contains(example.reason)) << lastLine.toStdString();
        // Nothing in bak was deleted, even with Keep=1.
        EXPECT_EQ(QDir(path(u"bak"_s)).entryList(QDir::Files), kept);
        QFile file(database());
        // The file at the database path stays as it was: absent, which reads as empty, or the text
        // written.
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), example.content);
    }
}

TEST_F(CliProgramTest, ScheduleInstallRefusesAPlanWithNoRunAndSaysWhenTheInstalledOneRunsFirst) {
    const QString file = path(u"bak/nightly.bak"_s);
    const struct {
        const char* plan;
        const char* reason;
    } never[]{
        {"BackupType=1\nWeekly=1\n", "qensys: 没有选择星期几,此计划不会执行。"},
        {"BackupType=0\nEndDateEnabled=1\nStartDate=2040-01-10\nEndDate=2040-01-01\n",
         "qensys: 结束日期 2040-01-01 早于开始日期 2040-01-10,此计划不会执行。"},
        {"BackupType=0\nEndDateEnabled=1\nStartDate=2020-01-01\nEndDate=2020-02-01\n",
         "qensys: 此计划的结束日期 2020-02-01 已过,不会再执行。"},
    };
    for (const auto& example : never) {
        SCOPED_TRACE(example.plan);
        // Weekly with no weekday chosen, an end date before the start, and an end date already
        // past each leave the plan with no run.
        writeSettings(u"[Backup]\nBackupFile=%1\nStartTime=02:30:00\n"_s.arg(file) +
                      QString::fromUtf8(example.plan));
        EXPECT_EQ(run({u"schedule"_s, u"install"_s}), 1);
        EXPECT_EQ(failure(), QString::fromUtf8(example.reason)) << m_stderr.toStdString();
        EXPECT_FALSE(m_stdout.contains(u"备份成功!"_s));
        // Refused before anything is written: no unit folder, no systemctl call, and show still
        // reports not installed.
        EXPECT_FALSE(QDir(path(u"config/systemd/user"_s)).exists());
        EXPECT_FALSE(QFile::exists(path(u"systemctl.log"_s)));
        EXPECT_EQ(runJson({u"schedule"_s, u"show"_s}).value(u"installed"_s), false);
    }

    writeSettings(
        u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\nStartDate=2040-01-10\n"_s.arg(file));
    // A start in 2040 installs, and the first output line names the first run's date and time.
    ASSERT_EQ(run({u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();
    EXPECT_TRUE(
        m_stdout.startsWith(u"定时备份已安装(systemd 用户定时器),第一次执行: 2040-01-10 02:30:00\n"_s))
        << m_stdout.toStdString();
    EXPECT_FALSE(m_stdout.contains(u"备份成功!"_s));

    ASSERT_EQ(run({u"schedule"_s, u"remove"_s}), 0);
    EXPECT_EQ(m_stdout, u"定时备份已删除。\n"_s) << m_stdout.toStdString();
    // Removing again is not an error: exit 0, with a message that nothing is installed.
    ASSERT_EQ(run({u"schedule"_s, u"remove"_s}), 0);
    EXPECT_EQ(m_stdout, u"此数据库没有安装定时备份。\n"_s) << m_stdout.toStdString();
}

// Without a systemd session the entry goes into the crontab (here a script keeping it in a
// file), which only a running cron daemon reads; a process of the daemon's name stands in for it.
TEST_F(CliProgramTest, ACrontabEntryIsRefusedWhileNoCronDaemonRuns) {
    // With this file gone, the program finds no systemd user session and uses the crontab.
    ASSERT_TRUE(QFile::remove(path(u"runtime/systemd/private"_s)));
    const QByteArray table = path(u"crontab.txt"_s).toUtf8();
    // crontab -l prints the stored table, or fails the way it does when no crontab exists. Any
    // other call replaces the table with standard input.
    writeProgram(u"crontab"_s, "#!/bin/sh\nif [ \"$1\" = -l ]; then\n  [ -f '" + table +
                                   "' ] || "
                                   "{ echo 'no crontab for tester' >&2; exit 1; }\n  cat '" +
                                   table + "'\nelse\n  cat > '" + table + "'\nfi\n");
    // The name carries this test's process id, so it is unlikely to match any other running
    // process.
    const QString daemonName = u"qcron"_s + QString::number(QCoreApplication::applicationPid());
    m_environment.insert(u"QENSYS_CRON_DAEMON"_s, daemonName);
    writeSettings(u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\n"_s.arg(path(u"bak/n.bak"_s)));

    // With no process of that name running, install exits 1, suggests enabling cron, and writes no
    // table.
    EXPECT_EQ(run({u"schedule"_s, u"install"_s}), 1);
    EXPECT_TRUE(failure().startsWith(u"qensys: cron 守护进程没有运行"_s)) << m_stderr.toStdString();
    EXPECT_TRUE(failure().contains(u"systemctl enable --now cron"_s)) << m_stderr.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(table)));
    EXPECT_EQ(runJson({u"schedule"_s, u"show"_s}).value(u"installed"_s), false);

    // A copy of sleep under that name gives, for 600 seconds, a running process the program can
    // find.
    ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, path(u"bin/"_s + daemonName)));
    QProcess daemon;
    daemon.start(path(u"bin/"_s + daemonName), {u"600"_s});
    ASSERT_TRUE(daemon.waitForStarted());
    EXPECT_EQ(run({u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();
    EXPECT_TRUE(m_stdout.startsWith(u"定时备份已安装(crontab)"_s)) << m_stdout.toStdString();
    EXPECT_TRUE(readFile(u"crontab.txt"_s).contains(u"# qensys:qensys-backup-"_s));
    // Once that process is killed, show reports the schedule as inactive because no cron daemon
    // runs.
    daemon.kill();
    daemon.waitForFinished();
    EXPECT_TRUE(runJson({u"schedule"_s, u"show"_s})
                    .value(u"inactive"_s)
                    .toString()
                    .startsWith(u"cron 守护进程没有运行"_s));
}

} // namespace
} // namespace qensys
