#include "platform/db/SqliteConnection.h"
#include "sample/SampleDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys {
namespace {

// The command line as cron or a script runs it: on a sample database in a temporary folder,
// with a systemd user session whose systemctl is a script that only logs its calls, so that no
// timer reaches the machine's own configuration.
class CliProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        sample::openOrCreate(database());
        QDir().mkpath(path(u"bin"_s));
        QDir().mkpath(path(u"runtime/systemd"_s));
        QFile socket(path(u"runtime/systemd/private"_s));
        ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
        writeProgram(u"systemctl"_s,
                     "#!/bin/sh\necho \"$@\" >> '" + path(u"systemctl.log"_s).toUtf8() + "'\n");
    }

    int run(const QStringList& arguments, const QByteArray& input = {}) {
        return runWith(QStringList{u"--db"_s, database(), u"--app-dir"_s, path(u"app"_s)} + arguments, input);
    }
    // Every argument given: the global options too.
    int runWith(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, path(u"data"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, path(u"config"_s));
        environment.insert(u"XDG_RUNTIME_DIR"_s, path(u"runtime"_s));
        environment.insert(u"PATH"_s, path(u"bin"_s) + u":"_s + environment.value(u"PATH"_s));
        environment.insert(m_environment);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QENSYS_CLI_PROGRAM), arguments);
        program.write(input);
        program.closeWriteChannel();
        EXPECT_TRUE(program.waitForFinished(120000));
        m_stdout = QString::fromUtf8(program.readAllStandardOutput());
        m_stderr = QString::fromUtf8(program.readAllStandardError());
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }
    QJsonObject runJson(const QStringList& arguments, const QByteArray& input = {}) {
        EXPECT_EQ(run(arguments + QStringList{u"--json"_s}, input), 0) << m_stderr.toStdString();
        return QJsonDocument::fromJson(m_stdout.toUtf8()).object();
    }
    QString path(const QString& name) const { return m_home.filePath(name); }
    QString database() const { return path(u"QenSample.db"_s); }
    QString failure() const { return m_stderr.trimmed(); }
    QString readFile(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    void writeProgram(const QString& name, const QByteArray& script) const {
        QFile program(path(u"bin/"_s + name));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(script);
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void writeSettings(const QString& text) {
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
    ASSERT_TRUE(QFile::remove(database()));
    ASSERT_EQ(run({u"--help"_s}), 0);
    for (const QString& command : {u"backup"_s, u"restore FILE"_s, u"schedule run"_s,
                                   u"options set NAME VALUE"_s, u"init"_s, u"sizes"_s, u"password"_s}) {
        EXPECT_TRUE(m_stdout.contains(u"  "_s + command)) << command.toStdString();
    }
    ASSERT_EQ(run({u"init"_s, u"--help"_s}), 0);
    EXPECT_TRUE(m_stdout.contains(u"--dry-run"_s));
    EXPECT_FALSE(QFile::exists(path(u"QenSample.db"_s))); // help opens nothing

    const struct {
        QStringList arguments;
        const char* message;
    } wrong[]{
        {{u"frobnicate"_s}, "qensys: 没有命令 frobnicate (见 qensys --help)"},
        {{u"schedule"_s},
         "qensys: schedule 后面需要: schedule show, schedule install, schedule remove, schedule run"},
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
    EXPECT_EQ(run({u"backup"_s}), 1);
    EXPECT_EQ(failure(), u"qensys: 请选择备份的文件名!"_s);

    const QString file = path(u"before.bak"_s);
    const QJsonObject backup = runJson({u"backup"_s, u"--to"_s, file});
    EXPECT_EQ(backup.value(u"file"_s).toString(), file);
    EXPECT_GT(backup.value(u"size"_s).toInteger(), 0);
    EXPECT_EQ(QFileInfo(file).size(), backup.value(u"size"_s).toInteger());

    ASSERT_EQ(run({u"options"_s, u"set"_s, u"CompanyName"_s, u"改过的公司"_s}), 0) << m_stderr.toStdString();
    EXPECT_EQ(run({u"restore"_s, file}), 1); // no terminal to confirm on
    EXPECT_TRUE(failure().contains(u"--yes"_s));
    EXPECT_EQ(runJson({u"options"_s, u"get"_s, u"CompanyName"_s}).value(u"CompanyName"_s), u"改过的公司"_s);

    ASSERT_EQ(run({u"restore"_s, file, u"--yes"_s}), 0) << m_stderr.toStdString();
    EXPECT_TRUE(m_stdout.startsWith(u"数据库恢复成功!\n恢复前的数据已保存在 "_s)) << m_stdout.toStdString();
    EXPECT_NE(runJson({u"options"_s, u"get"_s, u"CompanyName"_s}).value(u"CompanyName"_s), u"改过的公司"_s);

    EXPECT_EQ(run({u"restore"_s, path(u"missing.bak"_s), u"--yes"_s}), 1);
    EXPECT_EQ(failure().count(u'\n'), 0);
}

TEST_F(CliProgramTest, OptionsWithTheDialogsConversionsAndChecks) {
    ASSERT_EQ(run({u"options"_s, u"get"_s}), 0);
    EXPECT_TRUE(m_stdout.contains(u"\nZoneCode="_s)) << m_stdout.toStdString();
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
    EXPECT_EQ(exported.size(), 48);
    QJsonObject changed{{u"CompanyName"_s, u"新公司"_s}, {u"POAlarm"_s, true}, {u"POAlarmDays"_s, 5}};
    ASSERT_EQ(run({u"options"_s, u"import"_s}, QJsonDocument(changed).toJson()), 0) << m_stderr.toStdString();
    const QJsonObject after = runJson({u"options"_s, u"get"_s});
    EXPECT_EQ(after.value(u"CompanyName"_s), u"新公司"_s);
    EXPECT_EQ(after.value(u"POAlarm"_s), u"True"_s);
    EXPECT_EQ(after.value(u"POAlarmDays"_s), u"5"_s);

    // One bad value keeps every other value of the import out.
    changed.insert(u"ZoneCode"_s, u"TOOLONG"_s);
    changed.insert(u"CompanyName"_s, u"不应保存"_s);
    EXPECT_EQ(run({u"options"_s, u"import"_s}, QJsonDocument(changed).toJson()), 1);
    EXPECT_EQ(runJson({u"options"_s, u"get"_s, u"CompanyName"_s}).value(u"CompanyName"_s), u"新公司"_s);
}

TEST_F(CliProgramTest, ScheduleInstallShowRunRemoveOnTheEmbeddedDatabase) {
    EXPECT_EQ(runJson({u"schedule"_s, u"show"_s}).value(u"installed"_s), false);
    writeSettings(u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\nStartDate=2020-01-01\n"_s.arg(
        path(u"bak/nightly.bak"_s)));
    QDir().mkpath(path(u"bak"_s));

    ASSERT_EQ(run({u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();
    EXPECT_TRUE(m_stdout.contains(u"每天 02:30:00 执行备份，自 2020-01-01 起，无结束日期。"_s))
        << m_stdout.toStdString();
    const QStringList units = QDir(path(u"config/systemd/user"_s)).entryList(QDir::Files);
    ASSERT_EQ(units.size(), 2);
    QFile timer(path(u"config/systemd/user/"_s) + units.filter(u".timer"_s).value(0));
    ASSERT_TRUE(timer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(timer.readAll().contains("OnCalendar=*-*-* 02:30:00"));
    QFile log(path(u"systemctl.log"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("--user enable qensys-backup-"));

    const QJsonObject shown = runJson({u"schedule"_s, u"show"_s});
    EXPECT_EQ(shown.value(u"installed"_s), true);
    EXPECT_EQ(shown.value(u"nextRuns"_s).toArray().size(), 5);
    EXPECT_TRUE(shown.value(u"timer"_s).toString().contains(u"schedule"_s));

    // The timer runs the unit's command: the schedule file names the database, the command does not.
    const QString unit = readFile(u"config/systemd/user/"_s + units.filter(u".service"_s).value(0));
    EXPECT_FALSE(unit.contains(database())) << unit.toStdString();
    QStringList command;
    const QString execStart = unit.section(u"\nExecStart="_s, 1).section(u'\n', 0, 0);
    for (const QRegularExpressionMatch& word : QRegularExpression(u"\"([^\"]*)\""_s).globalMatch(execStart)) {
        command.append(word.captured(1));
    }
    ASSERT_EQ(command.value(0), QStringLiteral(QENSYS_CLI_PROGRAM)) << unit.toStdString();
    ASSERT_EQ(runWith(command.mid(1) + QStringList{u"--json"_s}), 0) << m_stderr.toStdString();
    const QJsonObject ran = QJsonDocument::fromJson(m_stdout.toUtf8()).object();
    EXPECT_EQ(ran.value(u"ran"_s), true);
    EXPECT_FALSE(QFile::exists(path(u"data/qensys-host/QenSample.db"_s))); // no other database opened
    const QString file = ran.value(u"file"_s).toString();
    EXPECT_TRUE(file.startsWith(path(u"bak/nightly_"_s) + QDate::currentDate().toString(u"yyyyMMdd-"_s)));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(path(u"bak/nightly.bak"_s)));
    QFile runLog(path(u"app/ScheduledBackup.log"_s));
    ASSERT_TRUE(runLog.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(runLog.readAll())
                    .contains(file + u"\t"_s + QString::number(QFileInfo(file).size()) + u"\t成功"_s));

    ASSERT_EQ(run({u"schedule"_s, u"remove"_s}), 0);
    EXPECT_TRUE(QDir(path(u"config/systemd/user"_s)).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(run({u"schedule"_s, u"run"_s}), 1);
    EXPECT_EQ(failure(), u"qensys: 此数据库没有安装定时备份。"_s);
}

TEST_F(CliProgramTest, InitDryRunCountsAndTheRunDeletesThem) {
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
    EXPECT_EQ(perTable, 10);
    EXPECT_GT(plan.value(u"rows"_s).toInteger(), 0);
    // The dry run deleted nothing.
    EXPECT_EQ(runJson({u"init"_s, u"--modules"_s, u"PROD_JO,MAT_PO"_s, u"--dry-run"_s}).value(u"rows"_s),
              plan.value(u"rows"_s));

    EXPECT_EQ(run({u"init"_s, u"--modules"_s, u"NOPE"_s, u"--dry-run"_s}), 1);
    EXPECT_TRUE(failure().startsWith(u"qensys: 没有模块 NOPE"_s));
    EXPECT_EQ(run({u"init"_s, u"--modules"_s, u"PROD_JO"_s}), 1); // no terminal to confirm on

    ASSERT_EQ(run({u"init"_s, u"--modules"_s, u"PROD_JO,MAT_PO"_s, u"--yes"_s}), 0) << m_stderr.toStdString();
    EXPECT_EQ(m_stdout, u"数据初始化成功!\n"_s);
    EXPECT_EQ(runJson({u"init"_s, u"--modules"_s, u"PROD_JO,MAT_PO"_s, u"--dry-run"_s}).value(u"rows"_s), 0);
}

TEST_F(CliProgramTest, SizesAndPasswordChange) {
    ASSERT_EQ(run({u"sizes"_s}), 0) << m_stderr.toStdString();
    EXPECT_EQ(m_stdout, u"尺码构造完成!\n"_s);

    EXPECT_EQ(run({u"password"_s}, "wrong\nnew\nnew\n"), 1);
    EXPECT_EQ(failure(), u"qensys: 旧密码输入有误,请检查!"_s);
    EXPECT_EQ(run({u"password"_s}, "123\nnew\nother\n"), 1);
    EXPECT_EQ(failure(), u"qensys: 新密码输入有误,请检查!"_s);
    ASSERT_EQ(run({u"password"_s}, "123\nnew pass\nnew pass\n"), 0) << m_stderr.toStdString();
    EXPECT_EQ(m_stdout, u"您的密码已经修改,下次请使用新密码登录!\n"_s);
    EXPECT_EQ(run({u"password"_s}, "123\nx\nx\n"), 1);
    EXPECT_EQ(run({u"password"_s, u"--operator"_s}), 2); // passwords never come as arguments
    EXPECT_EQ(run({u"password"_s, u"old-secret"_s, u"new-secret"_s, u"new-secret"_s}), 2);
    EXPECT_FALSE(m_stderr.contains(u"secret"_s)) << m_stderr.toStdString();
    EXPECT_EQ(run({u"--operator"_s, u"0002"_s, u"password"_s}, "888\n\n\n"), 0) << m_stderr.toStdString();
}

TEST_F(CliProgramTest, TheConnectionStringFromStandardInputOrAFileOnlyItsOwnerCanRead) {
    ASSERT_EQ(run({u"options"_s, u"get"_s, u"CompanyName"_s}), 0) << m_stderr.toStdString();
    const QString company = m_stdout;
    const QByteArray odbc = "DRIVER=SQLite3;Database=" + database().toUtf8();
    const QStringList getCompany{u"--app-dir"_s, path(u"app"_s), u"options"_s, u"get"_s, u"CompanyName"_s};

    ASSERT_EQ(runWith(QStringList{u"--odbc"_s, u"-"_s} + getCompany, odbc + "\n"), 0)
        << m_stderr.toStdString();
    EXPECT_EQ(m_stdout, company);

    const QString file = path(u"trel63.odbc"_s);
    QFile secret(file);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(odbc + "\n");
    secret.close();
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(secret.setPermissions(owner));
    ASSERT_EQ(runWith(QStringList{u"--odbc-file"_s, file} + getCompany), 0) << m_stderr.toStdString();
    EXPECT_EQ(m_stdout, company);

    for (const QFileDevice::Permission others :
         {QFileDevice::ReadGroup, QFileDevice::ReadOther, QFileDevice::WriteGroup, QFileDevice::WriteOther}) {
        ASSERT_TRUE(secret.setPermissions(owner | others));
        EXPECT_EQ(runWith(QStringList{u"--odbc-file"_s, file} + getCompany), 1);
        EXPECT_TRUE(failure().contains(file)) << m_stderr.toStdString();
        EXPECT_FALSE(failure().contains(u"DRIVER"_s)) << m_stderr.toStdString();
    }
    ASSERT_TRUE(secret.setPermissions(owner));
    EXPECT_EQ(runWith(QStringList{u"--odbc-file"_s, path(u"missing.odbc"_s)} + getCompany), 1);
    EXPECT_TRUE(failure().contains(path(u"missing.odbc"_s))) << m_stderr.toStdString();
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
    ASSERT_EQ(kept.size(), 1);

    // What the timer starts, word for word.
    const QString task =
        QDir(path(u"config/systemd/user"_s)).entryList({u"*.timer"_s}).value(0).section(u'.', 0, 0);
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
    ASSERT_TRUE(QFile::rename(database(), path(u"elsewhere.db"_s)));
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        if (!example.content.isEmpty()) {
            QFile file(database());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(example.content);
        }
        EXPECT_EQ(runWith(timerCommand), 1);
        EXPECT_TRUE(failure().startsWith(u"qensys: 数据库文件 \"%1\" 无法打开: "_s.arg(database())))
            << m_stderr.toStdString();
        EXPECT_FALSE(m_stdout.contains(u"备份成功!"_s));
        const QString lastLine = readFile(u"app/ScheduledBackup.log"_s).trimmed().section(u'\n', -1);
        EXPECT_TRUE(lastLine.contains(u"\t-\t失败: 数据库文件 \"%1\" 无法打开: "_s.arg(database())))
            << lastLine.toStdString();
        EXPECT_TRUE(lastLine.contains(example.reason)) << lastLine.toStdString();
        EXPECT_EQ(QDir(path(u"bak"_s)).entryList(QDir::Files), kept);
        QFile file(database());
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), example.content);
    }
}

TEST_F(CliProgramTest, ScheduleInstallRefusesAPlanWithNoRunAndSaysWhenTheInstalledOneRunsFirst) {
    const QString file = path(u"bak/nightly.bak"_s);
    const struct {
        const char* plan;
        const char* reason;
    } never[]{
        {"BackupType=1\nWeekly=1\n", "qensys: 没有选择星期几，此计划不会执行。"},
        {"BackupType=0\nEndDateEnabled=1\nStartDate=2040-01-10\nEndDate=2040-01-01\n",
         "qensys: 结束日期 2040-01-01 早于开始日期 2040-01-10，此计划不会执行。"},
        {"BackupType=0\nEndDateEnabled=1\nStartDate=2020-01-01\nEndDate=2020-02-01\n",
         "qensys: 此计划的结束日期 2020-02-01 已过,不会再执行。"},
    };
    for (const auto& example : never) {
        SCOPED_TRACE(example.plan);
        writeSettings(u"[Backup]\nBackupFile=%1\nStartTime=02:30:00\n"_s.arg(file) +
                      QString::fromUtf8(example.plan));
        EXPECT_EQ(run({u"schedule"_s, u"install"_s}), 1);
        EXPECT_EQ(failure(), QString::fromUtf8(example.reason)) << m_stderr.toStdString();
        EXPECT_FALSE(m_stdout.contains(u"备份成功!"_s));
        EXPECT_FALSE(QDir(path(u"config/systemd/user"_s)).exists());
        EXPECT_FALSE(QFile::exists(path(u"systemctl.log"_s)));
        EXPECT_EQ(runJson({u"schedule"_s, u"show"_s}).value(u"installed"_s), false);
    }

    writeSettings(
        u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\nStartDate=2040-01-10\n"_s.arg(file));
    ASSERT_EQ(run({u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();
    EXPECT_TRUE(
        m_stdout.startsWith(u"定时备份已安装(systemd 用户定时器),第一次执行: 2040-01-10 02:30:00\n"_s))
        << m_stdout.toStdString();
    EXPECT_FALSE(m_stdout.contains(u"备份成功!"_s));

    ASSERT_EQ(run({u"schedule"_s, u"remove"_s}), 0);
    EXPECT_EQ(m_stdout, u"定时备份已删除。\n"_s) << m_stdout.toStdString();
    ASSERT_EQ(run({u"schedule"_s, u"remove"_s}), 0);
    EXPECT_EQ(m_stdout, u"此数据库没有安装定时备份。\n"_s) << m_stdout.toStdString();
}

// Without a systemd session the entry goes into the crontab (here a script keeping it in a
// file), which only a running cron daemon reads; a process of the daemon's name stands in for it.
TEST_F(CliProgramTest, ACrontabEntryIsRefusedWhileNoCronDaemonRuns) {
    ASSERT_TRUE(QFile::remove(path(u"runtime/systemd/private"_s)));
    const QByteArray table = path(u"crontab.txt"_s).toUtf8();
    writeProgram(u"crontab"_s, "#!/bin/sh\nif [ \"$1\" = -l ]; then\n  [ -f '" + table +
                                   "' ] || "
                                   "{ echo 'no crontab for tester' >&2; exit 1; }\n  cat '" +
                                   table + "'\nelse\n  cat > '" + table + "'\nfi\n");
    const QString daemonName = u"qcron"_s + QString::number(QCoreApplication::applicationPid());
    m_environment.insert(u"QENSYS_CRON_DAEMON"_s, daemonName);
    writeSettings(u"[Backup]\nBackupFile=%1\nBackupType=0\nStartTime=02:30:00\n"_s.arg(path(u"bak/n.bak"_s)));

    EXPECT_EQ(run({u"schedule"_s, u"install"_s}), 1);
    EXPECT_TRUE(failure().startsWith(u"qensys: cron 守护进程没有运行"_s)) << m_stderr.toStdString();
    EXPECT_TRUE(failure().contains(u"systemctl enable --now cron"_s)) << m_stderr.toStdString();
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(table)));
    EXPECT_EQ(runJson({u"schedule"_s, u"show"_s}).value(u"installed"_s), false);

    ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, path(u"bin/"_s + daemonName)));
    QProcess daemon;
    daemon.start(path(u"bin/"_s + daemonName), {u"600"_s});
    ASSERT_TRUE(daemon.waitForStarted());
    EXPECT_EQ(run({u"schedule"_s, u"install"_s}), 0) << m_stderr.toStdString();
    EXPECT_TRUE(m_stdout.startsWith(u"定时备份已安装(crontab)"_s)) << m_stdout.toStdString();
    EXPECT_TRUE(readFile(u"crontab.txt"_s).contains(u"# qensys:qensys-backup-"_s));
    daemon.kill();
    daemon.waitForFinished();
    EXPECT_TRUE(runJson({u"schedule"_s, u"show"_s})
                    .value(u"inactive"_s)
                    .toString()
                    .startsWith(u"cron 守护进程没有运行"_s));
}

} // namespace
} // namespace qensys
