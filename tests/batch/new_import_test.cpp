// `new` and `import` build projects through the setup commands, pages confirmed as shown.

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "model/project_file.h"
#include "model/units.h"
#include "support/temp_dir.h"

namespace {

// Reads the file the command wrote, so the checks see what was saved and not what was in memory. A
// failed read is reported but does not stop the caller, since ASSERT macros cannot be used in a
// function that returns a value.
Project readBack(const std::string& path) {
    Project p;
    ProjectCaseStart start;
    EXPECT_TRUE(readProject(path, p, start)) << path;
    return p;
}

TEST(NewProject, LayoutsGiveTheRegionsOfTheMenuCommands) {
    // The square layouts fit 2n + 3 regions: 5 for one barrier, 7 for two wells. A second triangle
    // barrier adds 37 regions to the 40 of the first.
    const struct {
        const char* layout;
        int regions;
    } cases[] = {{"square-barrier:1", 5},
                 {"square-well:2", 7},
                 {"triangle-barrier:1", 40},
                 {"triangle-well:1", 28},
                 {"triangle-barrier:2", 77}};
    for (const auto& c : cases) {
        TempDir dir;
        const CliOutcome outcome = runCli({"new", c.layout, dir.file("n.prj")});
        // Ends the test here, as without a written project the count below would say nothing.
        ASSERT_EQ(outcome.status, 0) << c.layout << ": " << outcome.err;
        EXPECT_EQ(readBack(dir.file("n.prj")).regionCount, c.regions) << c.layout;
    }
}

TEST(NewProject, TriangleBarrierYieldsTheFortyRegionsOfTheTriangleExample) {
    TempDir dir;
    ASSERT_EQ(runCli({"new", "triangle-barrier:1", dir.file("t.prj")}).status, 0);
    const Project made = readBack(dir.file("t.prj"));
    const Project example = readBack(testDataPath("../../examples/triangle-barrier.prj"));
    // Both counts are asserted before the loop, which indexes the two projects up to 40. Regions
    // are numbered from 1.
    ASSERT_EQ(made.regionCount, 40);
    ASSERT_EQ(example.regionCount, 40);
    for (int r = 1; r <= 40; ++r) {
        const Region& a = made.regions[r];
        const Region& b = example.regions[r];
        // Compared without a tolerance: both values have come through the same reader, so a
        // difference in the last bit counts.
        EXPECT_EQ(a.z, b.z) << r;
        EXPECT_EQ(a.vStart, b.vStart) << r;
        EXPECT_EQ(a.vStop, b.vStop) << r;
        EXPECT_EQ(a.mass, b.mass) << r;
        EXPECT_EQ(made.strengths[r].start, example.strengths[r].start) << r;
    }
}

TEST(NewProject, OptionsGoThroughTheirDialogs) {
    TempDir dir;
    // Two numbers give start and stop, three give start, step and stop: the bias 0:0.05:0.1 is
    // stepped by 0.05 up to 0.1.
    const CliOutcome outcome =
        runCli({"new", "square-barrier:2", dir.file("n.prj"), "--energy", "0.02:0.04", "--bias",
                "0:0.05:0.1", "--dz", "2", "--dt", "2.5"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const Project p = readBack(dir.file("n.prj"));
    // The project keeps joules, metres and seconds, so these values are converted back to the
    // units of the command line. The conversion rounds, hence DOUBLE_EQ. Bias is kept in volts.
    EXPECT_DOUBLE_EQ(p.e1EStart * units::kJoulesToEv, 0.02);
    EXPECT_DOUBLE_EQ(p.e1EStop * units::kJoulesToEv, 0.04);
    EXPECT_DOUBLE_EQ(p.voltStep, 0.05);
    EXPECT_DOUBLE_EQ(p.voltStop, 0.1);
    EXPECT_DOUBLE_EQ(p.dz * units::kMetresToAngstrom, 2);
    EXPECT_DOUBLE_EQ(p.dt * units::kSecondsToFemtoseconds, 2.5);
    EXPECT_EQ(p.regionCount, 7);
}

TEST(ImportTable, PointListTakesTheOptionsAndTheDialogsDefaults) {
    TempDir dir;
    const CliOutcome outcome =
        runCli({"import", testDataPath("import_points.txt"), dir.file("i.prj"), "--mass", "0.07",
                "--left-volt", "0.1", "--boundary-length", "2000"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const Project p = readBack(dir.file("i.prj"));
    EXPECT_EQ(p.structureKind, StructureForm::piecewiseLinear);
    EXPECT_EQ(p.linearRows, 2);
    EXPECT_DOUBLE_EQ(p.leftVolt, 0.1);
    EXPECT_DOUBLE_EQ(p.rightVolt, 0);  // as the dialog prefills it
    // --boundary-length sets the start of the first linear row, and region 1 must end up with the
    // same 2000.
    EXPECT_DOUBLE_EQ(p.linear[1].zStart, 2000);
    EXPECT_DOUBLE_EQ(p.linear[1].mass, 0.07);
    // Compared with the default the project itself carries, so a changed default does not break
    // the test.
    EXPECT_DOUBLE_EQ(p.linear[2].strength, p.defaults.wellStrength);
    EXPECT_DOUBLE_EQ(p.regions[1].z, 2000);
}

}  // namespace
