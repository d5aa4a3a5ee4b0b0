// The calculation from the first Run to Quit: cases in sweep order, series files per case,
// series cleared between cases and kept after the last, pause, resume, Quit and exit.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/run/calculation.h"
#include "engine/run/structure_refresh.h"
#include "graphs/graph_kind.h"
#include "model/project_file.h"
#include "model/text_file.h"
#include "model/units.h"
#include "support/one_barrier.h"
#include "support/scripted_graph_dialogs.h"
#include "support/temp_dir.h"

namespace {

// What the worker saw at the first feed of each case.
struct CaseStart {
    // Copied while the worker is inside its feed, because the run state moves on with the next
    // step.
    int caseIndex = 0;
    int moreCases = 0;
    double energy = 0;
    double volt = 0;
    bool seriesCleared = true;  // every sample after the first is 0
};

// A whole calculation in a temporary folder. The context is built from the project, run,
// documents, dialogs and folder, so they must be declared before it: members are initialised in
// the order of their declaration.
struct Calculation {
    Project project = oneBarrierProject();
    RunState run;
    DocumentList documents;
    ScriptedGraphDialogs dialogs;
    TempDir folder;
    EngineContext context{project, run, documents, dialogs, folder.path().string()};
    std::mutex seenMutex;
    std::vector<CaseStart> starts;

    // The hook is in place before a test can start the worker, so the first step of case 1 is not
    // missed. It holds a pointer to this object, which therefore must stay where it is.
    Calculation() {
        context.feed.redraw = [this](const CZelDoc& doc) { recordCaseStart(doc); };
    }

    void refresh() { ASSERT_TRUE(RefreshEntireStructure(context)); }

    CZelDoc& addRegionGraph(GraphKind kind, double fromAng, double toAng, double spanFs,
                            const std::string& tag) {
        // The reply has to be queued before NewGraph runs, because the scripted dialogs answer
        // from this list when the command asks for the graph's values.
        dialogs.replies.push_back(enter(RegionGraphValues{fromAng, toAng, spanFs, "Q", tag}));
        GraphCommandContext commands = GraphCommands(context);
        return NewGraph(commands, kind);
    }

    // The grid length in ångström, the unit of the graph ranges. The tests ask for it after
    // refresh().
    double gridLengthAng() const { return run.gridPoints * project.dz * units::kMetresToAngstrom; }

    // Called by the worker after each step's feed, for every document: records the first
    // step of every case once.
    void recordCaseStart(const CZelDoc& doc) {
        // The redraw call comes for each document, so without the test for the kind the structure
        // graph would record the same case again. One record per case also relies on each test
        // opening a single Charge graph.
        if (run.step != 0 || doc.m_nKind != GraphKind::Charge) {
            return;
        }
        CaseStart s{run.caseIndex, run.moreCases, run.energy, run.volt, true};
        {
            // The document's lock covers only the reading of its series and is released before
            // seenMutex is taken, so the two are not held together.
            std::lock_guard lock(doc.m_mutex);
            // Samples count from 1, and step 0 fills sample 1. Anything but 0 from sample 2 on is
            // left over from the case before.
            for (std::size_t k = 2; k < doc.m_pSeries.size(); ++k) {
                s.seriesCleared = s.seriesCleared && doc.m_pSeries[k] == 0;
            }
        }
        std::lock_guard lock(seenMutex);
        starts.push_back(s);
    }

    // The error text and the recorded starts are read only once the worker has finished. A failed
    // assertion leaves this function, not the test that called it.
    void runToTheEnd() {
        ASSERT_TRUE(OnRun(context));
        WaitForWorker(context);
        ASSERT_EQ(context.workerError, "");
    }
};

// For "a\r\nb\r\n" the first line ends at 1 and the next starts at 3; the second ends at 4 and the
// start becomes 6, the size of the text, which stops the loop. An empty file gives no lines.
std::vector<std::string> fileLines(const std::string& path) {
    std::string text;
    EXPECT_TRUE(readWholeFile(path, text)) << path;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        // Without this exit, npos + 2 would wrap round to 1 and the loop would read the same text
        // for ever.
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

TEST(Calculation, ABiasSweepFromAProjectFileWritesOneSeriesFilePerCase) {
    Calculation c;
    {
        // The sweep is set on a separate project, so the calculation can get it only through the
        // file.
        Project saved = oneBarrierProject();
        saved.voltStart = 0;
        saved.voltStep = 0.001;
        saved.voltStop = 0.001;
        ASSERT_TRUE(writeProject(saved, c.folder.file("sweep.prj")));
    }
    ProjectCaseStart start;
    // The order matters: reading fills the project and the case start, the start is then applied
    // to the run, and the refresh works on both. The graph comes last because its range needs the
    // grid length.
    ASSERT_TRUE(readProject(c.folder.file("sweep.prj"), c.project, start));
    applyCaseStart(c.run, start);
    c.refresh();
    CZelDoc& charge = c.addRegionGraph(GraphKind::Charge, 10550, c.gridLengthAng(), 5000, "q");
    c.runToTheEnd();

    ASSERT_EQ(c.starts.size(), 2u);
    EXPECT_EQ(c.starts[0].caseIndex, 1);
    EXPECT_EQ(c.starts[1].caseIndex, 2);
    EXPECT_EQ(c.starts[1].moreCases, 1);  // set after case 1: another case follows
    EXPECT_TRUE(c.starts[1].seriesCleared);
    EXPECT_EQ(c.run.moreCases, 0);  // after the last case
    EXPECT_EQ(c.run.stopped, 0);    // finished, not quit

    const std::string dir = c.folder.path().string() + "/";
    const auto header = fileLines(dir + "q.zel");
    ASSERT_EQ(header.size(), 1u);
    // The column header stands alone in q.zel; the data of each case goes into a numbered file
    // beside it.
    EXPECT_EQ(header[0].rfind("t\tQ(t)\t", 0), 0u) << header[0];
    for (const char* data : {"q1.zel", "q2.zel"}) {
        const auto lines = fileLines(dir + data);
        EXPECT_EQ(lines.size(), 1000u) << data;  // 5000 fs at 5 fs per sample
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "q3.zel"));
    // The last case's series is kept: the transmitted charge is still there.
    std::lock_guard lock(charge.m_mutex);
    // The step still holds the last one of case 2. More than half of the packet lies beyond 10550
    // Å by then, so a series cleared after the last case would fail here.
    EXPECT_GT(charge.m_pSeries[c.run.step], 0.5);
}

TEST(Calculation, CasesRunEnergyOutermostWithTheirValues) {
    Calculation c;
    c.project.e1EStart = 0.04 * units::kEvToJoules;
    c.project.e1EStop = 0.042 * units::kEvToJoules;
    c.project.voltStart = 0;
    c.project.voltStep = 0.002;
    c.project.voltStop = 0.002;
    c.refresh();  // sets the energy step to 0.001 eV: three energies
    c.addRegionGraph(GraphKind::Charge, 10550, c.gridLengthAng(), 100, "");
    c.runToTheEnd();
    // Three energies, 0.040, 0.041 and 0.042 eV, times two biases.
    ASSERT_EQ(c.starts.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(c.starts[k].caseIndex, k + 1);
        // Integer division gives the energy index 0, 0, 1, 1, 2, 2, and the remainder gives the
        // bias index 0, 1, 0, 1, 0, 1. Case 4, with k = 3, therefore has 0.041 eV and 0.002 V.
        EXPECT_NEAR(c.starts[k].energy * units::kJoulesToEv,
                    0.04 + 0.001 * static_cast<double>(k / 2), 1e-12);
        EXPECT_DOUBLE_EQ(c.starts[k].volt, 0.002 * (k % 2));
    }
}

TEST(Calculation, ChargeOverTheWholeGridIsOneAtEverySample) {
    Calculation c;
    c.refresh();
    // A range over the whole grid makes the charge equal to the norm of the wave function, which
    // each time step must preserve.
    CZelDoc& all = c.addRegionGraph(GraphKind::Charge, 0, c.gridLengthAng(), 5000, "");
    c.runToTheEnd();
    std::lock_guard lock(all.m_mutex);
    const int samples = c.run.step + 1;  // sample t after step t − 1
    for (int t = 1; t <= samples; ++t) {
        ASSERT_NEAR(all.m_pSeries[t], 1.0, 1e-12) << "sample " << t;
    }
    // The slot after the last sample is untouched, which confirms that the count of samples above
    // is exact.
    EXPECT_EQ(all.m_pSeries[samples + 1], 0.0);
}

TEST(Calculation, RefreshLeavesOneEntireStructureGraphAndTheUsersGraphs) {
    Calculation c;
    c.refresh();
    c.dialogs.replies.push_back(enter(DensityGraphValues{0, 1000, "mine", 3}));
    GraphCommandContext commands = GraphCommands(c.context);
    NewGraph(commands, GraphKind::Density);
    // The second refresh must replace the structure graph made by the first and not add another.
    // The graph opened in between has a different tag and stays.
    c.refresh();
    int structure = 0;
    int users = 0;
    for (const auto& doc : c.documents.documents) {
        structure += doc->m_szTag == kEntireStructureTag;
        users += doc->m_szTag == kUserDensityTag;
    }
    EXPECT_EQ(structure, 1);
    EXPECT_EQ(users, 1);
    EXPECT_EQ(c.run.openGraphs, 2);
    EXPECT_DOUBLE_EQ(c.project.e1EStep, 0.001 * units::kEvToJoules);
}

TEST(Calculation, RunRefusesAnUnusableStructureWithItsMessage) {
    Calculation c;
    c.refresh();
    c.addRegionGraph(GraphKind::Charge, 10550, c.gridLengthAng(), 100, "");
    // The first refresh has already accepted the structure, so it is OnRun that must check it
    // again. The refusal comes before a press is counted or a thread is started.
    c.project.regions[3].z = c.project.regions[2].z;  // positions no longer rise
    const EngineStatus status = OnRun(c.context);
    EXPECT_FALSE(status);
    EXPECT_FALSE(status.message.empty());
    EXPECT_EQ(c.run.runPresses, 0);
    EXPECT_FALSE(c.run.thread.joinable());
}

// A calculation long enough to be paused and quit while it runs.
struct LongCalculation : Calculation {
    // From 0.03 to 0.5 eV in steps of 1 meV there are 471 cases, so the worker is still busy when
    // a test pauses or quits it.
    LongCalculation() {
        project.e1EStart = 0.03 * units::kEvToJoules;
        project.e1EStop = 0.5 * units::kEvToJoules;  // hundreds of cases
        refresh();
        addRegionGraph(GraphKind::Charge, 10550, gridLengthAng(), 100, "");
    }
    // The step count starts again with each case, so reaching case 2 also ends the wait; otherwise
    // a fast worker could slip past the wanted step unseen. The time limit keeps a stalled worker
    // from hanging the tests.
    void waitForSteps(int steps) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (run.step < steps && run.caseIndex < 2 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// One command does three things by the state it finds: the first press starts the worker, the next
// holds it, and the one after lets it go on.
TEST(RunControlThreads, RunStartsPausesAndResumes) {
    LongCalculation c;
    ASSERT_TRUE(OnRun(c.context));
    EXPECT_TRUE(OnUpdateRun(c.project, c.run).checked);
    c.waitForSteps(5);
    ASSERT_TRUE(OnRun(c.context));  // pause
    EXPECT_FALSE(OnUpdateRun(c.project, c.run).checked);
    // The pause returns with the worker already parked, so the step and case read next cannot
    // change until the resume. The sleep gives a worker that is not really held time to show it.
    EXPECT_TRUE(c.run.gate.parked());
    const int step = c.run.step;
    const int caseIndex = c.run.caseIndex;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(c.run.step, step);
    EXPECT_EQ(c.run.caseIndex, caseIndex);
    ASSERT_TRUE(OnRun(c.context));  // resume
    EXPECT_TRUE(OnUpdateRun(c.project, c.run).checked);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Either number may change first: a new case can bring the step back to the same value, so the
    // step alone would not prove progress.
    while (c.run.step == step && c.run.caseIndex == caseIndex &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(c.run.step != step || c.run.caseIndex != caseIndex);
    EXPECT_TRUE(OnUpdateQuit(c.run).enabled);
    OnQuit(c.context);
    // A calculation that was quit leaves 1 here, one that ran to its end leaves 0. The checks that
    // follow show the state ready for a new start: no presses, no wave function, and the first
    // energy again.
    EXPECT_EQ(c.run.stopped, 1);
    EXPECT_FALSE(OnUpdateQuit(c.run).enabled);
    EXPECT_EQ(c.run.runPresses, 0);
    EXPECT_TRUE(c.run.psi1.empty());
    EXPECT_EQ(c.run.energy, c.project.e1EStart);
}

TEST(RunControlThreads, QuitWhilePausedEndsTheCalculation) {
    LongCalculation c;
    ASSERT_TRUE(OnRun(c.context));
    c.waitForSteps(3);
    ASSERT_TRUE(OnRun(c.context));  // pause
    EndCalculation(c.context);      // must not wait for ever on the held worker
    EXPECT_FALSE(c.run.thread.joinable());
    // The calculation ended early, with cases still to come.
    EXPECT_EQ(c.run.moreCases, 1);
    // A new calculation starts again from the first energy.
    ASSERT_TRUE(OnRun(c.context));
    EndCalculation(c.context);
}

TEST(RunControlThreads, ClosingTheLastGraphEndsTheCalculation) {
    LongCalculation c;
    ASSERT_TRUE(OnRun(c.context));
    c.waitForSteps(3);
    std::atomic<int> drawEnabled{1};
    // Closing the graphs goes through the context's hold on the calculation, and when the count
    // reaches 0 the worker is ended and joined. Without a graph Run is then disabled.
    CloseGraphs(c.documents, c.context.hold, drawEnabled, GraphSweep::AllGraphs);
    EXPECT_EQ(c.run.openGraphs, 0);
    EXPECT_FALSE(c.run.thread.joinable());
    EXPECT_EQ(c.run.runPresses, 0);
    EXPECT_FALSE(OnUpdateRun(c.project, c.run).enabled);
}

TEST(RunControlThreads, GraphsOpenWhileTheWorkerRuns) {
    LongCalculation c;
    ASSERT_TRUE(OnRun(c.context));
    c.waitForSteps(3);
    // The Charge graph stays open throughout, so closing each extra graph does not bring the count
    // to 0 and the worker must survive all five rounds.
    for (int k = 0; k < 5; ++k) {
        CZelDoc& extra = c.addRegionGraph(GraphKind::Centre, 0, c.gridLengthAng(), 100, "");
        CloseGraph(c.documents, c.context.hold, extra);
    }
    EXPECT_TRUE(c.run.thread.joinable());
    EndCalculation(c.context);
}

TEST(RunControlThreads, ExitWhilePausedJoinsTheWorker) {
    LongCalculation c;
    ASSERT_TRUE(OnRun(c.context));
    c.waitForSteps(3);
    ASSERT_TRUE(OnRun(c.context));  // pause
    // Exit goes further than ending a calculation. After EndCalculation a new run can start
    // without a refresh, as the test of quitting while paused does; after this call the potential
    // and the structure are gone.
    ExitCalculation(c.context);
    EXPECT_FALSE(c.run.thread.joinable());
    EXPECT_TRUE(c.run.potential.empty());
    EXPECT_FALSE(c.project.hasStructure());
}
