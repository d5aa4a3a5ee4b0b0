// The main of the Qt test programs: a QGuiApplication (fonts and painting need one), then every
// test.

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    // Also when CTest lists the tests, which runs the program without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
