// Paths of a batch run besides the plain one: a density graph beside a series, and a series file
// that cannot be written.

#include <gtest/gtest.h>

#include <filesystem>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace {

std::string threeCaseProject(const TempDir& dir) {
    Project p = doubleBarrierProject(0.1, 0.102);
    const std::string path = dir.file("three.prj");
    saveProject(p, path);
    return path;
}

}  // namespace

// A density graph is drawn, not saved: beside it the charge series comes out byte for byte as in
// a run without it.
TEST(RunPaths, ADensityGraphLeavesTheSeriesFilesAsTheyAre) {
    TempDir dir;
    const std::string project = threeCaseProject(dir);
    const CliOutcome plain = runCli(
        {"run", project, "--out", dir.file("plain"), "--quiet", "--charge", "6288:12288:2000:q"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const CliOutcome withDensity =
        runCli({"run", project, "--out", dir.file("density"), "--quiet", "--density",
                "0:12288:total", "--charge", "6288:12288:2000:q"});
    ASSERT_EQ(withDensity.status, 0) << withDensity.err;
    const auto files = folderFiles(dir.file("density"));
    EXPECT_EQ(files, folderFiles(dir.file("plain")));
    EXPECT_EQ(files.count("q3.zel"), 1u);
}

// Case 2's data file cannot be written (a folder holds its name): the run fails naming the
// series and the folder instead of reporting success.
TEST(RunPaths, ASeriesFileThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    const std::string project = threeCaseProject(dir);
    const std::string out = dir.file("out");
    std::filesystem::create_directories(std::filesystem::path(out) / "q2.zel");
    const CliOutcome outcome = runCli(
        {"run", project, "--out", out, "--quiet", "--charge", "6288:12288:2000:q", "--jobs", "1"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("case 2: cannot write the files of the series 'q' in"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(folderFiles(out).count("q-summary.csv"), 0u);
}
