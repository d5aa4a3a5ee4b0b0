// The coupling tables and the two-electron turns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "engine/block_coulomb.h"
#include "engine/couplings.h"
#include "engine/crank_nicolson.h"
#include "engine/hand_grid.h"
#include "engine/observables.h"
#include "engine/run_case.h"
#include "engine/run_state.h"
#include "engine/two_electron.h"
#include "model/units.h"

namespace {

using Complex = std::complex<double>;

// The four couplings of one transport point between channel 0 and channels 1 and 2, gathered as
// complex numbers from the separate real and imaginary arrays of the solver. They are copies, so a
// test can keep them while the tables are filled again for another step.
struct Couplings {
    Complex p01, p02, p10, p20;
};

// Index j counts transport points from 1, so j = 1 is grid point transportFirst. These are the
// right-hand-side couplings, taken at the start of the step.
Couplings rhsAt(const RunState& run, int j) {
    const CouplingTables& t = run.solver.couplings;
    return {{t.rhs01Re[j], t.rhs01Im[j]},
            {t.rhs02Re[j], t.rhs02Im[j]},
            {t.rhs10Re[j], t.rhs10Im[j]},
            {t.rhs20Re[j], t.rhs20Im[j]}};
}
// The matrix couplings belong to the end of the step and carry the opposite sign to the right-hand
// side.
Couplings matAt(const RunState& run, int j) {
    const CouplingTables& t = run.solver.couplings;
    return {{t.mat01Re[j], t.mat01Im[j]},
            {t.mat02Re[j], t.mat02Im[j]},
            {t.mat10Re[j], t.mat10Im[j]},
            {t.mat20Re[j], t.mat20Im[j]}};
}

// A tolerance of 0 demands equal values, since the distance must then be exactly 0.
void expectSame(Couplings a, Couplings b, double tolerance) {
    EXPECT_LE(std::abs(a.p01 - b.p01), tolerance);
    EXPECT_LE(std::abs(a.p02 - b.p02), tolerance);
    EXPECT_LE(std::abs(a.p10 - b.p10), tolerance);
    EXPECT_LE(std::abs(a.p20 - b.p20), tolerance);
}

// Transport points 26 to 40 on the 4 Å grid, so j runs from 1 to 15: strength 0.2 up to j = 10 and
// 0.05 after it. No packet is set, as the couplings need only the grid, the boson energy and the
// step.
struct CouplingFixture : ::testing::Test {
    Project project;
    RunState run;
    void SetUp() override {
        project.dt = 5e-15;
        run.ep = 0.0362 * units::kEvToJoules;
        run.pulseCenter = 40;
        fillHandGrid(
            project, run,
            {{100, 0, 0.067, 0}, {140, 0, 0.067, 0.2}, {160, 0, 0.067, 0.05}, {200, 0, 0.067, 0}});
    }
    // The step number must be in place first, because the coupling time is worked out from it.
    void atStep(int n) {
        run.step = n;
        SetCouplings(project, run);
    }
};

TEST_F(CouplingFixture, PhononsAreHermitianAndContinuousFromStepToStep) {
    project.interaction = Interaction::phonon;
    for (int j = 1; j <= run.transportCount; ++j) {
        atStep(6);
        const Couplings now = rhsAt(run, j);
        const Couplings end = matAt(run, j);
        // Exact equality is asked for: each pair must be built as conjugates, which keeps the
        // coupling from creating or losing probability.
        EXPECT_EQ(now.p10, std::conj(now.p01));
        EXPECT_EQ(now.p20, std::conj(now.p02));
        atStep(7);
        // The end of step 6 is the start of step 7, with the sign reversed in the matrix.
        expectSame(end,
                   {-rhsAt(run, j).p01, -rhsAt(run, j).p02, -rhsAt(run, j).p10, -rhsAt(run, j).p20},
                   1e-15);
    }
    // |P02| = sqrt(S (nB + 1)) s ħω with s = me dz² / ħ².
    const double hbar = 1 / (2 * constants::pi() * constants::kInversePlanck);
    // The scale uses the bare electron mass, not the 0.067 of the region. Here s ħω is about 0.076
    // and nB about 0.33 at 300 K, so |P02| is near 0.039 and |P01| near 0.019. The moduli do not
    // depend on the step, so the tables left by step 7 serve.
    const double s = constants::kElectronMass * project.dz * project.dz / (hbar * hbar);
    const double nB = 1 / (std::exp(run.ep / (constants::kTwoBoltzmann / 2 * 300)) - 1);
    const int j = 5;  // inside the region of strength 0.2
    EXPECT_NEAR(std::abs(rhsAt(run, j).p02), std::sqrt(0.2 * (nB + 1)) * s * run.ep, 1e-12);
    EXPECT_NEAR(std::abs(rhsAt(run, j).p01), std::sqrt(0.2 * nB) * s * run.ep, 1e-12);
    EXPECT_TRUE(run.solver.couplings.active);
}

TEST_F(CouplingFixture, PhononsAtZeroKelvinOnlyEmit) {
    project.interaction = Interaction::phonon;
    // With nB = 0 the absorption factor sqrt(nB) vanishes while the emission factor sqrt(nB + 1)
    // becomes 1.
    project.temperature = 0;
    atStep(3);
    EXPECT_EQ(rhsAt(run, 5).p01, 0.0);
    EXPECT_EQ(matAt(run, 5).p10, 0.0);
    EXPECT_NE(rhsAt(run, 5).p02, 0.0);
}

TEST_F(CouplingFixture, PulseOf0Point05FsIsContinuousAnd0Point06FsIsAPulse) {
    project.interaction = Interaction::phonon;
    atStep(2);
    const Couplings continuous = rhsAt(run, 5);
    // A width of 0.05 fs still counts as continuous, so the result must match the default width
    // exactly, even though the pulse centre lies far from step 2.
    project.pulseWidth = 0.05;
    atStep(2);
    expectSame(rhsAt(run, 5), continuous, 0);
    project.pulseWidth = 0.06;
    run.pulseCenter = 10;  // step 2 starts at 10 fs: the pulse peak
    atStep(2);
    // At its peak the envelope is 1, so the pulse equals the continuous coupling up to rounding.
    expectSame(rhsAt(run, 5), continuous, 1e-15);
    atStep(3);  // 5 fs after the peak: exp(−25 / 0.0072) underflows to 0
    EXPECT_EQ(rhsAt(run, 5).p02, 0.0);
    // With the tables at zero the flag drops too, although an interaction is still chosen.
    EXPECT_FALSE(run.solver.couplings.active);
}

TEST_F(CouplingFixture, PhotonCouplingVanishesAtTheMiddleAndChangesSignAcrossIt) {
    project.interaction = Interaction::photon;
    atStep(4);
    // Points 26 and 40 have their middle exactly on point 33, which is j = 8. Its neighbours 7 and
    // 9 share strength and mass, so only the sign of their distance from the middle differs.
    const int middle = (run.transportFirst + run.transportLast) / 2;
    const int jMiddle = middle - run.transportFirst + 1;
    EXPECT_EQ(rhsAt(run, jMiddle).p02, 0.0);
    const Couplings before = rhsAt(run, jMiddle - 1);
    const Couplings after = rhsAt(run, jMiddle + 1);
    EXPECT_NEAR(std::abs(after.p02 + before.p02), 0, 1e-15 * std::abs(before.p02));
    EXPECT_NE(before.p02, 0.0);
    EXPECT_EQ(before.p10, std::conj(before.p01));
    EXPECT_EQ(before.p20, std::conj(before.p02));
}

TEST_F(CouplingFixture, TwoElectronTimeAdvancesEveryTwoSteps) {
    project.interaction = Interaction::phonon;
    project.problem = ElectronProblem::twoElectron;
    atStep(4);
    const Couplings even = rhsAt(run, 3);
    atStep(5);
    // Steps 4 and 5 move one electron each over the same time interval, so both see identical
    // couplings; step 6 opens the next interval.
    expectSame(rhsAt(run, 3), even, 0);
    atStep(6);
    EXPECT_GT(std::abs(rhsAt(run, 3).p01 - even.p01), 1e-6 * std::abs(even.p01));
}

TEST_F(CouplingFixture, NoInteractionChosenMeansNoCoupling) {
    project.interaction = Interaction::phonon;
    // Filling the tables with phonon couplings first makes the test meaningful: the next call has
    // to clear them, not merely leave empty tables alone.
    atStep(1);
    project.interaction = Interaction::noneChosen;
    atStep(2);
    EXPECT_FALSE(run.solver.couplings.active);
    for (int j = 1; j <= run.transportCount; ++j) {
        expectSame(rhsAt(run, j), {}, 0);
        expectSame(matAt(run, j), {}, 0);
    }
}

// Electron-electron potential written out from its definition, with divisions.
std::vector<double> expectedEffectivePotential(const Project& project, const RunState& run,
                                               bool firstMoves) {
    const int n = run.gridPoints;
    const int m = project.eeMultiple;
    const int nb = n / m;
    auto charges = [&](const std::vector<Complex>& psi, double weight) {
        std::vector<double> q(nb + 1);
        for (int u = 1; u <= nb; ++u) {
            // Blocks count from 1 and hold m points each: with m = 7, block 17 sums points 113 to
            // 119. Points beyond nb m enter no block's charge.
            q[u] = weight * constants::kElementaryCharge * probability(psi, (u - 1) * m + 1, u * m);
        }
        return q;
    };
    const double w2 = project.localizedElectrons;
    // The first electron has weight 1 and the second stands for w2 localized electrons. Which of
    // them is moving swaps the two roles, not the weights.
    const auto moving = charges(firstMoves ? run.psi1 : run.psi2, firstMoves ? 1 : w2);
    const auto other = charges(firstMoves ? run.psi2 : run.psi1, firstMoves ? w2 : 1);
    std::vector<double> v(n + 1);
    for (int i = 1; i <= n; ++i) {
        // Points past the last full block take that block's potential: for 125 points and m = 7,
        // point 125 gives 124 / 7 + 1 = 18, held to 17.
        const int u = std::min((i - 1) / m + 1, nb);
        double sum = 0;
        for (int w = 1; w <= nb; ++w) {
            // A block does not act on itself, which also avoids dividing by a distance of 0.
            if (w != u) {
                sum += other[w] / std::abs(u - w);
            }
        }
        // Distances in the sum are in whole blocks, so the block length m dz comes in here. The
        // sum runs over the other electron's charge alone, while the charge it acts on is that of
        // both electrons in block u. The result is in joules, like the bare potential.
        v[i] = run.potential[i] + (moving[u] + other[u]) * sum /
                                      (m * project.diel * project.dz * constants::pi() *
                                       constants::kFourVacuumPermittivity);
    }
    return v;
}

struct TwoElectronCase {
    // Makes the test framework print the case name on a failure instead of the raw bytes.
    friend void PrintTo(const TwoElectronCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    double dzAng;    // grid step, Å
    int blockSize;   // M
    int gridPoints;  // N
    int blocks;      // nb = N / M (the remainder N − nb M joins the last block)
};

class TwoElectrons : public ::testing::TestWithParam<TwoElectronCase> {};

TEST_P(TwoElectrons, EachMovesInTurnInTheBlockAveragedPotentialOfBoth) {
    const TwoElectronCase c = GetParam();
    Project project;
    project.problem = ElectronProblem::twoElectron;
    project.interaction = Interaction::noneChosen;
    project.dz = c.dzAng * 1e-10;
    project.eeMultiple = c.blockSize;
    project.localizedElectrons = 3;
    RunState run;
    fillHandGrid(
        project, run,
        {{200, 0, 0.067, 0}, {240, 0.05, 0.092, 0}, {300, 0, 0.067, 0}, {500, 0, 0.067, 0}});
    // These checks tie the table of cases to the grid really built, and insist on a remainder so
    // that the points after the last full block are exercised.
    ASSERT_EQ(run.gridPoints, c.gridPoints);
    ASSERT_EQ(run.gridPoints / c.blockSize, c.blocks);
    ASSERT_NE(run.gridPoints % c.blockSize, 0);
    run.psi1 = gaussianPacket(project, run, 0.02, 240, 30);
    // Sine over 320..440 Å.
    run.psi2 =
        sinePacket(run, static_cast<int>(80 * 4 / c.dzAng), static_cast<int>(30 * 4 / c.dzAng));
    int checked = 0;
    // The callback runs once per step, from step 0: the first electron moves on even steps and the
    // second on odd ones. Stopping at step 3 therefore gives four calls, two turns for each.
    const EngineStatus status = RunCase(project, run, [&] {
        EXPECT_EQ(run.solver.movingElectron, run.step % 2 == 0 ? 1 : 2);
        ++checked;
        if (run.step == 3) {
            run.stopped = 1;
        }
    });
    ASSERT_TRUE(status) << status.message;
    ASSERT_EQ(checked, 4);
    // PrepareTwoElectronStep alone, at an even and an odd step.
    for (int n : {4, 5}) {
        run.step = n;
        ASSERT_TRUE(PrepareTwoElectronStep(project, run));
        // The expected values are computed from the same wavefunctions the run left behind, since
        // preparing a step changes the potential and not the packets.
        const std::vector<double> expected = expectedEffectivePotential(project, run, n % 2 == 0);
        for (int i = 1; i <= run.gridPoints; ++i) {
            EXPECT_NEAR(run.effPotential[i], expected[i], 1e-12 * std::fabs(expected[i]) + 1e-40)
                << "step " << n << " point " << i;
        }
        // The last point lies in the remainder, so this fails if those points are left with the
        // bare potential.
        EXPECT_GT(run.effPotential[run.gridPoints], run.potential[run.gridPoints]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DirectAndFftSums, TwoElectrons,
    ::testing::Values(TwoElectronCase{"direct_sum_17_blocks_remainder_6", 4, 7, 125, 17},
                      // More than kCoulombFftBlocks blocks: the FFT convolution.
                      TwoElectronCase{"fft_sum_71_blocks_remainder_3", 1, 7, 500, 71}),
    [](const ::testing::TestParamInfo<TwoElectronCase>& info) { return info.param.name; });

// Fails to compile if the threshold moves so far that both cases would take the same summation
// path.
static_assert(71 > kCoulombFftBlocks && 17 < kCoulombFftBlocks);

TEST(TwoElectronBlocks, BlockSizeOutsideTheGridIsRefused) {
    Project project;
    project.problem = ElectronProblem::twoElectron;
    RunState run;
    fillHandGrid(
        project, run,
        {{200, 0, 0.067, 0}, {240, 0.05, 0.092, 0}, {300, 0, 0.067, 0}, {500, 0, 0.067, 0}});
    run.psi1 = gaussianPacket(project, run, 0.02, 100, 30);
    run.psi2 = sinePacket(run, 80, 30);
    // Zero, a negative size, and one more than the 125 points of the grid.
    for (int m : {0, -3, 126}) {
        project.eeMultiple = m;
        // A refusal must come before the first move, so the wavefunction is compared with this
        // copy.
        const std::vector<std::complex<double>> before = run.psi1;
        const EngineStatus status = RunCase(project, run);
        EXPECT_FALSE(status) << m;
        EXPECT_NE(status.message.find("block size"), std::string::npos) << status.message;
        EXPECT_EQ(run.psi1, before);
        EXPECT_EQ(run.stopped, 1);
        EXPECT_FALSE(PrepareTwoElectronStep(project, run));
    }
    project.eeMultiple = 125;  // one block holding the whole grid
    EXPECT_TRUE(RunCase(project, run, [&] { run.stopped = 1; }));
}

}  // namespace

namespace {

// The energy, in eV, at which the transmitted spectrum of channel `channel` alone peaks.
double transmittedPeakEv(const Project& project, RunState& run, int channel) {
    // The spectrum is taken from the run's own wavefunction, so the other two channels are blanked
    // for the call and put back afterwards. Callers can then ask for one channel after another.
    const std::vector<Complex> all = run.psi1;
    for (int i = 1; i <= run.gridPoints; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (c != channel) {
                run.psi1[3 * (i - 1) + c + 1] = 0;
            }
        }
    }
    SpectrumRequest request;
    request.fromEv = 0;
    request.toEv = 0.15;
    request.intervals = 300;
    request.spatialMultiple = 1;
    request.spectrum = kSpectrumTransmitted;
    // Both ends of the range are sampled, hence one value more than there are intervals.
    std::vector<double> values(request.intervals + 1);
    const bool computed = EnergySpectrum(project, run, request, values);
    run.psi1 = all;
    EXPECT_TRUE(computed);
    const auto peak = std::max_element(values.begin(), values.end()) - values.begin();
    // Samples are 0.5 meV apart: index 100 means 0.15 × 100 / 300 = 0.05 eV. If values tie, the
    // lowest energy wins.
    return request.fromEv + (request.toEv - request.fromEv) * peak / request.intervals;
}

}  // namespace

// A packet of 0.05 eV crosses a region coupled to phonons or photons of ħω = 0.0362 eV: beyond
// it the channel with a boson absorbed carries E + ħω, the packet's own channel keeps E, and the
// channel with a boson emitted carries less (its slow waves near E − ħω = 0.0138 eV have not all
// left the region yet).
TEST(BosonScattering, AbsorptionAddsAndEmissionTakesTheBosonEnergy) {
    const struct {
        const char* name;
        Interaction interaction;
    } sources[] = {{"phonons", Interaction::phonon}, {"photons", Interaction::photon}};
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        Project project;
        project.dt = 2e-15;
        project.interaction = source.interaction;
        project.temperature = 300;
        project.cubeLength = 100;
        project.diel = 12.5;
        project.pulseWidth = 0;
        RunState run;
        const double energyEv = 0.05;
        const double boson = 0.0362;
        run.ep = boson * units::kEvToJoules;
        // The coupled region covers points 501 to 600, and one uncoupled point, 601, separates it
        // from the right lead.
        fillHandGrid(
            project, run,
            {{2000, 0, 0.067, 0}, {2400, 0, 0.067, 0.5}, {2404, 0, 0.067, 0}, {6400, 0, 0.067, 0}});
        run.psi1 = gaussianPacket(project, run, energyEv, 1000, 150);
        ASSERT_TRUE(RunCase(project, run, [&] {
            // By step 320 about 640 fs have passed. At 0.05 eV and mass 0.067 the packet moves
            // about 5.1 Å per fs, so from 1000 Å its centre reaches roughly 4300 Å: past the
            // region, yet clear of the grid's end at 6400 Å.
            if (run.step == 320) {
                run.stopped = 1;
            }
        }));
        // Enough probability must have crossed for the peaks below to describe a real transmitted
        // packet.
        EXPECT_GT(probability(run.psi1, run.transportLast + 1, run.gridPoints), 0.25);
        EXPECT_NEAR(transmittedPeakEv(project, run, 0), energyEv, 0.005);
        EXPECT_NEAR(transmittedPeakEv(project, run, 1), energyEv + boson, 0.005);
        // Only an upper bound, 0.0319 eV, is set, because the slowest emitted waves are still
        // inside the region and the peak has not settled.
        EXPECT_LT(transmittedPeakEv(project, run, 2), energyEv - boson / 2);
    }
}
