// A run stopped from outside (Ctrl-C, a scheduler's SIGTERM) keeps exactly the files of the
// cases it finished, says which cases are still to run, and a later run of those completes the
// set as if nothing had happened.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sstream>

#include "batch/batch_fixture.h"
#include "batch/cli_args.h"
#include "batch/run_command.h"
#include "support/temp_dir.h"

namespace {

// Six energies, one case each.
std::string sixCaseProject(const TempDir& dir) {
    std::string path = dir.file("six.prj");
    saveProject(doubleBarrierProject(0.1, 0.105), path);
    return path;
}

std::vector<std::string> runArgs(const std::string& project, const std::string& out,
                                 const std::string& jobs, const std::string& lanes = "4") {
    return {"run",    project, "--out",   out,  "--quiet", "--charge", "6288:12288:2000:q",
            "--jobs", jobs,    "--lanes", lanes};
}

CliOutcome runWithStop(const std::vector<std::string>& args, const StopCheck& stop) {
    std::string error;
    const std::optional<CliCommand> command = ParseCliArguments(args, error);
    EXPECT_TRUE(command) << error;
    std::ostringstream out;
    std::ostringstream err;
    CliOutcome outcome;
    outcome.status = RunCommand(command->run, out, err, stop);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// The cases of a stopped run of the six-case project: each data file is the whole run's, and the
// message names exactly the cases without one (as ranges). Returns those, "3,5,6".
std::string ExpectOnlyFinishedCasesKept(const CliOutcome& stopped, const std::string& out,
                                        const std::map<std::string, std::string>& reference) {
    const auto files = folderFiles(out);
    std::string stillToRun;
    for (int k = 1; k <= 6; ++k) {
        const std::string name = "q" + std::to_string(k) + ".zel";
        const auto file = files.find(name);
        if (file == files.end()) {
            stillToRun += (stillToRun.empty() ? "" : ",") + std::to_string(k);
        } else {
            EXPECT_EQ(file->second, reference.at(name)) << name;
        }
    }
    const std::size_t at = stopped.err.find("still to run: cases ");
    EXPECT_NE(at, std::string::npos) << stopped.err;
    if (at == std::string::npos) {
        return stillToRun;
    }
    std::string listed = stopped.err.substr(at + 20, stopped.err.find(" (", at) - at - 20);
    std::string expanded;
    std::istringstream ranges(listed);
    std::string range;
    while (std::getline(ranges, range, ',')) {
        const int first = std::stoi(range);
        const std::size_t dash = range.find('-');
        const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
        for (int k = first; k <= last; ++k) {
            expanded += (expanded.empty() ? "" : ",") + std::to_string(k);
        }
    }
    EXPECT_EQ(expanded, stillToRun) << stopped.err;
    return stillToRun;
}

}  // namespace

TEST(StoppedRuns, KeepTheFinishedCasesAndALaterRunCompletesTheSet) {
    TempDir dir;
    const std::string project = sixCaseProject(dir);
    const CliOutcome whole = runCli(runArgs(project, dir.file("whole"), "1"));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto reference = folderFiles(dir.file("whole"));
    ASSERT_TRUE(reference.count("q6.zel") && reference.count("q-summary.csv"));

    // One worker, one case at a time; the stop comes a few steps into case 3, after case 2's
    // file is written.
    const std::string out = dir.file("stopped");
    const std::filesystem::path second = std::filesystem::path(out) / "q2.zel";
    int stepsAfter = 0;
    const CliOutcome stopped = runWithStop(runArgs(project, out, "1", "1"), [&] {
        return std::filesystem::exists(second) && ++stepsAfter > 10;
    });
    EXPECT_EQ(stopped.status, 130);
    EXPECT_NE(stopped.err.find("stopped after 2 of 6 cases"), std::string::npos) << stopped.err;
    EXPECT_NE(stopped.err.find("still to run: cases 3-6 "), std::string::npos) << stopped.err;

    auto files = folderFiles(out);
    // The case cut short left no file; the finished ones are those of the whole run.
    EXPECT_EQ(files.count("q3.zel"), 0u);
    EXPECT_EQ(files.count("q-summary.csv"), 0u);
    for (const char* name : {"q.zel", "q1.zel", "q2.zel"}) {
        EXPECT_EQ(files[name], reference.at(name)) << name;
    }
    const std::string part = files["q-summary-cases-1-2.csv"];
    const std::string& summary = reference.at("q-summary.csv");
    const std::size_t thirdRow = summary.find("\r\n3,");
    ASSERT_NE(thirdRow, std::string::npos);
    EXPECT_EQ(part, summary.substr(0, thirdRow + 2));

    const CliOutcome rest = runCli({"run", project, "--out", out, "--quiet", "--charge",
                                    "6288:12288:2000:q", "--cases", "3-6"});
    ASSERT_EQ(rest.status, 0) << rest.err;
    files = folderFiles(out);
    std::erase_if(files,
                  [](const auto& f) { return f.first.find("-cases-") != std::string::npos; });
    EXPECT_EQ(files, reference);
}

TEST(StoppedRuns, ACutFirstCaseLeavesNoHeaderFile) {
    TempDir dir;
    const std::string project = sixCaseProject(dir);
    const std::string out = dir.file("stopped");
    int steps = 0;
    const CliOutcome stopped =
        runWithStop(runArgs(project, out, "1"), [&] { return ++steps > 10; });
    EXPECT_EQ(stopped.status, 130);
    EXPECT_NE(stopped.err.find("still to run: cases 1-6 "), std::string::npos) << stopped.err;
    const auto files = folderFiles(out);
    EXPECT_EQ(files.count("q.zel"), 0u);
    EXPECT_EQ(files.count("q1.zel"), 0u);
}

TEST(StoppedWorkerThreads, NoFileHoldsACaseInPartWhateverTheWorkersWereDoing) {
    TempDir dir;
    const std::string project = sixCaseProject(dir);
    const CliOutcome whole = runCli(runArgs(project, dir.file("whole"), "1"));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto reference = folderFiles(dir.file("whole"));

    // Three workers, stopped after some hundreds of steps in all: some cases finished, some cut.
    const std::string out = dir.file("stopped");
    std::atomic<int> steps{0};
    const CliOutcome stopped =
        runWithStop(runArgs(project, out, "3"), [&] { return ++steps > 900; });
    ASSERT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_FALSE(ExpectOnlyFinishedCasesKept(stopped, out, reference).empty());
}

TEST(StoppedRuns, CasesInLockstepKeepTheFinishedOnesAndALaterRunCompletesTheSet) {
    TempDir dir;
    const std::string project = sixCaseProject(dir);
    const CliOutcome whole = runCli(runArgs(project, dir.file("whole"), "1", "1"));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto reference = folderFiles(dir.file("whole"));

    // One worker with four lanes; the stop comes a few steps after case 2's file is written,
    // while other cases of the group are still running.
    const std::string out = dir.file("stopped");
    const std::filesystem::path second = std::filesystem::path(out) / "q2.zel";
    int stepsAfter = 0;
    const CliOutcome stopped = runWithStop(runArgs(project, out, "1", "4"), [&] {
        return std::filesystem::exists(second) && ++stepsAfter > 10;
    });
    ASSERT_EQ(stopped.status, 130) << stopped.err;
    const std::string stillToRun = ExpectOnlyFinishedCasesKept(stopped, out, reference);
    ASSERT_FALSE(stillToRun.empty());
    EXPECT_EQ(folderFiles(out).count("q2.zel"), 1u);
    EXPECT_EQ(folderFiles(out).count("q-summary.csv"), 0u);

    // The cases still to run, one shard each, complete the set.
    std::istringstream rest(stillToRun);
    std::string number;
    while (std::getline(rest, number, ',')) {
        const CliOutcome shard = runCli({"run", project, "--out", out, "--quiet", "--charge",
                                         "6288:12288:2000:q", "--cases", number + "-" + number});
        ASSERT_EQ(shard.status, 0) << shard.err;
    }
    auto files = folderFiles(out);
    std::erase_if(files,
                  [](const auto& f) { return f.first.find("-cases-") != std::string::npos; });
    EXPECT_EQ(files, reference);
}

// The stop cuts the cases each worker is running: after the first answer to stop, each worker
// finishes at most the step in progress of each of its lanes, instead of running its cases to
// the end.
TEST(StoppedWorkerThreads, EachWorkerEndsItsCaseWithTheStepInProgress) {
    TempDir dir;
    const std::string project = sixCaseProject(dir);
    for (const auto& [jobs, lanes] : {std::pair{1, 1}, {3, 1}, {1, 4}, {3, 4}}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs) + ", lanes " + std::to_string(lanes));
        std::atomic<int> asked{0};
        std::atomic<int> askedAfterStop{0};
        const CliOutcome stopped = runWithStop(
            runArgs(project, dir.file("stopped" + std::to_string(jobs) + std::to_string(lanes)),
                    std::to_string(jobs), std::to_string(lanes)),
            [&] {
                if (++asked <= 50) {
                    return false;
                }
                ++askedAfterStop;
                return true;
            });
        EXPECT_EQ(stopped.status, 130) << stopped.err;
        EXPECT_GE(askedAfterStop, 1);
        // The first true ends its own worker's cases; every other lane may be in one step.
        EXPECT_LE(askedAfterStop, jobs * lanes) << "steps run after the stop";
    }
}
