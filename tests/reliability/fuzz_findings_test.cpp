// Inputs the fuzzers found, minimised, each read the way its harness reads it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/project_file.h"
#include "setup/structure_import.h"
#include "support/setup_harness.h"
#include "support/temp_dir.h"

// A region table whose first region ends left of 0 Å passes the editor's checks but not the
// engine's; the import must refuse it rather than hand the engine a table it cannot use.
TEST(FuzzFindings, ARegionTableEndingLeftOfZeroIsNotImported) {
    SetupHarness h;
    h.dialogs.files.push_back(testDataPath("import_regions_left_of_zero.txt"));
    ImportStructureFile(h.context);
    EXPECT_EQ(h.dialogs.messages,
              std::vector<std::string>{"Please set different Quantum Structure."});
    EXPECT_FALSE(h.project.hasRegions());
    EXPECT_FALSE(h.project.hasStrengths());
    EXPECT_EQ(h.project.structureKind, StructureForm::none);
    EXPECT_EQ(h.refreshes, 0);
}

// A point list sloping over 420000 Å is cut into one region per grid step: more regions than the
// project reader used to accept, so the imported structure saved but did not open again.
TEST(FuzzFindings, AStructureCutIntoMoreThanAHundredThousandRegionsSavesAndReopens) {
    SetupHarness h;
    h.dialogs.files.push_back(testDataPath("import_long_ramp.txt"));
    h.dialogs.okUnchanged<ImportParameterValues>();
    ImportStructureFile(h.context);
    ASSERT_TRUE(h.dialogs.messages.empty());
    ASSERT_GT(h.project.regionCount, 100000);
    TempDir dir;
    const std::string path = dir.file("ramp.prj");
    ASSERT_TRUE(writeProject(h.project, path));
    Project back;
    ProjectCaseStart start;
    ASSERT_TRUE(readProject(path, back, start));
    EXPECT_EQ(back.regionCount, h.project.regionCount);
    EXPECT_EQ(back.linearRows, h.project.linearRows);
    const Region& last = back.regions.back();
    EXPECT_EQ(last.z, h.project.regions.back().z);
    EXPECT_EQ(last.mass, h.project.regions.back().mass);
}
