#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qensys {
namespace {

// The command line starts like a plain Qt Core and Sql program: what the dynamic loader opens for
// a real command on the embedded database, the database driver included, holds the logic library
// beside the program and no widget, display or desktop-bus library, nor the ODBC driver manager.
TEST(CliLibraries, ARealCommandLoadsTheLogicLibraryAndNoDisplayLibrary) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"LD_DEBUG"_s, u"files"_s);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QENSYS_CLI_PROGRAM),
                  {u"--db"_s, home.filePath(u"QenSample.db"_s), u"--create-sample"_s, u"--app-dir"_s,
                   home.filePath(u"app"_s), u"options"_s, u"get"_s, u"CompanyName"_s});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString loaderLog = QString::fromLocal8Bit(program.readAllStandardError());
    ASSERT_EQ(program.exitCode(), 0) << loaderLog.right(2000).toStdString();

    QStringList opened;
    const QRegularExpression file(u"file=(\\S+)"_s);
    for (auto match = file.globalMatch(loaderLog); match.hasNext();) {
        opened << match.next().captured(1).section(u'/', -1);
    }
    opened.removeDuplicates();
    EXPECT_TRUE(opened.contains(u"libqensys-core.so"_s)) << opened.join(u' ').toStdString();
    EXPECT_TRUE(opened.contains(u"libqsqlite.so"_s)) << opened.join(u' ').toStdString();
    const QRegularExpression notWanted(u"^libQt6(Widgets|Gui|DBus|OpenGL)|^libX|^libxcb|^libGL|^libodbc"_s);
    for (const QString& name : opened) {
        EXPECT_FALSE(name.contains(notWanted)) << name.toStdString();
    }
}

} // namespace
} // namespace qensys
