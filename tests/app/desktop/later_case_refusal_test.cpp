// A case refused partway through the desktop's calculation: once the worker has ended, its
// message is shown once, and the calculation has ended as Quit ends it.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "desktop_harness.h"
#include "engine/run/calculation.h"
#include "support/refuse_case.h"
#include "support/temp_dir.h"

namespace {

TEST(DesktopThreads, ACaseRefusedPartwayShowsItsMessageWhenTheCalculationEnds) {
    TempDir dir;
    WorkingFolder inside(dir.path());
    Desktop d;
    d.start(CopyExample("bias-sweep", dir.path().string()));  // biases 0 to 0.05 V
    const RefuseCaseAtBias refusal(0.02);
    d.choose(kIdRun);
    ASSERT_TRUE(d.graph.messages.empty()) << "the first case is usable: Run starts";
    // Until the worker has ended and the user interface's timer has seen it (however busy the
    // machine is).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (
        (d.app->run.gate.running() || d.app->run.thread.joinable() || d.graph.messages.empty()) &&
        std::chrono::steady_clock::now() < limit) {
        QTest::qWait(5);
    }
    ASSERT_EQ(d.graph.messages.size(), 1u);
    EXPECT_EQ(d.graph.messages[0], "The third bias is refused.");
    EXPECT_FALSE(d.app->run.thread.joinable());
    EXPECT_EQ(d.app->run.runPresses, 0);
    EXPECT_FALSE(d.checked(kIdRun));
    EXPECT_FALSE(d.enabled(kIdQuit));
    QTest::qWait(100);
    EXPECT_EQ(d.graph.messages.size(), 1u) << "told once";
}

}  // namespace
