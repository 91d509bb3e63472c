#include "GuardedApplication.h"

#include <gtest/gtest.h>

// Real widgets need an application object. The tests never need a display, also when the build
// runs them to list their cases, so they default to the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qensys::test::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
