/*
 * Checks what a default-constructed RunState holds before a case is set up: stopped, more cases
 * pending, the checked counters at zero, no thread, empty wavefunctions.
 */
#include <gtest/gtest.h>

#include "engine/run_state.h"

TEST(RunStateStartup, HoldsTheStartUpValues) {
    const RunState run;
    EXPECT_EQ(run.stopped, 1);
    EXPECT_EQ(run.moreCases, 1);
    EXPECT_EQ(run.busy, 0);
    EXPECT_EQ(run.runPresses, 0);
    EXPECT_EQ(run.openGraphs, 0);
    EXPECT_EQ(run.drawEnabled, 0);
    EXPECT_EQ(run.step, 0);
    EXPECT_EQ(run.caseIndex, 0);
    EXPECT_FALSE(run.thread.joinable());
    EXPECT_EQ(run.gridPoints, 0);
    EXPECT_TRUE(run.potential.empty() && run.psi1.empty() && run.psi2.empty());
}
