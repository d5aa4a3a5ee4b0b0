// A spatial resolution the grid cannot be built on is told and taken back: the project keeps its
// steps and every window stays open with what it showed.

#include <gtest/gtest.h>

#include "app/desktop/transmission_window.h"
#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

// Asks for a spatial step far too fine and compares the state before and after the refusal. The
// steps, the grid size and the lists of windows are copied first, with a charge graph and the
// Transmission window open beside the structure's graph. After the one message each copy must
// still match, and the Transmission window must still hold its curves.
TEST(DesktopResolution, ARefusedSpatialStepLeavesTheProjectAndEveryWindowAsTheyWere) {
    TempDir dir;
    Desktop d;
    d.start(CopyExample("double-barrier", dir.path().string()));
    d.graph.seriesForDefaults = "";
    d.choose(kIdNewCharge);
    d.choose(kIdTransmission);
    const QList<QMdiSubWindow*> windows = d.frame().mdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 3);
    const std::vector<CChildFrame*> graphs = d.frame().graphWindows();
    const double dz = d.app->project.dz;
    const double dt = d.app->project.dt;
    const int gridPoints = d.app->run.gridPoints;

    // The time step is given along with the refused spatial step, so the dt check below also
    // catches a half-applied dialog.
    d.setup.okWith<ResolutionValues>([](ResolutionValues& v) {
        v.dzAng = 1e-6;
        v.dtFs = 1;
    });
    d.choose(kIdResolution);
    ASSERT_EQ(d.setup.messages.size(), 1u);
    EXPECT_EQ(d.setup.messages[0],
              "The grid would have more than 10000000 points; choose a coarser spatial "
              "resolution.");
    EXPECT_EQ(d.app->project.dz, dz);
    EXPECT_EQ(d.app->project.dt, dt);
    EXPECT_EQ(d.app->run.gridPoints, gridPoints);
    EXPECT_EQ(d.frame().mdiArea()->subWindowList(), windows);
    EXPECT_EQ(d.frame().graphWindows(), graphs);
    // Two of the three windows count as graphs; the Transmission window does not.
    EXPECT_EQ(d.app->run.openGraphs, 2);
    // The Transmission window was opened last and so stands last in the list, which is in creation
    // order.
    auto* transmission = dynamic_cast<TransmissionWindow*>(windows.back());
    ASSERT_NE(transmission, nullptr);
    EXPECT_FALSE(transmission->plot().curves.empty());
    EXPECT_TRUE(transmission->plot().note.empty());
}

}  // namespace
