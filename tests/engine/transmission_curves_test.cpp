// The transmission curves of a whole project: one per bias and potential combination, over the
// project's energy sweep, with the quasi-bound levels, computed without touching the project.

#include "engine/transmission_curves.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/grid.h"
#include "engine/transmission.h"
#include "model/units.h"

namespace {

constexpr double kEv = units::kEvToJoules;

// The symmetric double barrier of the examples (0.3 eV, 20 Å barriers around a 48 Å well) at
// 4 Å, swept over packet energies fromEv..toEv (step 0.001 eV). `innerSweep` sweeps the second
// barrier's height from 0.3 eV in steps of 0.1 eV to that value.
Project DoubleBarrier(double fromEv, double toEv, double secondBarrierTo = 0.3) {
    Project p;
    p.dz = 4 * units::kAngstromToMetres;
    p.structureKind = StructureForm::regionTable;
    const double z[] = {6000, 6100, 6120, 6168, 6188, 6288, 12288};
    const double v[] = {0, 0, 0.3, 0, 0.3, 0, 0};
    resizeStructureTables(p, 7);
    p.regionCount = 7;
    for (int r = 1; r <= 7; ++r) {
        const bool inner = r > 1 && r < 7;
        p.regions[r] = Region{z[r - 1], v[r - 1], inner ? 1.0 : 0.0, v[r - 1], 0.067};
        p.strengths[r] = RegionStrength{0, inner ? 1.0 : 0.0, 0};
    }
    p.regions[5].vStep = 0.1;
    p.regions[5].vStop = secondBarrierTo;
    p.e1EStart = fromEv * kEv;
    p.e1EStep = 0.001 * kEv;
    p.e1EStop = toEv * kEv;
    return p;
}

TEST(TransmissionCurves, OneCurveOverTheEnergySweepWithTheResonanceOfTheWell) {
    const Project p = DoubleBarrier(0.075, 0.105);
    TransmissionCurveSet set;
    ASSERT_TRUE(ComputeTransmissionCurves(p, 1000, 12, set));
    ASSERT_EQ(set.curves.size(), 1u);
    EXPECT_EQ(set.combinations, 1);
    EXPECT_FALSE(set.clippedAtBandTop);
    const TransmissionCurve& c = set.curves[0];
    ASSERT_EQ(c.energyEv.size(), 1000u);
    ASSERT_EQ(c.transmission.size(), 1000u);
    EXPECT_DOUBLE_EQ(c.energyEv.front(), 0.075);
    EXPECT_DOUBLE_EQ(c.energyEv.back(), 0.105);
    EXPECT_TRUE(std::is_sorted(c.energyEv.begin(), c.energyEv.end()));
    // The one level of the well lies inside and transmits fully; the curve's values stay below.
    ASSERT_EQ(c.levels.size(), 1u);
    EXPECT_GT(c.levels[0].energyEv, 0.075);
    EXPECT_LT(c.levels[0].energyEv, 0.105);
    EXPECT_NEAR(c.levels[0].transmission, 1, 1e-6);
    EXPECT_LE(*std::max_element(c.transmission.begin(), c.transmission.end()), 1 + 1e-12);
    // R beside T at every energy: the barriers absorb nothing.
    ASSERT_EQ(c.reflection.size(), 1000u);
    for (std::size_t k = 0; k < c.energyEv.size(); k += 111) {
        EXPECT_NEAR(c.transmission[k] + c.reflection[k], 1, 1e-9) << c.energyEv[k];
    }
}

TEST(TransmissionCurves, TheRangeFollowsTheSweepOrTwiceASingleEnergyAndEndsBelowTheBand) {
    struct RangeCase {
        const char* name;
        double fromEv, toEv;
        double expectFrom, expectTo;  // expectTo < 0: ended below the band top
    };
    const RangeCase cases[] = {
        {"a falling sweep", 0.105, 0.075, 0.075, 0.105},
        {"a single energy", 0.09, 0.09, 0, 0.18},
        {"beyond the band", 1, 80, 1, -1},
    };
    for (const RangeCase& c : cases) {
        TransmissionCurveSet set;
        ASSERT_TRUE(ComputeTransmissionCurves(DoubleBarrier(c.fromEv, c.toEv), 50, 1, set))
            << c.name;
        EXPECT_DOUBLE_EQ(set.fromEv, c.expectFrom) << c.name;
        if (c.expectTo >= 0) {
            EXPECT_DOUBLE_EQ(set.toEv, c.expectTo) << c.name;
            EXPECT_FALSE(set.clippedAtBandTop) << c.name;
            continue;
        }
        EXPECT_TRUE(set.clippedAtBandTop) << c.name;
        Project p = DoubleBarrier(c.fromEv, c.toEv);
        RunState run;
        ASSERT_TRUE(BuildGrid(p, run));
        ASSERT_TRUE(BuildPotential(p, run));
        const double bandTopEv =
            BandTopPacketEnergy(LatticeOfCase(p, run, IncidentSide::Left)) / kEv;
        EXPECT_LT(set.toEv, bandTopEv) << c.name;
        EXPECT_GT(set.toEv, 0.999 * bandTopEv) << c.name;
    }
    TransmissionCurveSet set;
    EXPECT_FALSE(ComputeTransmissionCurves(DoubleBarrier(0, 0), 50, 1, set)) << "no energy range";
}

TEST(TransmissionCurves, BiasOutsidePotentialCombinationsUpToTheMostCurves) {
    Project p = DoubleBarrier(0.01, 0.2, 0.5);
    p.voltStart = 0;
    p.voltStep = 0.05;
    p.voltStop = 0.1;
    TransmissionCurveSet set;
    ASSERT_TRUE(ComputeTransmissionCurves(p, 200, 4, set));
    EXPECT_EQ(set.combinations, 9);
    ASSERT_EQ(set.curves.size(), 4u);
    const double bias[] = {0, 0, 0, 0.05};
    const int potential[] = {0, 1, 2, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(set.curves[k].biasV, bias[k], 1e-12) << k;
        EXPECT_EQ(set.curves[k].potentialIndex, potential[k]) << k;
    }
    // A higher second barrier spoils the symmetric resonance: its best T falls below 1.
    const auto best = [](const TransmissionCurve& c) {
        double peak = 0;
        for (const TransmissionMark& level : c.levels) {
            peak = std::max(peak, level.transmission);
        }
        return peak;
    };
    EXPECT_NEAR(best(set.curves[0]), 1, 1e-6);
    EXPECT_LT(best(set.curves[2]), 0.9);
    EXPECT_NE(set.curves[3].transmission, set.curves[0].transmission) << "the bias tilts it";
}

}  // namespace
