#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>

namespace qensys::test {

// A second program for a test that needs two: one disabled test of this same test program, run
// in a child process with the given environment. What it prints is collected as it comes.
class ChildTest {
public:
    ChildTest(const QString& test, const QMap<QString, QString>& environment);
    ~ChildTest();
    ChildTest(const ChildTest&) = delete;
    ChildTest& operator=(const ChildTest&) = delete;

    // Waits until the child has printed text; false when it ended or 30 s passed first.
    bool waitFor(const QByteArray& text);
    // Waits for the child to end; false when it did not end within 30 s or failed.
    bool finish();
    void kill();
    // All it printed so far.
    QByteArray output();

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace qensys::test
