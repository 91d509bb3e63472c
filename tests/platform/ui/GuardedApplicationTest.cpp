#include "GuardedApplication.h"

#include "platform/error/ComError.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace qensys::test {
namespace {

// The guard every dialog test relies on: an exception that a handler lets into the event loop
// fails the running test instead of passing unseen or ending the program.
TEST(GuardedApplication, AnExceptionReachingTheEventLoopFailsTheRunningTest) {
    const int before = GuardedApplication::escapedExceptions();
    EXPECT_NONFATAL_FAILURE(
        {
            QTimer::singleShot(0, [] {
                throw ComError(ErrorNumber::Overflow, QStringLiteral("Overflow"), QStringLiteral("Test"));
            });
            QCoreApplication::processEvents();
        },
        "exception reached the event loop: Overflow (6, Test)");
    EXPECT_EQ(GuardedApplication::escapedExceptions(), before + 1);
}

} // namespace
} // namespace qensys::test
