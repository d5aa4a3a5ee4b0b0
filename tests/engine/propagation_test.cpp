// Physics of the propagation: the norm, the channels, the speed of a free packet and the
// transmission through a barrier against the stationary transmission of the same lattice.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/hand_grid.h"
#include "engine/run_case.h"
#include "engine/run_state.h"
#include "model/units.h"
#include "support/lattice_transmission.h"

namespace {

using Complex = std::complex<double>;

double hbar() {
    return latticeHbar();
}

double sideChannelProbability(const std::vector<Complex>& psi) {
    double sum = 0;
    for (std::size_t k = 1; k < psi.size(); ++k) {
        if ((k - 1) % 3 != 0) {
            sum += std::norm(psi[k]);
        }
    }
    return sum;
}

struct TrappedCase {
    const char* name;
    int interaction;
    double wellStrength;
    bool sideChannelsFill;  // the coupling moves probability out of channel 0
    friend void PrintTo(const TrappedCase& c, std::ostream* out) { *out << c.name; }
};

class TrappedPacket : public ::testing::TestWithParam<TrappedCase> {};

// A packet held between two 3 eV barriers for 2000 steps keeps its norm at 1 after every step;
// without coupling it never leaves channel 0.
TEST_P(TrappedPacket, KeepsItsNormOverThousandsOfSteps) {
    const TrappedCase param = GetParam();
    Project project;
    project.dt = 2e-15;
    project.interaction = static_cast<Interaction>(param.interaction);
    project.cubeLength = 200;
    RunState run;
    run.ep = 0.0362 * units::kEvToJoules;
    fillHandGrid(project, run,
                 {{200, 0, 0.067, 0},
                  {300, 3.0, 0.092, param.wellStrength},
                  {700, 0, 0.067, param.wellStrength},
                  {800, 3.0, 0.092, param.wellStrength},
                  {1000, 0, 0.067, 0}});
    run.psi1 = gaussianPacket(project, run, 0, 500, 30);
    double worstNormError = 0;
    const EngineStatus status = RunCase(project, run, [&] {
        worstNormError =
            std::max(worstNormError, std::fabs(probability(run.psi1, 1, run.gridPoints) - 1));
        if (run.step == 1999) {
            run.stopped = 1;
        }
    });
    ASSERT_TRUE(status) << status.message;
    EXPECT_EQ(run.step, 1999) << "the packet must stay inside the well";
    EXPECT_LT(worstNormError, 1e-12);
    if (param.sideChannelsFill) {
        EXPECT_GT(sideChannelProbability(run.psi1), 1e-6);
    } else {
        EXPECT_EQ(sideChannelProbability(run.psi1), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Couplings, TrappedPacket,
                         ::testing::Values(TrappedCase{"none", 10, 0.5, false},
                                           TrappedCase{"phononsOfStrength0", 0, 0, false},
                                           TrappedCase{"phonons", 0, 0.5, true},
                                           TrappedCase{"photons", 1, 0.5, true}),
                         [](const ::testing::TestParamInfo<TrappedCase>& info) {
                             return info.param.name;
                         });

double centreOfCharge(const std::vector<Complex>& psi, int n, double dz) {
    double moment = 0;
    for (int i = 1; i <= n; ++i) {
        moment += i * dz * probability(psi, i, i);
    }
    return moment;
}

TEST(FreePacket, MovesAtHbarKOverMass) {
    Project project;
    project.dt = 1e-15;
    RunState run;
    fillHandGrid(
        project, run,
        {{2000, 0, 0.067, 0}, {2100, 0, 0.067, 0}, {2200, 0, 0.067, 0}, {8000, 0, 0.067, 0}});
    const double energyEv = 0.05;
    run.psi1 = gaussianPacket(project, run, energyEv, 2500, 200);
    double earlyCentre = 0;
    double lateCentre = 0;
    ASSERT_TRUE(RunCase(project, run, [&] {
        if (run.step == 100) {
            earlyCentre = centreOfCharge(run.psi1, run.gridPoints, project.dz);
        }
        if (run.step == 600) {
            lateCentre = centreOfCharge(run.psi1, run.gridPoints, project.dz);
            run.stopped = 1;
        }
    }));
    ASSERT_EQ(run.step, 600);
    const double velocity = (lateCentre - earlyCentre) / (500 * project.dt);
    const double mB = project.boundaryMass;
    const double k = std::sqrt(2 * mB * energyEv * constants::kElementaryCharge) / hbar();
    EXPECT_NEAR(velocity / (hbar() * k / mB), 1, 0.01);
    // Tighter: the group velocity of this lattice and time step, (1/ħ) dE/dk / (1 + (E dt/2ħ)²).
    const double dz = project.dz;
    const double latticeEnergy = hbar() * hbar() * (1 - std::cos(k * dz)) / (mB * dz * dz);
    const double x = latticeEnergy * project.dt / (2 * hbar());
    const double expected = hbar() * std::sin(k * dz) / (mB * dz) / (1 + x * x);
    EXPECT_NEAR(velocity / expected, 1, 1e-3);
}

// Transmission averaged over the packet's momentum distribution exp(−2 s0² (k − k0)²).
double averagedTransmission(const Project& project, const RunState& run, double energyEv,
                            double widthAng) {
    const double mB = project.boundaryMass;
    const double s0 = widthAng * 1e-10;
    const double k0 = std::sqrt(2 * mB * energyEv * constants::kElementaryCharge) / hbar();
    const double sigma = 1 / (2 * s0);
    const double dz = project.dz;
    const int intervals = 1200;
    const double h = 16 * sigma / intervals;
    double weighted = 0;
    double total = 0;
    for (int q = 0; q <= intervals; ++q) {
        const double k = k0 - 8 * sigma + q * h;
        const double simpson = (q == 0 || q == intervals) ? 1 : (q % 2 ? 4 : 2);
        const double w = simpson * std::exp(-2 * s0 * s0 * (k - k0) * (k - k0));
        const double energy =
            run.potential[1] + hbar() * hbar() * (1 - std::cos(k * dz)) / (mB * dz * dz);
        weighted += w * latticeTransmission(project, run, energy);
        total += w;
    }
    return weighted / total;
}

// The default one-barrier structure: leads of 10000 Å, 200 Å of transport region on both sides
// of a 150 Å barrier of 0.025 eV (mass 0.092).
void fillOneBarrier(Project& project, RunState& run) {
    fillHandGrid(project, run,
                 {{10000, 0, 0.067, 0},
                  {10200, 0, 0.067, 0},
                  {10350, 0.025, 0.092, 0},
                  {10550, 0, 0.067, 0},
                  {20550, 0, 0.067, 0}});
}

double transmitted(Project& project, RunState& run, double energyEv) {
    run.psi1 = gaussianPacket(project, run, energyEv, 7000, 550);
    const EngineStatus status = RunCase(project, run);
    EXPECT_TRUE(status) << status.message;
    return probability(run.psi1, run.transportLast + 1, run.gridPoints);
}

TEST(OneBarrier, DefaultCaseEndsAtTheRightWatchPointWithTheReferenceTransmission) {
    Project project;
    RunState run;
    fillOneBarrier(project, run);
    ASSERT_EQ(run.gridPoints, 5138);
    ASSERT_EQ(run.transportFirst, 2501);
    ASSERT_EQ(run.transportLast, 2638);
    ASSERT_EQ(run.transportCount, 138);
    const double right = transmitted(project, run, 0.05);
    EXPECT_EQ(run.solver.watchLeft, 748);
    EXPECT_EQ(run.solver.watchRight, 14661);
    EXPECT_EQ(run.step, 414);
    EXPECT_NEAR(right, 0.9226525059, 1e-10);
}

TEST(OneBarrier, TransmissionMatchesTheLatticeBelowAndAboveTheBarrier) {
    Project project;
    RunState run;
    fillOneBarrier(project, run);
    for (const double energyEv : {0.015, 0.03, 0.08}) {
        const double expected = averagedTransmission(project, run, energyEv, 550);
        run.step = 0;
        EXPECT_NEAR(transmitted(project, run, energyEv), expected, 1e-6) << energyEv << " eV";
        EXPECT_GT(expected, 0.01);
    }
}

}  // namespace
