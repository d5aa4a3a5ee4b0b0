// The end of a case and the refusal of input the step cannot use.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/hand_grid.h"
#include "engine/run_case.h"
#include "engine/run_state.h"

namespace {

struct SmallCase : ::testing::Test {
    Project project;
    RunState run;
    void SetUp() override {
        project.dt = 1e-15;
        fillHandGrid(
            project, run,
            {{400, 0, 0.067, 0}, {440, 0.05, 0.092, 0}, {500, 0, 0.067, 0}, {900, 0, 0.067, 0}});
        run.psi1 = gaussianPacket(project, run, 0.05, 250, 30);
    }
};

TEST_F(SmallCase, StopRequestEndsTheCaseAfterTheStepInProgress) {
    int feeds = 0;
    ASSERT_TRUE(RunCase(project, run, [&] {
        ++feeds;
        if (run.step == 4) {
            run.stopped = 1;
        }
    }));
    EXPECT_EQ(feeds, 5);
    EXPECT_EQ(run.step, 4);
    EXPECT_EQ(run.stopped, 1);
}

TEST_F(SmallCase, TailAtAWatchPointEndsTheCaseAfterOneStep) {
    run.psi1 = gaussianPacket(project, run, 0.05, 200, 400);
    int feeds = 0;
    ASSERT_TRUE(RunCase(project, run, [&] { ++feeds; }));
    EXPECT_EQ(feeds, 1);
    EXPECT_EQ(run.step, 0);
    EXPECT_EQ(run.stopped, 0) << "the end of a case does not reset the flag";
}

TEST_F(SmallCase, PacketReachingAWatchPointEndsTheCase) {
    ASSERT_TRUE(RunCase(project, run));
    auto watched = [&](int k) {
        return std::norm(run.psi1[k]) + std::norm(run.psi1[k + 1]) + std::norm(run.psi1[k + 2]);
    };
    EXPECT_GT(std::max(watched(run.solver.watchLeft), watched(run.solver.watchRight)), 1e-6);
    EXPECT_GT(run.step, 10);
}

// With a left lead of two points the watch formula gives amplitude −1; it is kept at 1.
TEST(ShortLead, WatchPointsStayInsideTheWavefunction) {
    Project project;
    RunState run;
    fillHandGrid(project, run, {{8, 0, 0.067, 0}, {40, 0, 0.067, 0}, {48, 0, 0.067, 0}});
    ASSERT_EQ(run.transportFirst, 3);
    run.psi1 = gaussianPacket(project, run, 0.0, 24, 4);
    ASSERT_TRUE(RunCase(project, run));
    EXPECT_EQ(run.solver.watchLeft, 1);
    EXPECT_LE(run.solver.watchRight + 2, 3 * run.gridPoints);
}

struct BadInput {
    const char* name;
    std::function<void(Project&, RunState&)> spoil;
    const char* reason;
    friend void PrintTo(const BadInput& b, std::ostream* out) { *out << b.name; }
};

class RefusedInput : public SmallCase, public ::testing::WithParamInterface<BadInput> {};

TEST_P(RefusedInput, IsRefusedWithAReasonBeforeAnyStep) {
    GetParam().spoil(project, run);
    const std::vector<std::complex<double>> before = run.psi1;
    int feeds = 0;
    const EngineStatus status = RunCase(project, run, [&] { ++feeds; });
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find(GetParam().reason), std::string::npos) << status.message;
    EXPECT_EQ(feeds, 0);
    EXPECT_EQ(run.stopped, 1);
    EXPECT_EQ(run.psi1, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInput,
    ::testing::Values(
        BadInput{"noLeftLead", [](Project&, RunState& r) { r.transportFirst = 1; }, "boundary"},
        BadInput{"noRightLead", [](Project&, RunState& r) { r.transportLast = r.gridPoints; },
                 "boundary"},
        BadInput{"zeroTimeStep", [](Project& p, RunState&) { p.dt = 0; }, "time step"},
        BadInput{"zeroMass", [](Project&, RunState& r) { r.transportMass[3] = 0; }, "mass"},
        BadInput{"noPotential", [](Project&, RunState& r) { r.potential.clear(); }, "potential"},
        BadInput{"packetOfAnotherGrid", [](Project&, RunState& r) { r.psi1.resize(10); },
                 "wavepackets"},
        BadInput{"noSecondElectron",
                 [](Project& p, RunState&) { p.problem = ElectronProblem::twoElectron; },
                 "wavepackets"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

}  // namespace
