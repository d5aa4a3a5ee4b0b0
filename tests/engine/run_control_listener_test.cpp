// The run control listens to the document list beside the desktop's windows: a listener added
// after it hears of a new document once the document counts as an open graph, and a run control
// that has gone is no longer told.

#include <gtest/gtest.h>

#include <memory>

#include "engine/run/calculation.h"
#include "support/one_barrier.h"
#include "support/scripted_graph_dialogs.h"

namespace {

// Notes RunState.openGraphs at each notice.
class CountWatcher : public DocumentListener {
  public:
    explicit CountWatcher(const RunState& run) : run_(run) {}
    void documentCreated(CZelDoc&) override { created.push_back(run_.openGraphs); }
    void documentClosing(CZelDoc&) override {}
    void documentClosed() override { closed.push_back(run_.openGraphs); }
    std::vector<int> created;
    std::vector<int> closed;

  private:
    const RunState& run_;
};

TEST(RunControlListener, ALaterListenerSeesTheDocumentAlreadyCounted) {
    Project project = oneBarrierProject();
    RunState run;
    DocumentList documents;
    ScriptedGraphDialogs dialogs;
    EngineContext context{project, run, documents, dialogs};
    CountWatcher windows(run);
    AddDocumentListener(documents, windows);

    CZelDoc& first = AddDocument(documents, std::make_unique<CZelDoc>());
    AddDocument(documents, std::make_unique<CZelDoc>());
    ASSERT_TRUE(RemoveDocument(documents, first));
    TellDocumentClosed(documents);

    EXPECT_EQ(windows.created, (std::vector<int>{1, 2}));
    EXPECT_EQ(windows.closed, (std::vector<int>{1}));
    EXPECT_EQ(run.openGraphs, 1);
    RemoveDocumentListener(documents, windows);
}

TEST(RunControlListener, AnEndedRunControlLeavesTheListOfListeners) {
    Project project = oneBarrierProject();
    RunState run;
    DocumentList documents;
    ScriptedGraphDialogs dialogs;
    {
        EngineContext context{project, run, documents, dialogs};
        EXPECT_EQ(documents.listeners.size(), 1u);
    }
    EXPECT_TRUE(documents.listeners.empty());
    AddDocument(documents, std::make_unique<CZelDoc>());
    EXPECT_EQ(run.openGraphs, 0);
}

}  // namespace
