// Runs side by side and in shards write exactly the files of the desktop's one calculation.

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "batch/session.h"
#include "model/units.h"
#include "support/status_assertions.h"
#include "support/temp_dir.h"

namespace {

// Two energies times two biases: four cases, numbered energy-major.
std::string sweepProject(const TempDir& dir) {
    // The bias varies fastest: cases 1 and 2 are 0.1 eV at 0 V and 0.01 V, cases 3 and 4 are 0.101
    // eV at the same two.
    Project p = doubleBarrierProject(0.1, 0.101);
    p.voltStart = 0;
    p.voltStep = 0.01;
    p.voltStop = 0.01;
    const std::string path = dir.file("sweep.prj");
    saveProject(p, path);
    return path;
}

// desktopFiles spells out the same four graphs as CliGraph values; change both together, or the
// comparison with the desktop's files fails. The last part of each is the tag its files are named
// by.
const std::vector<std::string> kGraphs = {
    "--charge",   "6288:12288:2000:q",           "--current", "6288:2000:j",
    "--spectrum", "0:0.3:20:20:4:transmitted:f", "--center",  "0:12288:2000:c"};

std::vector<std::string> runArgs(const std::string& project, const std::string& out,
                                 std::vector<std::string> extra) {
    std::vector<std::string> args = {"run", project, "--out", out, "--quiet"};
    args.insert(args.end(), kGraphs.begin(), kGraphs.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The series the desktop calculation writes: Run on the one worker, wait for the last case.
std::map<std::string, std::string> desktopFiles(const std::string& project,
                                                const std::string& folder) {
    // The order matters: the project is read, the session opened, the graphs made, and only then
    // is the run started. The folder is created by the caller beforehand.
    ProjectSource source;
    const Status read = ReadProjectSource(project, source);
    EXPECT_TRUE(read) << read.message;
    Session s(source, folder);
    EXPECT_TRUE(Succeeded(OpenSession(s)));
    std::vector<CliGraph> graphs(4);
    // The numbers of kGraphs again: 6288:12288:2000:q becomes 6288, 12288, 2000 and "q". The
    // current has a single position, so its second one is 0.
    graphs[0] = {GraphKind::Charge, 6288, 12288, 2000, 3, 0, 0, 2, "q"};
    graphs[1] = {GraphKind::Current, 6288, 0, 2000, 3, 0, 0, 2, "j"};
    graphs[2] = {GraphKind::Spectrum, 0, 0.3, 20, 3, 20, 4, 2, "f"};
    graphs[3] = {GraphKind::Centre, 0, 12288, 2000, 3, 0, 0, 2, "c"};
    EXPECT_TRUE(Succeeded(MakeGraphs(s, graphs)));
    // This status tells only of the start. An error during the calculation shows in workerError,
    // which is therefore read after the wait.
    const EngineStatus status = OnRun(s.context);
    EXPECT_TRUE(status) << status.message;
    WaitForWorker(s.context);
    EXPECT_EQ(s.context.workerError, "");
    // Ended before the folder is read, so that the files are compared in their final state.
    EndCalculation(s.context);
    return folderFiles(folder);
}

// Takes a copy, so the caller's map keeps its summaries. The desktop calculation writes none, and
// without this step the two sets could not be equal.
std::map<std::string, std::string> withoutSummaries(std::map<std::string, std::string> files) {
    std::erase_if(files, [](const auto& f) { return f.first.ends_with(".csv"); });
    return files;
}

TEST(ParallelRuns, JobsOneAndFourWriteTheDesktopCalculationsFilesByteForByte) {
    TempDir dir;
    const std::string project = sweepProject(dir);
    const CliOutcome one = runCli(runArgs(project, dir.file("one"), {"--jobs", "1"}));
    ASSERT_EQ(one.status, 0) << one.err;
    const CliOutcome four = runCli(runArgs(project, dir.file("four"), {"--jobs", "4"}));
    ASSERT_EQ(four.status, 0) << four.err;

    const auto files = folderFiles(dir.file("one"));
    // Four series of four cases: a header and four data files each, and a summary each.
    EXPECT_EQ(files.size(), 4u * (1 + 4 + 1));
    EXPECT_TRUE(files.count("q4.zel") && files.count("f-summary.csv"));
    // Comparing the maps compares names as well as bytes, so a missing or an extra file fails too.
    EXPECT_EQ(files, folderFiles(dir.file("four")));
    std::filesystem::create_directory(dir.file("desktop"));
    EXPECT_EQ(withoutSummaries(files), desktopFiles(project, dir.file("desktop")));
}

TEST(ParallelRuns, TwoShardsTogetherWriteTheFilesOfOneRun) {
    TempDir dir;
    const std::string project = sweepProject(dir);
    ASSERT_EQ(runCli(runArgs(project, dir.file("whole"), {"--jobs", "2"})).status, 0);
    // The later shard runs first, to show that the shards need not come in the order of their
    // cases.
    const CliOutcome later = runCli(runArgs(project, dir.file("shards"), {"--cases", "3-4"}));
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_FALSE(folderFiles(dir.file("shards")).count("q.zel"))
        << "the header file belongs to the shard with case 1";
    // With cases 1 and 2 still to run there is no summary of the whole sweep yet.
    EXPECT_FALSE(folderFiles(dir.file("shards")).count("q-summary.csv"));
    const CliOutcome first = runCli(runArgs(project, dir.file("shards"), {"--cases", "1-2"}));
    ASSERT_EQ(first.status, 0) << first.err;

    auto shards = folderFiles(dir.file("shards"));
    for (const char* tag : {"q", "j", "f", "c"}) {
        // Each shard leaves a summary named by its range, which a whole run does not have. The
        // erase both checks that it was there and takes it out of the comparison.
        EXPECT_EQ(shards.erase(std::string(tag) + "-summary-cases-1-2.csv"), 1u) << tag;
        EXPECT_EQ(shards.erase(std::string(tag) + "-summary-cases-3-4.csv"), 1u) << tag;
    }
    // The whole run's files include the full summaries, so the shard that completed the sweep must
    // have written them.
    EXPECT_EQ(shards, folderFiles(dir.file("whole")));
}

// Five energies times two biases: two groups of five cases that differ only in the electron
// energy, each case ending after its own number of steps, with the scattering of `kind`.
struct Scattering {
    // Makes a failing test show the name of the scattering instead of the raw bytes of the struct.
    friend void PrintTo(const Scattering& s, std::ostream* out) { *out << s.name; }
    const char* name;
    int interaction;      // 0 phonons, 1 photons
    double strength;      // of the well
    double pulseWidthFs;  // 0: continuous
};

std::string groupsProject(const TempDir& dir, const Scattering& kind) {
    Project p = doubleBarrierProject(0.1, 0.104);
    p.voltStart = 0;
    p.voltStep = 0.01;
    p.voltStop = 0.01;
    p.interaction = static_cast<Interaction>(kind.interaction);
    // Boson energy and pulse centre each start and stop at one value, so they add no cases: 5
    // energies × 2 biases stay 10.
    p.epStart = p.epStop = 0.0362 * units::kEvToJoules;
    p.epStep = 0.001 * units::kEvToJoules;
    p.pulseWidth = kind.pulseWidthFs;
    p.pulseCenterStart = p.pulseCenterStop = 300;
    p.pulseCenterStep = 1;
    // Start, step and stop: with start equal to stop the well has one strength, and the step of 1
    // is not used to reach a second.
    p.strengths[4] = RegionStrength{kind.strength, 1, kind.strength};
    const std::string path = dir.file("groups.prj");
    saveProject(p, path);
    return path;
}

class CasesInLockstep : public ::testing::TestWithParam<Scattering> {};

TEST_P(CasesInLockstep, WriteTheFilesOfOneCaseAtATimeOnAnyNumberOfWorkersAndLanes) {
    TempDir dir;
    const std::string project = groupsProject(dir, GetParam());
    const CliOutcome alone =
        runCli(runArgs(project, dir.file("alone"), {"--jobs", "1", "--lanes", "1"}));
    ASSERT_EQ(alone.status, 0) << alone.err;
    const auto files = folderFiles(dir.file("alone"));
    // Four series, each with a header, ten data files and a summary: 48 files.
    EXPECT_EQ(files.size(), 4u * (1 + 10 + 1));
    // One worker with four lanes (a round of four and one, in each group); two workers with
    // three; a range of cases that leaves a group of one.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--jobs", "1", "--lanes", "4"},
          std::vector<std::string>{"--jobs", "2", "--lanes", "3"}}) {
        // Entries 1 and 3 are the values of --jobs and --lanes, so the options must keep this
        // order. The folders become lanes14 and lanes23.
        const std::string out = dir.file("lanes" + options[1] + options[3]);
        const CliOutcome run = runCli(runArgs(project, out, options));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(folderFiles(out), files) << options[1] << " workers, " << options[3] << " lanes";
    }
    // Cases 9 and 10 are the fifth energy at the two biases. They differ in the bias, so they
    // cannot share lanes, though four are allowed.
    const CliOutcome part =
        runCli(runArgs(project, dir.file("part"), {"--cases", "9-10", "--lanes", "4"}));
    ASSERT_EQ(part.status, 0) << part.err;
    for (const auto& [name, bytes] : folderFiles(dir.file("part"))) {
        // A partial run names its summaries by their range. The full run has no such names, and
        // files.at would throw on them.
        if (!name.ends_with(".csv")) {
            EXPECT_EQ(bytes, files.at(name)) << name;
        }
    }
}

// Strength 0 covers the run without scattering. The photon pulse, 40 fs wide about 300 fs, covers
// a coupling that changes with time, where each lane must still match its case run alone.
INSTANTIATE_TEST_SUITE_P(Scattering, CasesInLockstep,
                         ::testing::Values(Scattering{"none", 0, 0, 0},
                                           Scattering{"phonons", 0, 0.05, 0},
                                           Scattering{"photon_pulse", 1, 2, 40}));

}  // namespace
