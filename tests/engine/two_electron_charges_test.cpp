// The staying electron's block charges are taken over from the previous step's preparation
// instead of summed again: every step of a run gives the bits of a run that sums them afresh,
// with and without a coupling (which changes the channels that are summed), and a new case
// starts from its own charges.

#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <vector>

#include "engine/hand_grid.h"
#include "engine/run_case.h"
#include "engine/run_state.h"

namespace {

struct ChargeCase {
    const char* name;
    int interaction;  // 1 photons, 10 none
    int blockSize;
    double dzAng;
};

struct Amplitudes {
    std::vector<std::complex<double>> psi1, psi2;
    std::vector<double> effPotential;
};

bool sameBits(const std::vector<std::complex<double>>& a,
              const std::vector<std::complex<double>>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

void setUp(const ChargeCase& c, Project& project, RunState& run) {
    project.problem = ElectronProblem::twoElectron;
    project.interaction = static_cast<Interaction>(c.interaction);
    project.dz = c.dzAng * 1e-10;
    project.eeMultiple = c.blockSize;
    project.localizedElectrons = 3;
    fillHandGrid(project, run,
                 {{200, 0, 0.067, 0.05},
                  {240, 0.05, 0.092, 0.05},
                  {300, 0, 0.067, 0.05},
                  {500, 0, 0.067, 0}});
    run.psi1 = gaussianPacket(project, run, 0.02, 240, 30);
    run.psi2 =
        sinePacket(run, static_cast<int>(80 * 4 / c.dzAng), static_cast<int>(30 * 4 / c.dzAng));
}

// `steps` steps of one case; with `afresh`, every preparation sums both electrons' charges.
// The amplitudes and the effective potential after every step.
std::vector<Amplitudes> runSteps(const ChargeCase& c, int steps, bool afresh, RunState& run) {
    Project project;
    setUp(c, project, run);
    std::vector<Amplitudes> after;
    const EngineStatus status = RunCase(project, run, [&] {
        after.push_back({run.psi1, run.psi2, run.effPotential});
        if (afresh) {
            run.solver.otherChargesStep = SolverStorage::kNoChargesStep;
        }
        if (run.step == steps - 1) {
            run.stopped = 1;
        }
    });
    EXPECT_TRUE(status) << status.message;
    return after;
}

class TwoElectronCharges : public ::testing::TestWithParam<ChargeCase> {};

TEST_P(TwoElectronCharges, TakenOverChargesGiveTheBitsOfChargesSummedAfresh) {
    const ChargeCase& c = GetParam();
    constexpr int kSteps = 9;
    RunState taken;
    RunState afresh;
    const std::vector<Amplitudes> a = runSteps(c, kSteps, false, taken);
    const std::vector<Amplitudes> b = runSteps(c, kSteps, true, afresh);
    // The case may end before kSteps; several steps of each electron are enough.
    ASSERT_GE(a.size(), 4u);
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t n = 0; n < a.size(); ++n) {
        EXPECT_TRUE(sameBits(a[n].effPotential, b[n].effPotential)) << "step " << n;
        EXPECT_TRUE(sameBits(a[n].psi1, b[n].psi1)) << "step " << n;
        EXPECT_TRUE(sameBits(a[n].psi2, b[n].psi2)) << "step " << n;
    }
    // A second case on the same storage starts again at step 0 with its own packets: it gives
    // the first case's bits, not charges left from the last step of the first.
    const std::vector<Amplitudes> again = runSteps(c, kSteps, false, taken);
    ASSERT_EQ(again.size(), a.size());
    for (std::size_t n = 0; n < a.size(); ++n) {
        EXPECT_TRUE(sameBits(again[n].effPotential, a[n].effPotential)) << "step " << n;
        EXPECT_TRUE(sameBits(again[n].psi2, a[n].psi2)) << "step " << n;
    }
    // The charges change from step to step: the check compares changing potentials.
    EXPECT_FALSE(sameBits(a[0].effPotential, a[2].effPotential));
    EXPECT_FALSE(sameBits(a[1].effPotential, a[3].effPotential));
}

INSTANTIATE_TEST_SUITE_P(Couplings, TwoElectronCharges,
                         ::testing::Values(ChargeCase{"noCoupling_directSums", 10, 7, 4},
                                           ChargeCase{"photons_directSums", 1, 7, 4},
                                           ChargeCase{"noCoupling_fftSums", 10, 7, 1}),
                         [](const ::testing::TestParamInfo<ChargeCase>& info) {
                             return info.param.name;
                         });

}  // namespace
