#pragma once

#include <QApplication>

namespace qensys::test {

// The tests' application object. Qt cannot carry an exception through its event loop: in the
// host such an exception ends the process. Here every exception that reaches the event dispatch
// is caught, counted and reported as a failure of the running test.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Exceptions that reached the event dispatch since the program started.
    static int escapedExceptions();

private:
    static void report(const QObject* receiver, const QEvent* event, const QString& what);
};

} // namespace qensys::test
