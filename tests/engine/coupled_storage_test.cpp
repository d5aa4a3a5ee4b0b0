// A case keeps the coupled step's storage (β and a work vector of all three channels) only when
// some coupling can act; a case that needs it after one that did not, on the same grid, steps
// exactly as it would have from fresh storage.

#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "engine/run_case.h"
#include "engine/run_state.h"
#include "support/one_barrier.h"

namespace {

struct StorageCase {
    const char* name;
    Interaction interaction;
    double strength;  // of every transport point
    bool coupled;     // the coupled step's storage is kept
};

void PrintTo(const StorageCase& c, std::ostream* out) {
    *out << c.name;
}

class CoupledStorage : public ::testing::TestWithParam<StorageCase> {};

TEST_P(CoupledStorage, IsKeptOnlyWhereACouplingCanAct) {
    const StorageCase& c = GetParam();
    Project project = oneBarrierProject();
    project.interaction = c.interaction;
    project.dz = 0.125e-10;  // 164 400 points: a grid larger than the cache
    RunState run;
    ASSERT_TRUE(prepareFirstCase(project, run));
    run.transportStrength.assign(run.transportStrength.size(), c.strength);
    CaseSteps steps;
    ASSERT_TRUE(BeginCaseSteps(project, run, steps));
    const std::size_t n = static_cast<std::size_t>(run.gridPoints);
    EXPECT_EQ(run.solver.work.size(), c.coupled ? 3 * n + 1 : n + 1);
    EXPECT_EQ(run.solver.leadRhsFactor.size(), c.coupled ? n + 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Interactions, CoupledStorage,
    ::testing::Values(StorageCase{"none", Interaction::noneChosen, 0.05, false},
                      StorageCase{"phononsAtStrengthZero", Interaction::phonon, 0, false},
                      StorageCase{"phonons", Interaction::phonon, 0.05, true},
                      StorageCase{"photonsAtStrengthZero", Interaction::photon, 0, true}),
    [](const ::testing::TestParamInfo<StorageCase>& info) { return std::string(info.param.name); });

// Twelve steps of the phonon case, the storage as a case without interaction left it or fresh.
std::vector<std::complex<double>> twelvePhononSteps(bool afterUncoupledCase) {
    Project project = oneBarrierProject();
    RunState run;
    CaseSteps steps;
    if (afterUncoupledCase) {
        project.interaction = Interaction::noneChosen;
        EXPECT_TRUE(prepareFirstCase(project, run));
        EXPECT_TRUE(BeginCaseSteps(project, run, steps));
        EXPECT_TRUE(run.solver.leadRhsFactor.empty());
        project.interaction = Interaction::phonon;
    }
    EXPECT_TRUE(prepareFirstCase(project, run));
    run.transportStrength.assign(run.transportStrength.size(), 0.05);
    EXPECT_TRUE(BeginCaseSteps(project, run, steps));
    bool ended = false;
    for (int k = 0; k < 12 && !ended; ++k) {
        EXPECT_TRUE(StepCase(project, run, steps, {}, ended));
    }
    EXPECT_FALSE(run.solver.sideChannelsZero[0]) << "no coupling acted";
    return run.psi1;
}

TEST(CoupledStorageAfterAnUncoupledCase, StepsAsFromFreshStorage) {
    EXPECT_EQ(twelvePhononSteps(true), twelvePhononSteps(false));
}

}  // namespace
