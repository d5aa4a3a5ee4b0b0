// No command writes over one of its own inputs or over another of its outputs: the same file under
// another spelling, through a link, counts as the same file. The refusal comes before anything
// is written, and every input stays as it was.

#include <gtest/gtest.h>

#include <filesystem>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(OutputPaths, AnOutputThatIsAnInputOrAnotherOutputIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    const std::string table = dir.file("r.txt");
    fs::copy_file(testDataPath("import_points.txt"), table);
    const std::string project = dir.file("d.prj");
    saveProject(doubleBarrierProject(0.1, 0.1), project);
    fs::create_symlink(project, dir.file("link.prj"));
    const std::string tableBytes = readFileBytes(table);
    const std::string projectBytes = readFileBytes(project);
    // A project in the run's folder whose name is one of the run's files: q.zel, the header of
    // the series q of its default graph.
    const std::string seriesProject = dir.file("q.zel");
    fs::copy_file(project, seriesProject);

    const std::string levels = dir.file("d-levels.csv");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"import", table, table},
         table + ": the project file would overwrite the structure table " + table},
        {{"import", table, dir.file("sub/../r.txt")},
         dir.file("sub/../r.txt") + ": the project file would overwrite the structure table " +
             table},
        {{"transmission", project, "--out", project},
         project + ": the curve file would overwrite the project " + project},
        {{"transmission", project, "--out", dir.file("link.prj")},
         dir.file("link.prj") + ": the curve file would overwrite the project " + project},
        {{"transmission", project, "--levels", "--out", levels},
         levels + ": the levels file would overwrite the curve file " + levels},
        {{"run", seriesProject, "--out", dir.path().string(), "--quiet"},
         ": the run's output would overwrite the project " + seriesProject},
    };
    fs::create_directory(dir.file("sub"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const CliOutcome outcome = runCli(c.args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(c.message + "; nothing was written"), std::string::npos)
            << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(readFileBytes(table), tableBytes);
    EXPECT_EQ(readFileBytes(project), projectBytes);
    EXPECT_EQ(readFileBytes(seriesProject), projectBytes);
    EXPECT_FALSE(fs::exists(levels));
    EXPECT_FALSE(fs::exists(dir.file("q1.zel")));
}

}  // namespace
