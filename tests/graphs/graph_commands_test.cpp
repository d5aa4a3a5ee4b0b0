/*
 * Runs the commands that make, open and close graphs against fakes and checks their results
 * together with the order of what they do. The worker hold and the document listener write to one
 * shared log, so a test compares holds, document calls and releases as one sequence. Dialog
 * answers are queued before the command that asks for them, and a test clears the log when only
 * later events matter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "graph_test_support.h"
#include "graphs/graph_commands.h"
#include "support/scripted_graph_dialogs.h"
#include "support/temp_dir.h"

namespace {

using Strings = std::vector<std::string>;

// Members are built in the order they are declared: events has to come before worker and listener,
// which keep references to it, and context comes last because it is made from the members above.
struct GraphCommandsTest : ::testing::Test {
    Strings events;
    RecordingHold worker{events};
    RecordingListener listener{events, worker};
    DocumentList list;
    ScriptedGraphDialogs dialogs;
    Project project;
    TestRun run{300, 4e-10, 5e-15};
    std::atomic<int> drawEnabled{1};
    // Run values may be read only during a hold. The callback checks this at the moment of the
    // read, so a command that reads them too early or after the release fails here.
    GraphCommandContext context{list, worker, dialogs, project, [this] {
                                    EXPECT_EQ(worker.depth, 1) << "run values read unheld";
                                    return run.info;
                                }};

    GraphCommandsTest() { AddDocumentListener(list, listener); }

    // The reply must be queued before the command runs. Its empty last value is the series name,
    // so the graph is made without one and cannot clash with another series.
    void openCurrentGraph(const char* title) {
        dialogs.replies.push_back(enter(CurrentGraphValues{100, 50, title, ""}));
        NewGraph(context, GraphKind::Current);
    }

    Strings titles() const {
        Strings out;
        for (const auto& doc : list.documents) {
            out.push_back(doc->m_szTitle);
        }
        return out;
    }
};

TEST_F(GraphCommandsTest, NewGraphIsMadeWhileTheWorkerIsHeld) {
    CZelDoc& doc = NewGraph(context, DocumentRequest::EntireStructure);
    EXPECT_EQ(events, (Strings{"hold", "created Entire Structure (held)", "release"}));
    ASSERT_EQ(list.documents.size(), 1u);
    EXPECT_EQ(list.documents[0].get(), &doc);
    EXPECT_EQ(doc.m_pDensity.size(), 300u);
}

TEST_F(GraphCommandsTest, CloseAllGraphsClosesEveryGraphUnderOneHold) {
    NewGraph(context, DocumentRequest::EntireStructure);
    openCurrentGraph("J");
    events.clear();
    // Runs from documentClosing, while the document still exists but its arrays must already be
    // empty and drawing switched off.
    listener.onClosing = [this](CZelDoc& doc) {
        EXPECT_EQ(drawEnabled, 0) << "views draw while documents close";
        EXPECT_TRUE(doc.m_pSeries.empty() && doc.m_pDensity.empty() && doc.m_pPotential.empty())
            << "arrays not released";
    };
    EXPECT_EQ(CloseAllGraphs(context, drawEnabled), 2);
    // Both documents are closed in a single hold. The two closed entries carry no held mark
    // because the worker has been released before the listener is told.
    EXPECT_EQ(events, (Strings{"hold", "closing Entire Structure (held)", "closing J (held)",
                               "release", "closed", "closed"}));
    EXPECT_TRUE(list.documents.empty());
    EXPECT_EQ(drawEnabled, 1);

    events.clear();
    EXPECT_EQ(CloseAllGraphs(context, drawEnabled), 0);
    EXPECT_EQ(events, (Strings{"hold", "release"}));
    EXPECT_EQ(drawEnabled, 1);
}

TEST_F(GraphCommandsTest, StructureSweepClosesOnlyTheEntireStructureGraph) {
    openCurrentGraph("J");
    NewGraph(context, DocumentRequest::EntireStructure);
    // Mine is a density graph too, so a sweep that went by density data alone would close two
    // graphs.
    dialogs.replies.push_back(enter(DensityGraphValues{0, 400, "Mine", 3}));
    NewGraph(context, GraphKind::Density);
    EXPECT_EQ(CloseGraphs(list, worker, drawEnabled, GraphSweep::EntireStructureGraphs), 1);
    EXPECT_EQ(titles(), (Strings{"J", "Mine"}));
}

TEST_F(GraphCommandsTest, CloseGraphTellsTheListenerOnceReleased) {
    openCurrentGraph("J");
    openCurrentGraph("K");
    events.clear();
    EXPECT_TRUE(CloseGraph(list, worker, *list.documents[0]));
    EXPECT_EQ(events, (Strings{"hold", "closing J (held)", "release", "closed"}));
    EXPECT_EQ(titles(), Strings{"K"});
}

TEST_F(GraphCommandsTest, OpenGraphReadsTheChosenFile) {
    TempDir dir;
    // The header gives a 5 fs step and a display time of 10 fs, which makes 10 / 5 = 2 samples.
    // With sample 0, which is not in the file and stays 0, the series has the 3 entries checked
    // below.
    writeFileBytes(dir.file("g.zel"), "t\tQ(t)\t5\t0\t100\t10\t0\t0\r\n0\t0.5\r\n5e-015\t1\r\n");
    dialogs.files.push_back(std::nullopt);
    EXPECT_EQ(OpenGraph(context), nullptr);
    EXPECT_TRUE(events.empty()) << "a cancelled dialog holds nothing";

    dialogs.files.push_back(dir.file("g.zel"));
    CZelDoc* doc = OpenGraph(context);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nKind, GraphKind::Charge);
    EXPECT_EQ(doc->m_szTitle, "g");
    EXPECT_EQ(doc->m_pSeries, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(events, (Strings{"hold", "created g (held)", "release"}));
    // The cancelled dialog was recorded as well, so the request of the successful call is at index
    // 1.
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[1].title, "Open Graph");
    EXPECT_EQ(dialogs.fileRequests[1].filter, "ZEL Series (*.zel)|*.zel||");
}

// The series q: header q.zel, data files q1, q2 and q4 (q3 is missing).
struct SeriesFolder {
    TempDir dir;
    SeriesFolder() {
        writeFileBytes(dir.file("q.zel"), "t\tQ(t)\t5\t0\t100\t10\t0\t0\r\n");
        writeFileBytes(dir.file("q1.zel"), "0\t0.1\r\n5e-015\t0.2\r\n");
        writeFileBytes(dir.file("q2.zel"), "0\t0.3\r\n5e-015\t0.4\r\n");
        writeFileBytes(dir.file("q4.zel"), "0\t0.5\r\n5e-015\t0.6\r\n");
    }
};

TEST_F(GraphCommandsTest, OpenSeriesOpensTheDataFilesUpToTheFirstGap) {
    SeriesFolder series;
    openCurrentGraph("J");
    int refreshes = 0;
    // Making an entire-structure graph here puts a document in the list during the refresh, so the
    // test can tell that OpenSeries also closes what the refresh creates.
    const auto refresh = [&] {
        ++refreshes;
        NewGraph(context, DocumentRequest::EntireStructure);
    };
    dialogs.files.push_back(series.dir.file("q.zel"));
    EXPECT_EQ(OpenSeries(context, drawEnabled, refresh), 2);
    EXPECT_EQ(refreshes, 1);
    // The user's graph and the fresh entire-structure graph are closed: only the series is left.
    EXPECT_EQ(titles(), (Strings{"q1", "q2"}));
    EXPECT_EQ(list.documents[0]->m_nKind, GraphKind::Charge);
    EXPECT_EQ(list.documents[0]->m_pSeries, (std::vector<double>{0, 0.1, 0.2}));
    EXPECT_EQ(list.documents[1]->m_pSeries, (std::vector<double>{0, 0.3, 0.4}));
    EXPECT_EQ(dialogs.fileRequests.back().title, "");
    EXPECT_EQ(dialogs.fileRequests.back().filter, "ZEL Series (*.zel)|*.zel||");
    EXPECT_EQ(worker.depth, 0);
}

TEST_F(GraphCommandsTest, OpenSeriesOfADataFileOrCancelledOpensNothing) {
    SeriesFolder series;
    dialogs.files.push_back(series.dir.file("q1.zel"));  // looks for q11.zel, q12.zel, ...
    EXPECT_EQ(OpenSeries(context, drawEnabled, nullptr), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u) << "the windows closed: nothing opening is told";
    EXPECT_NE(dialogs.messages[0].find("there is no " + series.dir.file("q11.zel") + "."),
              std::string::npos)
        << dialogs.messages[0];
    dialogs.files.push_back(std::nullopt);
    EXPECT_EQ(OpenSeries(context, drawEnabled, nullptr), 0);
    EXPECT_EQ(dialogs.messages.size(), 1u) << "a cancelled dialog is not told";
    EXPECT_TRUE(list.documents.empty());
    EXPECT_EQ(worker.depth, 0);
}

}  // namespace

TEST_F(GraphCommandsTest, SeriesNameWhoseFilesMeetAnOpenGraphsIsRefused) {
    // A charge series q writes q1.zel for case 1; a current series q1 writes q1.zel as header.
    dialogs.replies.push_back(enter(RegionGraphValues{0, 1000, 50, "Q", "q"}));
    NewGraph(context, GraphKind::Charge);
    dialogs.replies.push_back(enter(CurrentGraphValues{100, 50, "J", "q1"}));
    const CZelDoc& current = NewGraph(context, GraphKind::Current);

    EXPECT_EQ(current.m_szTag, "");
    EXPECT_EQ(current.m_nKind, GraphKind::Current);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "The series name 'q1' would write q1.zel, which the series 'q' of the graph \"Q\" "
              "writes as well. The graph is made without a series name.");

    // A name that meets nothing open is kept; a density graph's tag is no series name.
    dialogs.replies.push_back(enter(DensityGraphValues{0, 400, "W", 3}));
    NewGraph(context, GraphKind::Density);
    // The series q writes q.zel and then q1.zel, q2.zel and so on from case 1. A series q0 writes
    // q0.zel, q01.zel, q02.zel, and these names do not meet.
    dialogs.replies.push_back(enter(CurrentGraphValues{100, 50, "J2", "q0"}));
    EXPECT_EQ(NewGraph(context, GraphKind::Current).m_szTag, "q0");
    EXPECT_EQ(dialogs.messages.size(), 1u);
}
