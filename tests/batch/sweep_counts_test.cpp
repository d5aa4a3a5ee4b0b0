// The number of cases info reports is the number a run writes, and the last case can be run on
// its own, for sweeps whose values the count formula and the loops could see differently.

#include <gtest/gtest.h>

#include <functional>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace {

struct SweepProject {
    const char* name;
    std::function<void(Project&)> edit;
    int cases;
};

const SweepProject kProjects[] = {
    {"falling-bias", [](Project& p) { p.voltStart = 0, p.voltStep = -0.1, p.voltStop = -0.5; }, 6},
    {"bias-not-whole-steps",
     [](Project& p) { p.voltStart = 0, p.voltStep = 0.2, p.voltStop = 0.5; }, 3},
    {"rows-over-a-swept-table",
     [](Project& p) {
         // A piecewise-linear structure is its rows; a sweep left in its derived region table
         // makes no cases of its own.
         p.structureKind = StructureForm::piecewiseLinear;
         p.linearRows = 1;
         p.linear.assign(2, LinearRow{});
         p.linear[1].zStart = 6000;
         p.linear[1].zEnd = 6288;
         p.linear[1].mass = 0.067;
         p.regions[3].vStep = 0.05;
         p.regions[3].vStop = 0.35;
     },
     1},
};

// The total of info's "Total:\t(1/T)" line.
int InfoTotal(const std::string& info) {
    const std::size_t at = info.find("Total:\t(1/");
    EXPECT_NE(at, std::string::npos) << info;
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 10));
}

TEST(SweepCounts, InfoCountsTheCasesARunWritesAndTheLastRunsAlone) {
    for (const SweepProject& sp : kProjects) {
        SCOPED_TRACE(sp.name);
        TempDir dir;
        Project p = doubleBarrierProject(0.1, 0.1);
        sp.edit(p);
        const std::string project = dir.file(std::string(sp.name) + ".prj");
        saveProject(p, project);

        const CliOutcome info = runCli({"info", project});
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(InfoTotal(info.out), sp.cases);

        const std::string all = dir.file("all");
        const CliOutcome run = runCli({"run", project, "--charge", "6288:12288:500:q", "--out", all,
                                       "--quiet", "--jobs", "2"});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto files = folderFiles(all);
        int dataFiles = 0;
        while (files.count("q" + std::to_string(dataFiles + 1) + ".zel")) {
            ++dataFiles;
        }
        EXPECT_EQ(dataFiles, sp.cases);

        const std::string last = dir.file("last");
        const std::string range = std::to_string(sp.cases) + "-" + std::to_string(sp.cases);
        const CliOutcome shard = runCli({"run", project, "--charge", "6288:12288:500:q", "--out",
                                         last, "--quiet", "--cases", range});
        ASSERT_EQ(shard.status, 0) << shard.err;
        const std::string name = "q" + std::to_string(sp.cases) + ".zel";
        const auto lastFiles = folderFiles(last);
        ASSERT_TRUE(lastFiles.count(name)) << name;
        EXPECT_EQ(lastFiles.at(name), files.at(name));
    }
}

}  // namespace
