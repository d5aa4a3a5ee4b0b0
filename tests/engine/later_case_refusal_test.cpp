// A case that is refused partway through a calculation ends the worker with the case's message,
// after the cases before it have written their files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/run/calculation.h"
#include "engine/run/structure_refresh.h"
#include "graphs/graph_kind.h"
#include "model/units.h"
#include "support/one_barrier.h"
#include "support/refuse_case.h"
#include "support/scripted_graph_dialogs.h"
#include "support/temp_dir.h"

namespace {

TEST(LaterCaseRefusal, EndsTheWorkerWithTheCasesMessageAfterTheEarlierCasesFiles) {
    Project project = oneBarrierProject();
    project.voltStart = 0;
    project.voltStep = 0.001;
    project.voltStop = 0.002;  // three cases
    RunState run;
    DocumentList documents;
    ScriptedGraphDialogs dialogs;
    TempDir folder;
    EngineContext context{project, run, documents, dialogs, folder.path().string()};
    ASSERT_TRUE(RefreshEntireStructure(context));
    const double gridLengthAng = run.gridPoints * project.dz * units::kMetresToAngstrom;
    // The reply is queued before NewGraph, which has the scripted dialogs to answer it. The region
    // runs from 10550 Å to the grid's end, and the last string, "q", is the stem of the files
    // checked below.
    dialogs.replies.push_back(enter(RegionGraphValues{10550, gridLengthAng, 100, "Q", "q"}));
    GraphCommandContext commands = GraphCommands(context);
    NewGraph(commands, GraphKind::Charge);

    // The refused bias is the third case's, 0 + 2 × 0.001 = 0.002. The named object lives to the
    // end of the test, so it outlasts the worker.
    const RefuseCaseAtBias refusal(0.002);
    // The start succeeds even though a case will be refused; the refusal shows only in
    // workerError, read once the worker has been waited for.
    ASSERT_TRUE(OnRun(context));
    WaitForWorker(context);
    EXPECT_EQ(context.workerError, "The third bias is refused.");
    EXPECT_FALSE(run.gate.running());
    const std::filesystem::path dir = folder.path();
    EXPECT_TRUE(std::filesystem::exists(dir / "q1.zel"));
    EXPECT_TRUE(std::filesystem::exists(dir / "q2.zel"));
    // Biases 0 and 0.001 left q1 and q2; the refused third case must leave no file.
    EXPECT_FALSE(std::filesystem::exists(dir / "q3.zel"));
    EndCalculation(context);
}

}  // namespace
