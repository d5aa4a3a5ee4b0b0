// import says why a table is not taken, and takes none that info and run would then refuse: the
// structure is checked as the saved file gives it back, with reals to six significant digits.

#include <gtest/gtest.h>

#include <filesystem>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace {

TEST(ImportRefusals, AStructureRefusedAsTheSavedFileHoldsItIsNotWritten) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string table;
        std::string reason;
    };
    const Case cases[] = {
        // Regions 2 and 3 end 0.0001 Å apart: 6100 both, to six digits.
        {"regions.txt",
         "1\t6000\t0\t0\t0\t0.067\t0\t0\t0\n2 6100.0001 0.3 1 0.3 0.067 0 1 0\n"
         "3 6100.0002 0 1 0 0.067 0 1 0\n4 12000 0 0 0 0.067 0 0 0\n",
         "region 2 ends at 6100 Å, region 3 at 6100 Å."},
        // Points 1e-9 Å apart: a flat row between them is a region of its own.
        {"points.txt", "0\t0\n100 0.2\n100.000000001 0.2\n200 0\n",
         "region 26 ends at 10100 Å, region 27 at 10100 Å."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(dir.file(c.name), c.table);
        const std::string out = dir.file("out.prj");
        const CliOutcome outcome = runCli({"import", dir.file(c.name), out});
        EXPECT_EQ(outcome.status, 1) << outcome.out;
        // The session holds the structure as the file would, so the run's own refusal comes.
        EXPECT_NE(outcome.err.find("Positions must rise from region to region: " + c.reason),
                  std::string::npos)
            << outcome.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(ImportRefusals, APointListOfMoreRowsThanAStructureHoldsSaysSo) {
    TempDir dir;
    std::string points = "0\t0\n";
    for (int k = 1; k <= 100001; ++k) {
        points += std::to_string(k * 4) + (k % 2 ? " 0.1\n" : " 0\n");
    }
    writeFileBytes(dir.file("many.txt"), points);
    const CliOutcome outcome = runCli({"import", dir.file("many.txt"), dir.file("many.prj")});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("The file " + dir.file("many.txt") +
                               " holds 100001 rows (100002 points); a piecewise-linear structure "
                               "has at most 100000 rows. Nothing was imported."),
              std::string::npos)
        << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("many.prj")));
}

}  // namespace
