/*
 * Tests the host's screenshot runner and system-menu entries inside this process, then starts the
 * built host executable as a child process. Before each run the ScreenshotRunner is given a code.
 * Each run saves PNG files named from that code into a temporary folder and then closes the
 * dialog. The HostProgramTest fixture starts the executable with its XDG data and config homes
 * inside a temporary directory and with no display variables, keeps both output streams, and
 * returns the exit code. The tests then check which files the host created and which it left
 * alone. Exit code 1 means a database that cannot be opened, and 2 means an option given an empty
 * value.
 */
#include "ScreenshotRunner.h"
#include "SystemMenuEntry.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace qensys {
namespace {

using namespace Qt::StringLiterals;

// Of the three tabs, the middle one is hidden, and the expected names are page-1 and page-2. So
// pages are numbered from 1 among the visible tabs only, and the hidden "物料管理" page gets no file.
TEST(ScreenshotRunnerTest, SavesEachVisibleTabPageAndClosesTheDialog) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    host::ScreenshotRunner runner{QDir(dir.path())};
    QDialog dialog;
    auto* tabs = new QTabWidget(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(tabs);
    for (const QString& page : {u"通用"_s, u"物料管理"_s, u"生产管理"_s}) {
        tabs->addTab(new QLabel(page), page);
    }
    tabs->setTabVisible(1, false);

    runner.setCode(10);
    // Rejected comes back and the dialog is hidden afterwards, so the runner closes the dialog
    // itself instead of waiting for a user.
    EXPECT_EQ(runner.run(dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{u"code-10-page-1.png"_s, u"code-10-page-2.png"_s}));
    // The file must also decode as an image, not merely exist.
    EXPECT_FALSE(QImage(dir.filePath(u"code-10-page-2.png"_s)).isNull());

    // A dialog without tabs is saved as a single file named only by the current code.
    QDialog plain;
    runner.setCode(70);
    runner.run(plain);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"code-70.png"_s)));
    // A dialog opened from the dialog of the code, under the name given for it.
    runner.nameNextDialog(u"code-70-picker"_s);
    QDialog picker;
    runner.run(picker);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"code-70-picker.png"_s)));
    // None of the three runs reported a failed save.
    EXPECT_EQ(runner.failures(), 0);
}

// Alt and a letter open each entry: none without a key, no key twice.
TEST(SystemMenuEntryTest, EveryEntryHasAnAccessKeyOfItsOwn) {
    QStringList keys;
    for (const host::SystemMenuEntry& entry : host::SystemMenuEntry::all()) {
        // QKeySequence::mnemonic reads the letter after '&' in the caption and gives an empty
        // sequence when there is none.
        const QString key = QKeySequence::mnemonic(entry.caption).toString();
        EXPECT_FALSE(key.isEmpty()) << entry.caption.toStdString();
        EXPECT_FALSE(keys.contains(key)) << entry.caption.toStdString();
        keys.append(key);
    }
    // Nine entries pass both checks, so they use nine distinct keys.
    EXPECT_EQ(keys.size(), 9);
}

// The demo host as a user starts it, with its data and registry in a temporary home.
class HostProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    // Waits at most 120 seconds. A crash or kill returns -1, so it cannot be mistaken for an exit
    // code the host chose.
    int run(const QStringList& arguments) {
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // On Linux, Qt's standard locations follow these variables, so the sample database and the
        // component registry land in the temporary home.
        environment.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u"data"_s));
        environment.insert(u"XDG_CONFIG_HOME"_s, m_home.filePath(u"config"_s));
        // Without either display variable, the host has to take its no-display path, which the
        // first TEST_F checks through "No display".
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        host.setProcessEnvironment(environment);
        // QENSYS_HOST_PROGRAM is a string macro that holds the path of the executable under test.
        host.start(QStringLiteral(QENSYS_HOST_PROGRAM), arguments);
        EXPECT_TRUE(host.waitForFinished(120000));
        m_stdout = QString::fromUtf8(host.readAllStandardOutput());
        m_stderr = QString::fromUtf8(host.readAllStandardError());
        return host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    }
    QString path(const QString& name) const { return m_home.filePath(name); }

    QTemporaryDir m_home;
    QString m_stdout;
    QString m_stderr;
};

TEST_F(HostProgramTest, WithoutDisplayCreatesTheSampleDatabaseAndSavesScreenshots) {
    ASSERT_EQ(run({u"--screenshots"_s, path(u"shots"_s)}), 0) << m_stderr.toStdString();
    EXPECT_TRUE(m_stdout.contains(u"No display"_s)) << m_stdout.toStdString();
    // The default sample database and app folder are created under the data home, and
    // components.ini under the config home.
    EXPECT_TRUE(QFile::exists(path(u"data/qensys-host/QenSample.db"_s)));
    EXPECT_TRUE(QDir(path(u"data/qensys-host/app"_s)).exists());
    EXPECT_TRUE(QFile::exists(path(u"config/qensys/components.ini"_s)));
    const QImage window(path(u"shots/host.png"_s));
    EXPECT_FALSE(window.isNull());
    // The window screenshot has a real size, not an empty grab.
    EXPECT_GT(window.width(), 300);
    EXPECT_TRUE(QFile::exists(path(u"shots/code-40-all-ticked.png"_s)));
    EXPECT_TRUE(QFile::exists(path(u"shots/code-10-formula.png"_s)));
    // The status bar's state, and the reminder it gets while it is 严重: a fresh database has no backup.
    EXPECT_TRUE(m_stdout.contains(u"protection 严重:没有已校验的备份"_s)) << m_stdout.toStdString();
    EXPECT_TRUE(QFile::exists(path(u"shots/host-protection-reminder.png"_s)));
}

// The file holds plain text. The host must exit with 1, name the file on stderr, keep its bytes
// and save no screenshot.
TEST_F(HostProgramTest, DatabaseThatCannotBeOpenedEndsCleanlyAndIsLeftAlone) {
    const QString file = path(u"orders.db"_s);
    const QByteArray content = "not a database";
    {
        QFile orders(file);
        ASSERT_TRUE(orders.open(QIODevice::WriteOnly));
        orders.write(content);
    }
    EXPECT_EQ(run({u"--db"_s, file, u"--screenshots"_s, path(u"shots"_s)}), 1);
    EXPECT_TRUE(m_stderr.contains(file)) << m_stderr.toStdString();
    QFile orders(file);
    ASSERT_TRUE(orders.open(QIODevice::ReadOnly));
    EXPECT_EQ(orders.readAll(), content);
    EXPECT_FALSE(QFile::exists(path(u"shots/host.png"_s)));
}

// A database that was moved, renamed or mistyped is never replaced by a new sample: the host
// ends naming the file and creates nothing. Only an explicit option creates the sample there.
TEST_F(HostProgramTest, ANamedDatabaseThatIsNotThereIsAnErrorAndNothingIsCreated) {
    const QString missing = path(u"moved.db"_s);
    const QString sample = path(u"data/qensys-host/QenSample.db"_s);
    EXPECT_EQ(run({u"--db"_s, missing, u"--screenshots"_s, path(u"shots"_s)}), 1);
    EXPECT_TRUE(m_stderr.contains(u"qensys-host: 数据库文件 \"%1\" 无法打开: 文件不存在"_s.arg(missing)))
        << m_stderr.toStdString();
    // An option given with "=" and nothing after it exits with 2. chopped(1) drops the '=', so the
    // expected message is the bare option name followed by " 需要".
    for (const QString& empty : {u"--db="_s, u"--odbc="_s}) {
        EXPECT_EQ(run({empty, u"--screenshots"_s, path(u"shots"_s)}), 2) << empty.toStdString();
        EXPECT_TRUE(m_stderr.contains(empty.chopped(1) + u" 需要"_s)) << m_stderr.toStdString();
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(sample));
    EXPECT_FALSE(QFile::exists(path(u"shots/host.png"_s)));

    // With --create-sample, the sample is created at the named path and not at the default
    // location.
    ASSERT_EQ(run({u"--db"_s, missing, u"--create-sample"_s, u"--screenshots"_s, path(u"shots"_s)}), 0)
        << m_stderr.toStdString();
    EXPECT_TRUE(QFile::exists(missing));
    EXPECT_FALSE(QFile::exists(sample));
}

// The connection string names a driver that does not exist, so opening fails with exit code 1.
// Stderr must say something, but not the PWD value.
TEST_F(HostProgramTest, OdbcFailureReportsTheDriverWithoutThePassword) {
    EXPECT_EQ(run({u"--odbc"_s, u"DRIVER={No Such Driver};SERVER=db01;UID=sa;PWD=Secret-4711"_s,
                   u"--screenshots"_s, path(u"shots"_s)}),
              1);
    EXPECT_FALSE(m_stderr.trimmed().isEmpty());
    EXPECT_FALSE(m_stderr.contains(u"Secret-4711"_s)) << m_stderr.toStdString();
}

} // namespace
} // namespace qensys
