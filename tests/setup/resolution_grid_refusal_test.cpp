// Resolution with a spatial step the structure's grid cannot be built on: refused with the
// engine's reason before anything is closed, both steps as they were, no refresh.

#include <gtest/gtest.h>

#include "engine/grid.h"
#include "setup/bias_resolution_defaults.h"
#include "support/one_barrier.h"
#include "support/setup_harness.h"

TEST(Resolution, AStepTheGridCannotTakeIsRefusedAndLeavesEverythingAsItWas) {
    struct Case {
        double dzAng;
        const char* told;
    };
    // The one-barrier structure is 20550 Å long; region 1 ends at 10000 Å.
    for (const Case& c : {Case{1e-6, "The grid would have more than 10000000 points"},
                          Case{15000, "holds no grid point at this spatial resolution"}}) {
        SCOPED_TRACE(c.dzAng);
        SetupHarness h;
        h.project = oneBarrierProject();
        const double dz = h.project.dz;
        const double dt = h.project.dt;
        h.dialogs.ok(ResolutionValues{c.dzAng, 2});
        SetResolution(h.context);
        ASSERT_EQ(h.dialogs.messages.size(), 1u);
        EXPECT_NE(h.dialogs.messages[0].find(c.told), std::string::npos) << h.dialogs.messages[0];
        EXPECT_EQ(h.project.dz, dz);
        EXPECT_EQ(h.project.dt, dt);
        EXPECT_EQ(h.graphClosings, 0);
        EXPECT_EQ(h.refreshes, 0);
    }
}

TEST(Resolution, AStepTheGridTakesClosesTheGraphsAndRefreshes) {
    SetupHarness h;
    h.project = oneBarrierProject();
    h.dialogs.ok(ResolutionValues{2, 1});
    SetResolution(h.context);
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_NEAR(h.project.dz, 2e-10, 1e-25);
    EXPECT_TRUE(CheckGrid(h.project));
    EXPECT_EQ(h.graphClosings, 1);
    EXPECT_EQ(h.refreshes, 1);
}
