// Inputs the fuzzers found, minimised, each read the way its harness reads it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    EXPECT_EQ(h.project.structureKind, -1);
    EXPECT_EQ(h.refreshes, 0);
}
