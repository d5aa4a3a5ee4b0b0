// Stationary transmission of the propagation's lattice: closed forms, flux conservation, the
// resonance of a symmetric double barrier and its lifetime against a time-dependent run.

#include "engine/transmission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/grid.h"
#include "engine/hand_grid.h"
#include "engine/run_case.h"
#include "model/units.h"
#include "support/lattice_transmission.h"

namespace {

constexpr double kEv = units::kEvToJoules;

struct Layer {
    double zAng;
    double vEv;
    double massMe;
};

// A project of flat regions (leads first and last) at spacing dzAng, its grid built and the
// potential of the case (volt, potential index) in place.
void buildCase(Project& project, RunState& run, const std::vector<Layer>& layers, double dzAng,
               double volt = 0, int potentialIndex = 0) {
    project.dz = dzAng * units::kAngstromToMetres;
    const int count = static_cast<int>(layers.size());
    resizeStructureTables(project, count);
    for (int r = 1; r <= count; ++r) {
        const Layer& l = layers[r - 1];
        const bool inner = r > 1 && r < count;
        project.regions[r] = Region{l.zAng, l.vEv, inner ? 1.0 : 0.0, l.vEv, l.massMe};
        project.strengths[r] = RegionStrength{0, inner ? 1.0 : 0.0, 0};
    }
    ASSERT_TRUE(BuildGrid(project, run));
    run.volt = volt;
    run.potentialIndex = potentialIndex;
    run.strengthIndex = 0;
    ASSERT_TRUE(BuildPotential(project, run));
}

const std::vector<Layer> kDoubleBarrier = {{2000, 0, 0.067}, {2100, 0, 0.067},   {2120, 0.3, 0.067},
                                           {2168, 0, 0.067}, {2188, 0.3, 0.067}, {2288, 0, 0.067},
                                           {4288, 0, 0.067}};

TEST(Transmission, EmptyLatticeTransmitsEverythingAtEveryEnergy) {
    Project project;
    RunState run;
    buildCase(project, run, {{1000, 0, 0.067}, {1500, 0, 0.067}, {3000, 0, 0.067}}, 2);
    for (const IncidentSide side : {IncidentSide::Left, IncidentSide::Right}) {
        const StationaryLattice lattice = LatticeOfCase(project, run, side);
        for (const double ev : {1e-6, 0.003, 0.05, 0.4, 2.0, 9.0}) {
            const Scattering s = ScatterAt(lattice, ev * kEv);
            EXPECT_NEAR(s.transmission, 1, 1e-12) << ev << " eV";
            EXPECT_NEAR(s.reflection, 0, 1e-12) << ev << " eV";
        }
    }
}

TEST(Transmission, PotentialStepHasTheLatticeClosedForm) {
    Project project;
    RunState run;
    // Uniform links: the step lies between the last left-lead point and the transport region.
    buildCase(project, run, {{1000, 0, 0.067}, {1400, 0.1, 0.067}, {3000, 0.1, 0.067}}, 4);
    const StationaryLattice lattice = LatticeOfCase(project, run, IncidentSide::Left);
    const double a0 = lattice.leadLink;
    const double stepScaled = lattice.scale * 0.1 * kEv;
    for (const double ev : {0.105, 0.12, 0.2, 0.5, 1.5}) {
        const double theta = WaveNumberOfPacketEnergy(lattice, ev * kEv);
        const double thetaOut = std::acos(std::cos(theta) + stepScaled / (2 * a0));
        const double closedForm =
            2 * std::sin(theta) * std::sin(thetaOut) / (1 - std::cos(theta + thetaOut));
        const Scattering s = ScatterAt(lattice, ev * kEv);
        EXPECT_NEAR(s.transmission, closedForm, 1e-12) << ev << " eV";
        EXPECT_NEAR(s.transmission + s.reflection, 1, 1e-12) << ev << " eV";
    }
    // Below the step no wave leaves on the right.
    for (const double ev : {0.01, 0.1}) {
        const Scattering s = ScatterAt(lattice, ev * kEv);
        EXPECT_EQ(s.transmission, 0) << ev << " eV";
        EXPECT_NEAR(s.reflection, 1, 1e-12) << ev << " eV";
    }
}

struct ConservationCase {
    const char* name;
    std::vector<Layer> layers;
    double dzAng;
    double volt;
    int potentialIndex;
    friend void PrintTo(const ConservationCase& c, std::ostream* out) { *out << c.name; }
};

class FluxConservation : public ::testing::TestWithParam<ConservationCase> {};

// T + R = 1 on either side of structures with mass steps, a bias, a swept region potential and
// a barrier thick enough to need rescaling; T is the same from both sides, and equals the
// independent reference of the test support where that applies (wave from the left).
TEST_P(FluxConservation, TransmissionPlusReflectionIsOneAndReciprocal) {
    const ConservationCase& c = GetParam();
    Project project;
    RunState run;
    buildCase(project, run, c.layers, c.dzAng, c.volt, c.potentialIndex);
    const StationaryLattice fromLeft = LatticeOfCase(project, run, IncidentSide::Left);
    const StationaryLattice fromRight = LatticeOfCase(project, run, IncidentSide::Right);
    const double leftV = run.potential[run.transportFirst - 1];
    const double rightV = run.potential[run.transportLast + 1];
    for (const double ev : {0.004, 0.02, 0.07, 0.15, 0.31, 0.8}) {
        for (const auto* lattice : {&fromLeft, &fromRight}) {
            const Scattering s = ScatterAt(*lattice, ev * kEv);
            EXPECT_NEAR(s.transmission + s.reflection, 1, 1e-12) << ev << " eV";
        }
        // The same stationary energy from the other side.
        const Scattering left = ScatterAt(fromLeft, ev * kEv);
        const double energy = StationaryEnergy(fromLeft, ev * kEv);
        if (energy > rightV) {
            const double theta =
                std::acos(1 - fromRight.scale * (energy - rightV) / (2 * fromRight.leadLink));
            const Scattering right = ScatterAtWaveNumber(fromRight, theta);
            EXPECT_NEAR(right.transmission, left.transmission, 1e-12 + 1e-9 * left.transmission)
                << ev << " eV";
        }
        if (energy > std::max(leftV, rightV) && left.transmission > 1e-200) {
            EXPECT_NEAR(latticeTransmission(project, run, energy) / left.transmission, 1, 1e-9)
                << ev << " eV";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Structures, FluxConservation,
    ::testing::Values(
        ConservationCase{"oneBarrierWithMassSteps",
                         {{1000, 0, 0.067},
                          {1200, 0, 0.067},
                          {1350, 0.025, 0.092},
                          {1550, 0, 0.067},
                          {2550, 0, 0.067}},
                         4,
                         0,
                         0},
        ConservationCase{"doubleBarrierUnderBias", kDoubleBarrier, 2, 0.05, 0},
        ConservationCase{"deepWellWithMassStepsUnderReverseBias",
                         {{1000, 0, 0.067},
                          {1100, 0.2, 0.09},
                          {1150, -0.05, 0.05},
                          {1200, 0.2, 0.09},
                          {2200, 0, 0.067}},
                         1,
                         -0.1,
                         0},
        ConservationCase{
            "thickBarrier", {{1000, 0, 0.067}, {6000, 1.0, 0.4}, {7000, 0, 0.067}}, 1, 0, 0}),
    [](const ::testing::TestParamInfo<ConservationCase>& info) { return info.param.name; });

TEST(Transmission, RegionPotentialCombinationShiftsTheWell) {
    // Region 3 sweeps its potential over two values; the second combination lowers the well
    // by 0.02 eV, which moves the level down.
    Project project;
    RunState run;
    buildCase(project, run, kDoubleBarrier, 4);
    project.regions[4].vStart = 0;
    project.regions[4].vStep = -0.02;
    project.regions[4].vStop = -0.02;
    ASSERT_TRUE(BuildGrid(project, run));
    ASSERT_EQ(run.potentialCombinations, 2);
    std::vector<double> levelEv;
    for (int combination = 0; combination < 2; ++combination) {
        run.potentialIndex = combination;
        ASSERT_TRUE(BuildPotential(project, run));
        const StationaryLattice lattice = LatticeOfCase(project, run, IncidentSide::Left);
        const auto levels = FindLevels(lattice, 0.01 * kEv, 0.2 * kEv, 400);
        ASSERT_EQ(levels.size(), 1u);
        levelEv.push_back(levels[0].energy / kEv);
    }
    EXPECT_GT(levelEv[0] - levelEv[1], 0.01);
}

TEST(Transmission, SymmetricDoubleBarrierTransmitsFullyAtItsResonance) {
    Project project;
    RunState run;
    buildCase(project, run, kDoubleBarrier, 4);
    const StationaryLattice lattice = LatticeOfCase(project, run, IncidentSide::Left);
    // Coarse on purpose: 20 energies over the range, the phase refinement finds the peaks.
    int withoutWidth = -1;
    const auto levels = FindLevels(lattice, 0.001 * kEv, 0.29 * kEv, 20, &withoutWidth);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(withoutWidth, 0);
    const ResonanceLevel& level = levels[0];
    EXPECT_NEAR(level.peakTransmission, 1, 1e-6);
    EXPECT_NEAR(ScatterAt(lattice, level.energy).transmission, level.peakTransmission, 1e-15);
    // Located: moving 1e-9 eV either way does not raise T.
    for (const double shift : {-1e-9, 1e-9}) {
        EXPECT_LE(ScatterAt(lattice, level.energy + shift * kEv).transmission,
                  level.peakTransmission + 1e-15);
    }
    // The half-maximum points are where T is half the peak.
    for (const double e : {level.halfLeft, level.halfRight}) {
        EXPECT_NEAR(ScatterAt(lattice, e).transmission, 0.5 * level.peakTransmission, 1e-9);
    }
    EXPECT_LT(level.halfLeft, level.energy);
    EXPECT_GT(level.halfRight, level.energy);
    EXPECT_GT(level.width, 0);
}

TEST(Transmission, NarrowResonanceBetweenTwoSampledEnergiesIsFound) {
    // Thick barriers: a level some µeV wide, far narrower than the 15 meV between samples.
    Project project;
    RunState run;
    buildCase(project, run,
              {{2000, 0, 0.067},
               {2100, 0, 0.067},
               {2180, 0.3, 0.067},
               {2228, 0, 0.067},
               {2308, 0.3, 0.067},
               {2408, 0, 0.067},
               {4408, 0, 0.067}},
              4);
    const StationaryLattice lattice = LatticeOfCase(project, run, IncidentSide::Left);
    const auto levels = FindLevels(lattice, 0.001 * kEv, 0.29 * kEv, 20);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_LT(levels[0].width, 1e-4 * kEv);
    EXPECT_NEAR(levels[0].peakTransmission, 1, 1e-6);
}

// A packet coming from the right lead, down a biased barrier: the average over its momentum
// distribution on the mirrored lattice is the charge the run carries into the left lead.
TEST(Transmission, PacketFromTheRightLeadTransmitsWhatTheRunCarriesToTheLeft) {
    Project project;
    project.dt = 5 * units::kFemtosecondsToSeconds;
    project.interaction = Interaction::noneChosen;
    RunState run;
    fillHandGrid(project, run,
                 {{10000, 0, 0.067, 0},
                  {10200, 0, 0.067, 0},
                  {10350, 0.025, 0.092, 0},
                  {10550, 0, 0.067, 0},
                  {20550, -0.01, 0.067, 0}});
    const double energyEv = 0.03;
    run.psi1 = gaussianPacket(project, run, energyEv, 13550, 550);
    for (auto& amplitude : run.psi1) {
        amplitude = std::conj(amplitude);  // moving left
    }
    ASSERT_TRUE(RunCase(project, run));
    const double carried = probability(run.psi1, 1, run.transportFirst - 1);
    const StationaryLattice lattice = LatticeOfCase(project, run, IncidentSide::Right);
    const double expected =
        PacketTransmission(lattice, energyEv * kEv, 550 * units::kAngstromToMetres, project.dz);
    EXPECT_NEAR(expected, carried, 1e-6);
    EXPECT_GT(expected, 0.01);
}

// Charge between the barriers, after a localized packet filling the well, decays with the
// lifetime ħ/Γ of the lowest level.
TEST(Transmission, LifetimeOfTheLowestLevelIsTheDecayTimeOfTheWell) {
    Project project;
    project.dz = 2 * units::kAngstromToMetres;
    project.dt = 0.25 * units::kFemtosecondsToSeconds;
    project.interaction = Interaction::noneChosen;
    RunState run;
    const std::vector<HandRegion> layers = {
        {20000, 0, 0.067, 0},   {20100, 0, 0.067, 0}, {20120, 0.3, 0.067, 0}, {20168, 0, 0.067, 0},
        {20188, 0.3, 0.067, 0}, {20288, 0, 0.067, 0}, {40288, 0, 0.067, 0}};
    fillHandGrid(project, run, layers);
    const StationaryLattice lattice = LatticeOfCase(project, run, IncidentSide::Left);
    const auto levels = FindLevels(lattice, 0.001 * kEv, 0.29 * kEv, 300);
    ASSERT_FALSE(levels.empty());
    const double lifetimeFs = constants::kHbar / levels[0].width * 1e15;

    const int wellFirst = 20120 / 2 + 1;
    const int wellLast = 20168 / 2;
    run.psi1 = sinePacket(run, wellFirst - 1, wellLast - wellFirst + 2);
    std::vector<double> charge;
    ASSERT_TRUE(RunCase(project, run, [&] {
        charge.push_back(probability(run.psi1, wellFirst, wellLast));
        if (charge.back() < 1e-3) {
            run.stopped = 1;
        }
    }));
    // The decay time over the stretch from 30 % to 3 % of the charge, after the
    // non-resonant part has left.
    auto firstBelow = [&](double level) {
        std::size_t n = 0;
        while (n < charge.size() && charge[n] >= level) {
            ++n;
        }
        return n;
    };
    const std::size_t n1 = firstBelow(0.3);
    const std::size_t n2 = firstBelow(0.03);
    ASSERT_LT(n2, charge.size()) << "the case ended before the well emptied";
    const double decayFs = (n2 - n1) * 0.25 / std::log(charge[n1] / charge[n2]);
    EXPECT_NEAR(decayFs / lifetimeFs, 1, 0.1) << decayFs << " fs against " << lifetimeFs << " fs";
}

}  // namespace
