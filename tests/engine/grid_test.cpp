// BuildGrid: grid counts, transport extent, sweep counts and the arrays it allocates.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/grid.h"
#include "model/units.h"
#include "support/one_barrier.h"

namespace {

// A structure of regions at `z` (Å, rows 1..R), every potential and strength a single value.
Project flatStructure(std::initializer_list<double> z, double dzAng) {
    Project p;
    p.dz = dzAng * units::kAngstromToMetres;
    // Rows count from 1, so the loop below starts at r = 1 and leaves row 0 alone.
    resizeStructureTables(p, static_cast<int>(z.size()));
    int r = 1;
    for (const double zr : z) {
        // After the position come start, step and stop of the potential, then the mass. Start and
        // stop are both 0 with a step of 1, which counts trunc(0 / 1 + 1.5) = 1 value; a zero step
        // would leave that quotient undefined.
        p.regions[r] = Region{zr, 0, 1, 0, 0.067};
        p.strengths[r] = RegionStrength{0, 1, 0};
        ++r;
    }
    return p;
}

}  // namespace

TEST(BuildGrid, DefaultOneBarrierGridHasTheReferenceCounts) {
    const Project p = oneBarrierProject();
    RunState run;
    // The second call runs only if the assertion fails, to fetch the message.
    ASSERT_TRUE(BuildGrid(p, run)) << BuildGrid(p, run).message;
    EXPECT_EQ(run.gridPoints, 5138);
    // The left lead ends at 10000 Å: trunc(10000 / 4 + 1.5) = 2501 is the first point after it.
    // With the last point at 2638 both ends count, giving 2638 − 2501 + 1 = 138.
    EXPECT_EQ(run.transportFirst, 2501);
    EXPECT_EQ(run.transportLast, 2638);
    EXPECT_EQ(run.transportCount, 138);
}

TEST(BuildGrid, ConvertsPositionsToMetresBeforeDividingByTheStep) {
    // 20550 Å / 4 Å = 5137.5 lands on a half: z × 1e-10 / dz + 0.5 gives 5138 points, while
    // (z / 1e10) / dz + 0.5 would give 5137. The Part's order is the first.
    const double dz = 4 * units::kAngstromToMetres;
    EXPECT_EQ(std::trunc(20550 * 1e-10 / dz + 0.5), 5138);
    EXPECT_EQ(std::trunc((20550 / 1e10) / dz + 0.5), 5137);
    RunState run;
    ASSERT_TRUE(BuildGrid(oneBarrierProject(), run));
    EXPECT_EQ(run.gridPoints, 5138);
    // 10550 / 4 = 2637.5 lands on a half too: iE rounds up to 2638.
    EXPECT_EQ(run.transportLast, 2638);
}

TEST(BuildGrid, AllocatesTheGridArraysWithEntryZeroUnused) {
    RunState run;
    ASSERT_TRUE(BuildGrid(oneBarrierProject(), run));
    ASSERT_EQ(run.potential.size(), 5139u);
    ASSERT_EQ(run.effPotential.size(), 5139u);
    EXPECT_EQ(run.transportMass.size(), 139u);
    EXPECT_EQ(run.transportStrength.size(), 139u);
    // Five regions leave three inner ones, plus the unused entry 0.
    EXPECT_EQ(run.potentialCounts.size(), 4u);
    EXPECT_EQ(run.strengthCounts.size(), 4u);
    // Building the grid only makes room: the potentials stay 0 until a later stage fills them.
    for (int i = 1; i <= 5138; ++i) {
        ASSERT_EQ(run.potential[i], 0);
        ASSERT_EQ(run.effPotential[i], 0);
    }
}

TEST(BuildGrid, DefaultOneBarrierHasOneCombinationOfEach) {
    RunState run;
    ASSERT_TRUE(BuildGrid(oneBarrierProject(), run));
    // Entry r describes region r + 1, because region 1 is the left lead and has no count.
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(run.potentialCounts[r], 1) << "inner region " << r + 1;
        // The barrier's strength row (0, 1, 0.05) has trunc(0.05 / 1 + 1.5) = 1 value.
        EXPECT_EQ(run.strengthCounts[r], 1) << "inner region " << r + 1;
    }
    EXPECT_EQ(run.potentialCombinations, 1);
    EXPECT_EQ(run.strengthCombinations, 1);
}

TEST(BuildGrid, ThreeRegionsGiveTheCountsOfTheOneInnerRegion) {
    Project p = flatStructure({10000, 10500, 20000}, 4);
    p.regions[2] = Region{10500, 0, 0.01, 0.05, 0.067};  // 6 values
    p.strengths[2] = RegionStrength{0, 0.1, 0.3};        // 4 values
    RunState run;
    ASSERT_TRUE(BuildGrid(p, run));
    // The count is trunc((stop − start) / step + 1.5): 0.05 / 0.01 + 1.5 = 6.5 gives 6. The extra
    // half matters for the strengths below, where 0.3 / 0.1 comes out just under 3 in doubles and
    // adding only 1 would truncate to 3 values instead of 4.
    EXPECT_EQ(run.potentialCounts[1], 6);
    EXPECT_EQ(run.strengthCounts[1], 4);
    EXPECT_EQ(run.potentialCombinations, 6);
    EXPECT_EQ(run.strengthCombinations, 4);
}

TEST(BuildGrid, CombinationsAreTheProductsOfTheInnerCounts) {
    Project p = flatStructure({10000, 10100, 10200, 10300, 20000}, 4);
    p.regions[2] = Region{10100, 0, 0.1, 0.1, 0.067};   // 2 values
    p.regions[3] = Region{10200, 0, 0.05, 0.1, 0.067};  // 3 values
    p.regions[4] = Region{10300, 0.2, 1, 0.2, 0.067};   // 1 value
    p.strengths[3] = RegionStrength{0.1, 0.1, 0.4};     // 4 values
    p.strengths[4] = RegionStrength{0.5, -0.25, 0};     // a negative step running with the range: 3
    RunState run;
    ASSERT_TRUE(BuildGrid(p, run));
    // Potentials give 2 × 3 × 1 = 6. Strengths give 1 × 4 × 3 = 12, region 2 keeping its single
    // value and region 4 counting (0 − 0.5) / −0.25 + 1.5 = 3.5, cut to 3.
    EXPECT_EQ(run.potentialCombinations, 6);
    EXPECT_EQ(run.strengthCombinations, 12);
    EXPECT_EQ(run.strengthCounts[3], 3);
}

TEST(BuildGrid, TheBoundaryRowsDoNotTakePartInTheSweeps) {
    Project p = oneBarrierProject();
    p.regions[1].vStop = 3;  // vStep 0: would not count, and is not counted
    // The right lead keeps its position, so the grid is unchanged, but gets a zero step and a zero
    // mass. The build must still succeed, which shows that the sweep fields of this row are not
    // checked.
    p.regions[5] = Region{20550, 0, 0, 7, 0};
    p.strengths[1] = RegionStrength{0, 0, 9};
    RunState run;
    ASSERT_TRUE(BuildGrid(p, run)) << BuildGrid(p, run).message;
    EXPECT_EQ(run.potentialCombinations, 1);
    EXPECT_EQ(run.strengthCombinations, 1);
}

TEST(BuildGrid, ARebuildReplacesTheArraysForTheNewResolution) {
    Project p = oneBarrierProject();
    RunState run;
    ASSERT_TRUE(BuildGrid(p, run));
    // The same run state is built again with a finer step, so sizes left from the first build
    // would show up below.
    p.dz = 1 * units::kAngstromToMetres;
    ASSERT_TRUE(BuildGrid(p, run));
    EXPECT_EQ(run.gridPoints, 20550);
    EXPECT_EQ(run.transportFirst, 10001);
    EXPECT_EQ(run.transportLast, 10550);
    EXPECT_EQ(run.transportCount, 550);
    EXPECT_EQ(run.potential.size(), 20551u);
    EXPECT_EQ(run.transportMass.size(), 551u);
}

TEST(BuildGrid, IsReentrantAcrossRunStates) {
    Project coarse = oneBarrierProject();
    Project fine = oneBarrierProject();
    fine.dz = 2 * units::kAngstromToMetres;
    RunState a;
    RunState b;
    ASSERT_TRUE(BuildGrid(coarse, a));
    ASSERT_TRUE(BuildGrid(fine, b));
    // The first grid is read only after the second was built; anything shared between the two
    // builds would have changed it.
    EXPECT_EQ(a.gridPoints, 5138);
    EXPECT_EQ(b.gridPoints, 10275);
}
