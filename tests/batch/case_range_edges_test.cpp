// The edges of `--cases A-B`: case numbers start at 1, so a range from 0 is refused before
// anything runs, while a range from 1 runs exactly its cases.

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace {

TEST(CaseRangeEdges, ARangeFromZeroIsRefusedAndOneFromOneRunsItsCases) {
    TempDir dir;
    const std::string project = dir.file("p.prj");
    saveProject(doubleBarrierProject(0.1, 0.103), project);  // four cases
    const auto run = [&](const std::string& range) {
        return runCli({"run", project, "--out", dir.file("out" + range), "--quiet", "--charge",
                       "6288:12288:2000:q", "--cases", range});
    };
    for (const char* refused : {"0-3", "0", "0-0"}) {
        const CliOutcome outcome = run(refused);
        EXPECT_EQ(outcome.status, 1) << refused;
        EXPECT_EQ(outcome.err, "zelmora-cli: --cases takes A-B with 1 <= A <= B\n") << refused;
        EXPECT_FALSE(std::filesystem::exists(dir.file(std::string("out") + refused))) << refused;
    }
    const CliOutcome outcome = run("1-3");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto files = folderFiles(dir.file("out1-3"));
    for (const char* name : {"q.zel", "q1.zel", "q2.zel", "q3.zel", "q-summary-cases-1-3.csv"}) {
        EXPECT_TRUE(files.count(name)) << name;
    }
    EXPECT_EQ(files.size(), 5u);
}

}  // namespace
