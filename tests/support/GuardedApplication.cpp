/*
 * Replaces the application's event dispatch with one wrapped in try/catch. ComError,
 * std::exception and any other exception are turned into text, counted, and reported as a gtest
 * failure that names the event type and the receiver. A delivery that threw returns false instead
 * of carrying the exception into Qt's loop.
 */
#include "GuardedApplication.h"

#include "platform/error/ComError.h"

#include <QEvent>
#include <QMetaEnum>
#include <exception>
#include <gtest/gtest.h>

namespace qensys::test {

namespace {

// Shared by every instance and never reset; escapedExceptions returns it.
int escaped = 0;

QString describe(const QObject* receiver) {
    if (receiver == nullptr) {
        return QStringLiteral("(none)");
    }
    // Class name and object name, for example QPushButton "CmdOK"; a null receiver gives "(none)".
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(receiver->metaObject()->className()), receiver->objectName());
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const ComError& error) {
        report(receiver, event,
               QStringLiteral("%1 (%2, %3)")
                   .arg(error.description(), QString::number(error.number()), error.source()));
    } catch (const std::exception& error) {
        report(receiver, event, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        report(receiver, event, QStringLiteral("an exception of unknown type"));
    }
    // Reached only after a catch: the event counts as not handled.
    return false;
}

int GuardedApplication::escapedExceptions() {
    return escaped;
}

void GuardedApplication::report(const QObject* receiver, const QEvent* event, const QString& what) {
    ++escaped;
    // valueToKey returns null for numbers the enum does not name, which are printed as "?".
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    ADD_FAILURE() << "exception reached the event loop: " << what.toStdString() << "; event "
                  << (type != nullptr ? type : "?") << " to " << describe(receiver).toStdString();
}

} // namespace qensys::test
