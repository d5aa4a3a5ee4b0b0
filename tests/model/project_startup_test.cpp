/*
 * Pins the values a default-constructed Project starts with and the unit factors used to show
 * them. The comparisons are exact, so a changed default or a factor altered in its last bit fails
 * here.
 */
#include <gtest/gtest.h>

#include "model/project.h"
#include "model/units.h"

TEST(ProjectStartup, HoldsTheStartUpValues) {
    const Project p;
    EXPECT_EQ(p.dz, 4e-10);
    EXPECT_EQ(p.dt, 5e-15);
    EXPECT_EQ(p.eeMultiple, 10);
    EXPECT_EQ(p.diel, 10);
    EXPECT_EQ(p.temperature, 300);
    EXPECT_EQ(p.cubeLength, 10000);
    EXPECT_EQ(p.interaction, Interaction::noneChosen);
    EXPECT_EQ(p.structureKind, StructureForm::none);
    EXPECT_EQ(p.regionCount, 0);
    EXPECT_FALSE(p.hasRegions() || p.hasStrengths() || p.hasLinear());
    EXPECT_EQ(p.e1Width, 5.5e-8);
    EXPECT_EQ(p.e2Kind, 1);
    EXPECT_EQ(p.e2Dir, 1);
    EXPECT_EQ(p.e2Center, 1.05e-6);
    EXPECT_EQ(p.e2Width, 1e-6);
    EXPECT_EQ(p.linearRows, 1);
    EXPECT_EQ(p.localizedElectrons, 1);
    EXPECT_EQ(p.viewElectron, 1);
    EXPECT_EQ(p.wholeGridSpectra, 0);
    const Defaults& d = p.defaults;
    const double expected[] = {150, 100, 0.025, 0.05, 0.05, 0.092, 0.067, 10000, 200};
    const double actual[] = {d.barrierWidth, d.wellWidth,       d.wellDepth,
                             d.wellStrength, d.barrierStrength, d.barrierMass,
                             d.wellMass,     d.boundary,        d.transport};
    // The two arrays are paired by position, so a new default goes into both at the same place and
    // the 9 must grow with them.
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(actual[k], expected[k]) << "default " << k;
    }
}

TEST(ProjectStartup, DisplayConversionsUseTheExactFactors) {
    const Project p;
    // The factor is one double below 1e15, so 5e-15 s comes out slightly under 5 fs; rounding to
    // fifteen digits hides this in displayed text.
    EXPECT_EQ(p.dt * units::kSecondsToFemtoseconds, 4.999999999999999);
    EXPECT_EQ(p.e2Center * units::kMetresToAngstrom, 10499.999999999998);
    EXPECT_EQ(units::kSecondsToFemtoseconds, 999999999999999.875);
    EXPECT_EQ(constants::pi(), std::acos(-1.0));
    EXPECT_EQ(2 * constants::kElectronMass, constants::kTwoElectronMasses);
}
