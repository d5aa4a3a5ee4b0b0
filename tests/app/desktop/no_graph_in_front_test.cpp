// Save Graph and Print Graph with no graph to act on, as the toolbar offers them always: the
// Transmission window in front, or no graph window open at all. Each says so instead of doing
// nothing; with a graph window in front they act on it as before.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <filesystem>

#include "app/desktop/command_handlers.h"
#include "app/desktop/transmission_window.h"
#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

// Counts the print previews that open, closing each at once.
struct PreviewCounter {
    int previews = 0;
    QTimer timer;
    PreviewCounter() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* preview =
                    qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                ++previews;
                preview->reject();
            }
        });
        timer.start(10);
    }
};

TEST(DesktopNoGraphInFront, SaveAndPrintSaySoWhenNoGraphWindowIsInFront) {
    TempDir dir;
    Desktop d;
    d.start(CopyExample("double-barrier", dir.path().string()));
    PreviewCounter counter;
    d.choose(kIdTransmission);
    d.choose(kIdSaveGraph);
    d.choose(kIdPrintGraph);
    EXPECT_EQ(d.graph.messages,
              (std::vector<std::string>{kTransmissionNotSaved, kTransmissionNotPrinted}));
    EXPECT_TRUE(d.graph.fileRequests.empty());
    EXPECT_EQ(counter.previews, 0);
    EXPECT_NE(std::string(kTransmissionNotSaved).find("Transmission window"), std::string::npos);

    // With the structure's graph in front again, both act on it.
    d.graph.messages.clear();
    d.frame().mdiArea()->setActiveSubWindow(d.frame().graphWindows().at(0));
    d.graph.files.push_back(dir.file("structure.zel"));
    d.choose(kIdSaveGraph);
    EXPECT_TRUE(std::filesystem::exists(dir.file("structure.zel")));
    d.graph.replies.push_back(DialogReply<PrintGraphValues>{});
    d.choose(kIdPrintGraph);
    EXPECT_EQ(counter.previews, 1);
    EXPECT_TRUE(d.graph.messages.empty());

    // No window at all: the toolbar's buttons say there is nothing to save or print.
    d.choose(kIdCloseAllGraphs);
    d.frame().mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    ASSERT_TRUE(d.frame().mdiArea()->subWindowList().isEmpty());
    d.choose(kIdSaveGraph);
    d.choose(kIdPrintGraph);
    EXPECT_EQ(d.graph.messages, (std::vector<std::string>{kNoGraphToSave, kNoGraphToPrint}));
    EXPECT_EQ(counter.previews, 1);
}

}  // namespace
