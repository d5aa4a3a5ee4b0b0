// Many wave numbers side by side: every value has the bits of the one-energy recurrence, on
// every vector unit, for lattices that rescale, that have an outgoing lead without a wave and
// wave numbers at and beyond the band edges, in groups of any length.

#include "engine/transmission_batch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/grid.h"
#include "engine/lane_arithmetic.h"
#include "model/units.h"

namespace {

struct Layer {
    double zAng;
    double vEv;
    double massMe;
};

struct LatticeCase {
    const char* name;
    std::vector<Layer> layers;  // leads first and last
    double dzAng;
    double volt;
};

StationaryLattice latticeOf(const LatticeCase& c, IncidentSide side) {
    Project project;
    project.dz = c.dzAng * units::kAngstromToMetres;
    const int count = static_cast<int>(c.layers.size());
    resizeStructureTables(project, count);
    for (int r = 1; r <= count; ++r) {
        const Layer& l = c.layers[r - 1];
        const bool inner = r > 1 && r < count;
        project.regions[r] = Region{l.zAng, l.vEv, inner ? 1.0 : 0.0, l.vEv, l.massMe};
        project.strengths[r] = RegionStrength{0, inner ? 1.0 : 0.0, 0};
    }
    RunState run;
    EXPECT_TRUE(BuildGrid(project, run)) << c.name;
    run.volt = c.volt;
    EXPECT_TRUE(BuildPotential(project, run)) << c.name;
    return LatticeOfCase(project, run, side);
}

const std::vector<LatticeCase> kLattices = {
    {"doubleBarrier",
     {{2000, 0, 0.067},
      {2100, 0, 0.067},
      {2120, 0.3, 0.067},
      {2168, 0, 0.067},
      {2188, 0.3, 0.067},
      {2288, 0, 0.067},
      {4288, 0, 0.067}},
     2,
     0},
    // Amplitudes pass 2^300 inside the barrier, T is of order 1e-250 below its top.
    {"rescaledBarrier", {{1000, 0, 0.067}, {3300, 1.0, 0.067}, {4300, 0, 0.067}}, 2, 0},
    // Amplitudes pass 2^300 many times; below the barrier's top T underflows to 0.
    {"thickBarrier", {{1000, 0, 0.067}, {6000, 1.0, 0.4}, {7000, 0, 0.067}}, 1, 0},
    // From the left, no wave leaves below 0.2 eV; from the right every energy travels on.
    {"stepUpWithMassSteps",
     {{1000, 0, 0.067}, {1150, 0.35, 0.092}, {1300, 0.1, 0.05}, {2500, 0.2, 0.067}},
     4,
     0},
    {"wellUnderBias",
     {{1000, 0, 0.067},
      {1100, 0.2, 0.09},
      {1150, -0.05, 0.05},
      {1200, 0.2, 0.09},
      {2200, 0, 0.067}},
     1,
     -0.1},
};

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Wave numbers over the whole band and at its edges, in an order that mixes rescaled and plain
// lanes, evanescent and travelling outgoing waves within one group.
std::vector<double> waveNumbers() {
    const double pi = constants::pi();
    std::vector<double> theta = {0,
                                 -0.1,
                                 1e-300,
                                 std::numeric_limits<double>::denorm_min(),
                                 1e-9,
                                 pi,
                                 std::nextafter(pi, 0.0),
                                 pi - 1e-9,
                                 3.5,
                                 std::numeric_limits<double>::quiet_NaN()};
    for (int k = 0; k < 43; ++k) {
        theta.push_back(std::fmod(0.37 + k * 1.234567, pi));
    }
    return theta;
}

class TransmissionSideBySide : public ::testing::TestWithParam<lanes::VectorUnit> {
  protected:
    void TearDown() override { lanes::LimitVectorUnit(lanes::VectorUnit::avx512); }
};

TEST_P(TransmissionSideBySide, EveryValueHasTheBitsOfTheOneEnergyRecurrence) {
    lanes::LimitVectorUnit(GetParam());
    const std::vector<double> all = waveNumbers();
    for (const LatticeCase& c : kLattices) {
        for (const IncidentSide side : {IncidentSide::Left, IncidentSide::Right}) {
            const StationaryLattice lattice = latticeOf(c, side);
            // Lengths that fill no group, one group and a ragged last group.
            for (const std::size_t length : {std::size_t{1}, std::size_t{8}, all.size()}) {
                const std::span<const double> theta(all.data(), length);
                for (const bool withPhase : {false, true}) {
                    std::vector<Scattering> batch(length);
                    ScatterAtWaveNumbers(lattice, theta, batch, withPhase);
                    for (std::size_t i = 0; i < length; ++i) {
                        const Scattering one = ScatterAtWaveNumber(lattice, theta[i], withPhase);
                        const std::string where =
                            std::string(c.name) +
                            (side == IncidentSide::Left ? " left" : " right") + " theta " +
                            std::to_string(theta[i]);
                        EXPECT_TRUE(sameBits(batch[i].transmission, one.transmission))
                            << where << ": " << batch[i].transmission << " vs " << one.transmission;
                        EXPECT_TRUE(sameBits(batch[i].reflection, one.reflection))
                            << where << ": " << batch[i].reflection << " vs " << one.reflection;
                        EXPECT_TRUE(sameBits(batch[i].phase, one.phase))
                            << where << ": " << batch[i].phase << " vs " << one.phase;
                    }
                }
                std::vector<double> transmission(length, -1);
                TransmissionAtWaveNumbers(lattice, theta, transmission);
                for (std::size_t i = 0; i < length; ++i) {
                    EXPECT_TRUE(sameBits(transmission[i],
                                         ScatterAtWaveNumber(lattice, theta[i]).transmission))
                        << c.name << " theta " << theta[i];
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(VectorUnits, TransmissionSideBySide,
                         ::testing::Values(lanes::VectorUnit::sse2, lanes::VectorUnit::avx2),
                         [](const ::testing::TestParamInfo<lanes::VectorUnit>& info) {
                             return info.param == lanes::VectorUnit::sse2 ? std::string("portable")
                                                                          : std::string("avx2");
                         });

// The table above reaches what it is meant to: rescaled amplitudes (T below 2^-600), an
// outgoing lead without a wave (T 0 with R 1), and phases summed.
TEST(TransmissionSideBySideTable, TheLatticesCoverRescalingAndAnOutgoingLeadWithoutAWave) {
    const StationaryLattice rescaled = latticeOf(kLattices[1], IncidentSide::Left);
    EXPECT_LT(ScatterAtWaveNumber(rescaled, 0.1).transmission, 1e-200);
    EXPECT_GT(ScatterAtWaveNumber(rescaled, 0.1).transmission, 0);
    const StationaryLattice stepUp = latticeOf(kLattices[3], IncidentSide::Left);
    const Scattering below = ScatterAtWaveNumber(stepUp, 0.05, true);
    EXPECT_EQ(below.transmission, 0);
    EXPECT_NEAR(below.reflection, 1, 1e-12);
    const Scattering above = ScatterAtWaveNumber(stepUp, 1.0, true);
    EXPECT_GT(above.transmission, 0);
    EXPECT_TRUE(std::isfinite(above.phase));
}

}  // namespace
