/*
 * Runs one disabled test of this same executable as a child process, filtered to that test and
 * with extra environment variables. Its standard output and error are merged and collected into
 * m_output as they are read. waitFor and finish wait up to 30 s each, and the destructor kills a
 * child that is still running.
 */
#include "ChildTest.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace qensys::test {

namespace {
constexpr int WaitMs = 30000;
}

ChildTest::ChildTest(const QString& test, const QMap<QString, QString>& environment) {
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // Given variables replace inherited ones of the same name.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        variables.insert(it.key(), it.value());
    }
    m_process.setProcessEnvironment(variables);
    // Errors and normal output land in one stream, so waitFor sees both.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
    m_process.waitForStarted(WaitMs);
}

ChildTest::~ChildTest() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(WaitMs);
    }
}

bool ChildTest::waitFor(const QByteArray& text) {
    while (!output().contains(text)) {
        // When the child has ended, or 30 s pass without new output, the last check decides the
        // result.
        if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(WaitMs)) {
            return output().contains(text);
        }
    }
    return true;
}

bool ChildTest::finish() {
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(WaitMs);
    // The remaining output is collected so it can still be printed after a failure.
    output();
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void ChildTest::kill() {
    m_process.kill();
    m_process.waitForFinished(WaitMs);
}

QByteArray ChildTest::output() {
    m_output += m_process.readAll();
    return m_output;
}

} // namespace qensys::test
