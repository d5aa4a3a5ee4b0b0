// The one-lane channel-0 step holds the settled lead factors in registers, keeps its partial
// solution packed and normalises in its last pass. On the default grid and on one 32 times finer
// (larger than the cache) it must give, bit for bit, the step of the side-by-side lanes, which
// read every factor from its array.

#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "engine/crank_nicolson.h"
#include "engine/lane_step.h"
#include "engine/run_state.h"
#include "support/one_barrier.h"

namespace {

using Wave = std::vector<std::complex<double>>;

class LargeGridStep : public ::testing::TestWithParam<double> {};

TEST_P(LargeGridStep, OneLaneGivesTheBitsOfTheLanesSideBySide) {
    Project project = oneBarrierProject();
    project.dz = GetParam() * 1e-10;
    RunState run;
    ASSERT_TRUE(prepareFirstCase(project, run));
    AllocateSolverStorage(run);
    SetUpCrankNicolson(project, run, run.potential);
    ASSERT_LT(run.solver.leftSteadyFirst, run.solver.leftSteadyLast) << "no settled stretch";

    Wave alone = run.psi1;
    Wave first = run.psi1;
    Wave second = run.psi1;
    Wave workFirst(first.size());
    Wave workSecond(first.size());
    std::vector<double> scratch(LaneScratchSize(run.gridPoints));
    const LaneAmplitudes pair[] = {{first.data(), workFirst.data()},
                                   {second.data(), workSecond.data()}};
    for (int n = 0; n < 4; ++n) {
        CrankNicolsonStep(run, alone, true);
        StepLanes(run, pair, true, scratch);
    }
    ASSERT_EQ(alone.size(), first.size());
    int differing = 0;
    for (std::size_t k = 1; k < alone.size(); ++k) {
        differing += alone[k] != first[k] || alone[k] != second[k];
    }
    EXPECT_EQ(differing, 0) << "of " << alone.size() - 1 << " amplitudes";
    EXPECT_NE(alone, run.psi1) << "the steps moved nothing";
}

// 4 Å: 5 138 points; 0.125 Å: 164 400 points.
INSTANTIATE_TEST_SUITE_P(Grids, LargeGridStep, ::testing::Values(4.0, 0.125),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param > 1 ? std::string("defaultGrid") : "fineGrid";
                         });

}  // namespace
