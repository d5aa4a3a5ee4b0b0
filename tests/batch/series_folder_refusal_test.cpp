// Two runs into one folder: a run whose series would write over a file of a series an earlier
// run left there is refused, naming both; a series may write over its own files, and a shard
// that meets no file of the other series runs.

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace {

struct TwoRuns {
    TempDir dir;
    std::string project;
    std::string out;
    TwoRuns() : project(dir.file("three.prj")), out(dir.file("out")) {
        saveProject(doubleBarrierProject(0.1, 0.102), project);  // three cases
    }
    CliOutcome run(const std::string& series, std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {
            "run", project, "--out", out, "--quiet", "--charge", "6288:12288:2000:" + series};
        args.insert(args.end(), extra.begin(), extra.end());
        return runCli(args);
    }
};

TEST(SeriesFolderRefusal, ASeriesHeaderOverACaseOfAnEarlierSeriesIsRefused) {
    TwoRuns runs;
    ASSERT_EQ(runs.run("q").status, 0);
    const auto before = folderFiles(runs.out);

    const CliOutcome refused = runs.run("q1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "zelmora-cli: The series 'q1' would overwrite q1.zel in " + runs.out +
                               ", which is case 1 of the series 'q' written there before. "
                               "Choose another series name or another output folder.\n");
    EXPECT_EQ(folderFiles(runs.out), before) << "a refused run wrote into the folder";

    // The series itself runs again over its own files, with the same files.
    EXPECT_EQ(runs.run("q").status, 0);
    EXPECT_EQ(folderFiles(runs.out), before);
}

TEST(SeriesFolderRefusal, ACaseOverTheHeaderOfAnEarlierSeriesIsRefusedUnlessTheShardMissesIt) {
    TwoRuns runs;
    ASSERT_EQ(runs.run("q1").status, 0);  // q1.zel, q11.zel .. q13.zel

    const CliOutcome refused = runs.run("q");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "zelmora-cli: The series 'q' would overwrite q1.zel in " + runs.out +
                               ", which is the header file of the series 'q1' written there "
                               "before. Choose another series name or another output folder.\n");
    EXPECT_EQ(folderFiles(runs.out).count("q.zel"), 0u);

    // Cases 2 and 3 of q write q2.zel and q3.zel only.
    const CliOutcome shard = runs.run("q", {"--cases", "2-3"});
    EXPECT_EQ(shard.status, 0) << shard.err;
    EXPECT_EQ(folderFiles(runs.out).count("q3.zel"), 1u);
}

}  // namespace
