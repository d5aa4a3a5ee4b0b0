// Workers are held on a processor of their own while they start and let go afterwards; the
// thread that runs the command is never held.

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "batch/batch_fixture.h"
#include "batch/usable_cores.h"
#include "batch/worker_placement.h"
#include "support/temp_dir.h"

TEST(WorkerPlacement, HoldsTheThreadOnOneProcessorAndLetsItGo) {
    // On a thread of its own, so that narrowing its set leaves the other tests alone.
    std::thread([] {
        const std::vector<int> all = AffinityProcessors();
        ASSERT_EQ(static_cast<int>(all.size()), UsableCores());
        EXPECT_FALSE(HoldOnProcessor(-1));
        EXPECT_EQ(AffinityProcessors(), all) << "a refused hold changes nothing";

        ASSERT_TRUE(HoldOnProcessor(all.back()));
        EXPECT_EQ(AffinityProcessors(), std::vector<int>{all.back()});
        EXPECT_EQ(sched_getcpu(), all.back());
        ReleaseToProcessors(all);
        EXPECT_EQ(AffinityProcessors(), all);
    }).join();
}

TEST(WorkerPlacement, ARunOnSeveralWorkersLeavesTheCallingThreadFree) {
    TempDir dir;
    const std::string path = dir.file("db.prj");
    saveProject(doubleBarrierProject(0.08, 0.085), path);
    const std::vector<int> before = AffinityProcessors();
    const CliOutcome cli =
        runCli({"run", path, "--jobs", "3", "--quiet", "--out", dir.file("out")});
    ASSERT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(AffinityProcessors(), before);
}
