// The desktop tests run real widgets on Qt's offscreen platform, with settings kept apart from the
// user's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#if defined(__SANITIZE_THREAD__)
// Qt's libraries are not instrumented: their own locking (the thread pool behind image drawing)
// is invisible to ThreadSanitizer and reads as races inside Qt. Accesses made by those libraries
// are left out; every access of this program's own code, the worker and the views, is checked.
// TSAN_OPTIONS from the environment are added to these.
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1";
}
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
