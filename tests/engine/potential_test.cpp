// BuildPotential: the potential of every point, the bias drop, the masses and
// strengths of the transport points and the decoding of the combination indices.

#include <gtest/gtest.h>

#include "engine/grid.h"
#include "model/units.h"
#include "support/one_barrier.h"

namespace {

constexpr double kE = constants::kElementaryCharge;
constexpr double kMe = constants::kElectronMass;

struct Built {
    Project project;
    RunState run;
};

// BuildGrid and BuildPotential of `p` at bias `volt` and the given combination indices.
void build(Built& b, double volt = 0, int potentialIndex = 0, int strengthIndex = 0) {
    ASSERT_TRUE(BuildGrid(b.project, b.run));
    b.run.volt = volt;
    b.run.potentialIndex = potentialIndex;
    b.run.strengthIndex = strengthIndex;
    const EngineStatus s = BuildPotential(b.project, b.run);
    ASSERT_TRUE(s) << s.message;
}

}  // namespace

TEST(BuildPotential, ZeroBiasGivesThePiecewiseConstantBarrier) {
    Built b{oneBarrierProject(), {}};
    build(b);
    const RunState& run = b.run;
    // Region 3 (10200..10350 Å) owns points near(10200/4) + 1 = 2551 .. near(10350/4) = 2588.
    for (int i = 1; i <= run.gridPoints; ++i) {
        const double expected = (i >= 2551 && i <= 2588) ? 0.025 * kE : 0.0;
        ASSERT_EQ(run.potential[i], expected) << "point " << i;
    }
}

TEST(BuildPotential, MassesAndStrengthsFollowTheRegionsOfTheTransportPoints) {
    Built b{oneBarrierProject(), {}};
    build(b);
    const RunState& run = b.run;
    for (int j = 1; j <= run.transportCount; ++j) {
        const int i = j + run.transportFirst - 1;
        const double mass = (i >= 2551 && i <= 2588) ? 0.092 * kMe : 0.067 * kMe;
        ASSERT_EQ(run.transportMass[j], mass) << "transport point " << j;
        ASSERT_EQ(run.transportStrength[j], 0.0) << "transport point " << j;
    }
    EXPECT_EQ(b.project.boundaryMass, 0.067 * kMe);
}

TEST(BuildPotential, EffectivePotentialIsACopyOfThePotential) {
    Built b{oneBarrierProject(), {}};
    build(b, 0.07);
    for (int i = 1; i <= b.run.gridPoints; ++i) {
        ASSERT_EQ(b.run.effPotential[i], b.run.potential[i]) << "point " << i;
    }
}

TEST(BuildPotential, TheBiasDropsLinearlyAcrossTheTransportRegion) {
    Built b{oneBarrierProject(), {}};
    const double volt = 0.1;
    build(b, volt);
    const RunState& run = b.run;
    const double dzA = 4e-10 * 1e10;
    const double slope = volt / (10550.0 - 10000.0);
    // Left lead: vStart of region 1, never shifted by the bias.
    for (int i = 1; i < run.transportFirst; ++i) {
        ASSERT_EQ(run.potential[i], 0.0) << "point " << i;
    }
    // The first transport point sits at (iS − 1) × dz = 10000 Å = z_1: no drop.
    EXPECT_EQ(run.potential[2501], 0.0);
    // Transport points: (Vr − ((i − 1) × dzA − z_1) × slope) × e, in this order of arithmetic.
    for (int i = run.transportFirst; i <= run.transportLast; ++i) {
        const double vr = (i >= 2551 && i <= 2588) ? 0.025 : 0.0;
        const double expected = (vr - ((i - 1) * dzA - 10000.0) * slope) * kE;
        ASSERT_EQ(run.potential[i], expected) << "point " << i;
    }
    // The last transport point, 548 Å past z_1, carries 548/550 of the drop.
    EXPECT_NEAR(run.potential[2638] / kE, -0.1 * 548 / 550, 1e-15);
    // Right lead: the full drop.
    for (int i = run.transportLast + 1; i <= run.gridPoints; ++i) {
        ASSERT_EQ(run.potential[i], (0.0 - volt) * kE) << "point " << i;
    }
}

TEST(BuildPotential, TheLeadsTakeTheStartPotentialsOfTheBoundaryRows) {
    Built b{oneBarrierProject(), {}};
    b.project.regions[1] = Region{10000, 0.01, 0.5, 0.9, 0.067};  // step and stop ignored
    b.project.regions[5] = Region{20550, 0.02, 0.3, 0.4, 0.067};
    build(b, 0.05);
    EXPECT_EQ(b.run.potential[1], 0.01 * kE);
    EXPECT_EQ(b.run.potential[2500], 0.01 * kE);
    EXPECT_EQ(b.run.potential[2639], (0.02 - 0.05) * kE);
    EXPECT_EQ(b.run.potential[5138], (0.02 - 0.05) * kE);
}

TEST(BuildPotential, PotentialIndexFiveWithCountsTwoAndThreeDecodesAsOneAndTwo) {
    Project p = oneBarrierProject();
    p.regions[2] = Region{10200, 0.0, 0.01, 0.01, 0.067};  // 2 values: 0, 0.01
    p.regions[3] = Region{10350, 0.1, 0.05, 0.2, 0.092};   // 3 values: 0.1, 0.15, 0.2
    Built b{p, {}};
    build(b, 0, 5);
    ASSERT_EQ(b.run.potentialCounts[1], 2);
    ASSERT_EQ(b.run.potentialCounts[2], 3);
    ASSERT_EQ(b.run.potentialCombinations, 6);
    // Region 2 is the least significant digit: 5 mod 2 = 1, then 5 div 2 = 2, 2 mod 3 = 2.
    EXPECT_EQ(b.run.potential[2501], (1 * 0.01 + 0.0) * kE);
    EXPECT_EQ(b.run.potential[2551], (2 * 0.05 + 0.1) * kE);
    EXPECT_EQ(b.run.potential[2600], 0.0);
}

TEST(BuildPotential, StrengthIndexDecodesLikeThePotentialIndex) {
    Project p = oneBarrierProject();
    p.strengths[2] = RegionStrength{0.0, 0.1, 0.2};   // 3 values
    p.strengths[3] = RegionStrength{0.5, 0.25, 1.0};  // 3 values
    p.strengths[4] = RegionStrength{1.0, 1.0, 2.0};   // 2 values
    Built b{p, {}};
    // 16 = 1 + 3 × (2 + 3 × 1): region 2 value 1, region 3 value 2, region 4 value 1.
    build(b, 0, 0, 16);
    ASSERT_EQ(b.run.strengthCombinations, 18);
    EXPECT_EQ(b.run.transportStrength[1], 1 * 0.1 + 0.0);
    EXPECT_EQ(b.run.transportStrength[50], 1 * 0.1 + 0.0);
    EXPECT_EQ(b.run.transportStrength[51], 2 * 0.25 + 0.5);
    EXPECT_EQ(b.run.transportStrength[88], 2 * 0.25 + 0.5);
    EXPECT_EQ(b.run.transportStrength[89], 1 * 1.0 + 1.0);
    EXPECT_EQ(b.run.transportStrength[138], 1 * 1.0 + 1.0);
}

TEST(BuildPotential, ARegionNarrowerThanHalfAStepOwnsNoPoint) {
    Project p;
    p.dz = 4 * units::kAngstromToMetres;
    resizeStructureTables(p, 6);
    // Region 3 spans 10200..10201 Å: near(2550) = near(2550.25), no grid point.
    const double z[] = {0, 10000, 10200, 10201, 10350, 10550, 20550};
    const double v[] = {0, 0, 0, 1.0, 0.025, 0, 0};
    const double m[] = {0, 0.067, 0.067, 5.0, 0.092, 0.067, 0.067};
    for (int r = 1; r <= 6; ++r) {
        p.regions[r] = Region{z[r], v[r], 1, v[r], m[r]};
        p.strengths[r] = RegionStrength{r == 3 ? 7.0 : 0.0, 1, r == 3 ? 7.0 : 0.0};
    }
    Built narrow{p, {}};
    build(narrow);
    Built plain{oneBarrierProject(), {}};
    build(plain);
    ASSERT_EQ(narrow.run.gridPoints, plain.run.gridPoints);
    ASSERT_EQ(narrow.run.transportCount, plain.run.transportCount);
    EXPECT_EQ(narrow.run.potential, plain.run.potential);
    EXPECT_EQ(narrow.run.transportMass, plain.run.transportMass);
    EXPECT_EQ(narrow.run.transportStrength, plain.run.transportStrength);
}

TEST(BuildPotential, RepeatedCasesReuseTheArraysInPlace) {
    Built b{oneBarrierProject(), {}};
    build(b, 0);
    const double* potential = b.run.potential.data();
    const double* mass = b.run.transportMass.data();
    b.run.volt = 0.2;
    ASSERT_TRUE(BuildPotential(b.project, b.run));
    EXPECT_EQ(b.run.potential.data(), potential);
    EXPECT_EQ(b.run.transportMass.data(), mass);
    EXPECT_EQ(b.run.potential[5138], -0.2 * kE);
}
