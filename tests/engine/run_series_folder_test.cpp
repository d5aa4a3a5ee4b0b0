// Run writes its series over no file that another series left in the folder: refused with the
// message naming both series, before anything starts or is written.

#include <gtest/gtest.h>

#include "engine/run/calculation.h"
#include "engine/run/structure_refresh.h"
#include "graphs/graph_kind.h"
#include "support/one_barrier.h"
#include "support/scripted_graph_dialogs.h"
#include "support/temp_dir.h"

namespace {

TEST(RunSeriesFolder, RunRefusesASeriesWhoseHeaderWouldOverwriteACaseOfAnotherSeries) {
    Project project = oneBarrierProject();
    RunState run;
    DocumentList documents;
    ScriptedGraphDialogs dialogs;
    TempDir folder;
    const std::string path = folder.path().string();
    EngineContext context{project, run, documents, dialogs, path};
    ASSERT_TRUE(RefreshEntireStructure(context));
    // An earlier run left the series q: its header and case 1.
    const std::string header = "t\tQ(t)\t5\t10550\t20550\t100\t1000\t0\r\n";
    const std::string case1 = "0\t0.25\r\n5e-015\t0.5\r\n";
    writeFileBytes(folder.file("q.zel"), header);
    writeFileBytes(folder.file("q1.zel"), case1);
    dialogs.replies.push_back(enter(RegionGraphValues{10550, 20550, 100, "Q", "q1"}));
    GraphCommandContext commands = GraphCommands(context);
    NewGraph(commands, GraphKind::Charge);

    const EngineStatus status = OnRun(context);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message, "The series 'q1' would overwrite q1.zel in " + path +
                                  ", which is case 1 of the series 'q' written there before. "
                                  "Choose another series name or another output folder.");
    EXPECT_EQ(run.runPresses, 0);
    EXPECT_FALSE(run.thread.joinable());
    EXPECT_EQ(readFileBytes(folder.file("q1.zel")), case1);
    EXPECT_EQ(readFileBytes(folder.file("q.zel")), header);
}

}  // namespace
