// What a run leaves and says when it does not run every case it was asked for: a refused run
// leaves no folder it made, a case range beyond the project is refused, a write failure keeps the
// finished cases' files and summary rows and names the cases still to run, the files named are
// those that exist, and shards of a project edited in between are not merged.

#include <gtest/gtest.h>

#include <filesystem>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> runArgs(const std::string& project, const std::string& out) {
    return {"run",    project, "--out",   out, "--quiet", "--charge", "6288:12288:2000:q",
            "--jobs", "1",     "--lanes", "1"};
}

std::vector<std::string> withCases(std::vector<std::string> args, const std::string& cases) {
    args.push_back("--cases");
    args.push_back(cases);
    return args;
}

TEST(RunOutcomes, ARefusedRunLeavesNoFolderItMadeAndACaseRangeBeyondTheProjectIsRefused) {
    TempDir dir;
    const std::string project = dir.file("six.prj");
    saveProject(doubleBarrierProject(0.1, 0.105), project);
    fs::create_directory(dir.file("mine"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {withCases(runArgs(project, dir.file("new/sub")), "1-99"),
         "--cases 1-99: the project's cases are numbered 1 to 6"},
        {withCases(runArgs(project, dir.file("new/sub")), "7-9"),
         "--cases 7-9: the project's cases are numbered 1 to 6"},
        {{"run", project, "--out", dir.file("new/sub"), "--charge", "12288:6288:2000:q"},
         "charge graph: "},
        {withCases(runArgs(project, dir.file("mine")), "1-99"), "--cases 1-99: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliOutcome outcome = runCli(c.args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("zelmora-cli: " + c.message), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::exists(dir.file("new")));
    }
    // A folder that was there before stays.
    EXPECT_TRUE(fs::is_directory(dir.file("mine")));
}

TEST(RunOutcomes, AWriteFailureInMidSweepKeepsTheFinishedCasesAndNamesTheRest) {
    TempDir dir;
    const std::string project = dir.file("six.prj");
    saveProject(doubleBarrierProject(0.1, 0.105), project);
    ASSERT_EQ(runCli(runArgs(project, dir.file("whole"))).status, 0);
    const auto whole = folderFiles(dir.file("whole"));

    // A folder named as case 3's data file: that file cannot be written.
    const std::string out = dir.file("out");
    fs::create_directories(fs::path(out) / "q3.zel");
    const CliOutcome failed = runCli(runArgs(project, out));
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(
        failed.err.find("zelmora-cli: case 3: cannot write the files of the series 'q' in " + out +
                        "; ended after 2 of 6 cases; the files of the finished cases "
                        "are in " +
                        out + "; still to run: cases 3-6 (run them with --cases A-B"),
        std::string::npos)
        << failed.err;
    EXPECT_NE(failed.out.find("series q: " + out + "/q.zel, " + out +
                              "/q1.zel .. q2.zel (only the finished cases)\n"),
              std::string::npos)
        << failed.out;
    const auto files = folderFiles(out);
    const std::string& summary = whole.at("q-summary.csv");
    ASSERT_TRUE(files.count("q-summary-cases-1-2.csv")) << failed.out;
    EXPECT_EQ(files.at("q-summary-cases-1-2.csv"), summary.substr(0, summary.find("\r\n3,") + 2));
    EXPECT_EQ(files.count("q-summary.csv"), 0u);
}

TEST(RunOutcomes, ShardsOfAProjectEditedInBetweenAreNotMerged) {
    TempDir dir;
    const std::string project = dir.file("six.prj");
    saveProject(doubleBarrierProject(0.1, 0.105), project);
    const std::string out = dir.file("shards");
    ASSERT_EQ(runCli(withCases(runArgs(project, out), "1-3")).status, 0);
    // The same six cases, at other energies.
    saveProject(doubleBarrierProject(0.2, 0.205), project);
    const CliOutcome second = runCli(withCases(runArgs(project, out), "4-6"));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("summary of all shards: not written; the row of case 1 in the parts "
                              "of q has other sweep values than this project gives the case"),
              std::string::npos)
        << second.out;
    EXPECT_FALSE(fs::exists(fs::path(out) / "q-summary.csv"));
    // The first shard run again from the edited project completes the set.
    ASSERT_EQ(runCli(withCases(runArgs(project, out), "1-3")).status, 0);
    EXPECT_TRUE(fs::exists(fs::path(out) / "q-summary.csv"));
}

}  // namespace
