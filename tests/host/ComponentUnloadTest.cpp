#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// After the shared formula editor was used, the library says it may be unloaded only once the
// host has released its objects, and a host that then unloads it ends cleanly: nothing of the
// library (the editor, its clean-up routine) is left for the application's exit to call. Once for
// a host that knows the component only at run time, once for one that links the logic library
// for its connections, which stays loaded after the unload.
TEST(ComponentUnload, HostUsesTheEditorUnloadsTheLibraryAndExitsCleanly) {
    for (const char* probe : {QENSYS_UNLOAD_PROBE, QENSYS_UNLOAD_PROBE_CORE}) {
        SCOPED_TRACE(probe);
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host.setProcessEnvironment(environment);
        host.start(QString::fromLocal8Bit(probe), {QStringLiteral(QENSYS_COMPONENT_LIBRARY)});
        ASSERT_TRUE(host.waitForFinished(60000)) << host.errorString().toStdString();
        const QString output = QString::fromLocal8Bit(host.readAllStandardOutput());
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(host.exitCode(), 0) << output.toStdString() << host.readAllStandardError().toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("editor used: 1")));
        // System, Options and the shared editor.
        EXPECT_TRUE(output.contains(QStringLiteral("live objects while the host holds its objects: 3")));
        EXPECT_TRUE(output.contains(QStringLiteral("can unload while the host holds its objects: 0")));
        EXPECT_TRUE(output.contains(QStringLiteral("can unload after the host released them: 1")));
        EXPECT_TRUE(output.contains(QStringLiteral("windows left: 0")));
        EXPECT_TRUE(output.contains(QStringLiteral("unloaded: 1")));
    }
}

} // namespace
