#include <QApplication>
#include <gtest/gtest.h>

// Real widgets need an application object; CTest sets QT_QPA_PLATFORM=offscreen.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
