// The program's entry: without arguments the usage goes to the error stream with status 2, as
// command-line programs do, and info counts sweeps larger than a calculation may hold.

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "batch/cli_args.h"
#include "support/temp_dir.h"

namespace {

TEST(CliEntry, WithoutArgumentsTheUsageGoesToTheErrorStreamWithStatusTwo) {
    const CliOutcome bare = runCli({});
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.out, "");
    EXPECT_EQ(bare.err, CliUsage());
    const CliOutcome help = runCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, CliUsage());
}

TEST(CliEntry, InfoShowsTheCountOfASweepOfMoreValuesThanAnIntHolds) {
    TempDir dir;
    Project p = doubleBarrierProject(0.1, 0.1);
    p.voltStart = 0;
    p.voltStep = 1e-12;
    p.voltStop = 1;
    saveProject(p, dir.file("many.prj"));
    const CliOutcome info = runCli({"info", dir.file("many.prj")});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Voltage: 0 V\t(1/1000000000001)\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Total:\t(1/1e+012)\n"), std::string::npos) << info.out;
}

}  // namespace
