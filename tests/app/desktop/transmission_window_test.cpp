// The Transmission window: the current structure's curves, not a graph window of the
// calculation, one window however often the command is chosen, its axis switched by its box,
// brought up to date when another project is opened.

#include <gtest/gtest.h>

#include <QCheckBox>

#include "app/desktop/transmission_window.h"
#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

// Drives the whole desktop through its menu commands and reads the Transmission window back from
// the frame's MDI area. The helper picks out the subwindows whose dynamic type is
// TransmissionWindow, so the size of its result shows both that the window exists and that there
// is no second one. Both tests work on a copy of an example project in a temporary folder. One
// compares the window with the graph bookkeeping around it; the other changes the project under an
// open window and compares the curves before and after.
std::vector<TransmissionWindow*> TransmissionWindows(Desktop& d) {
    std::vector<TransmissionWindow*> found;
    for (QMdiSubWindow* sub : d.frame().mdiArea()->subWindowList()) {
        if (auto* w = dynamic_cast<TransmissionWindow*>(sub)) {
            found.push_back(w);
        }
    }
    return found;
}

TEST(DesktopTransmission, ShowsTheStructuresCurveBesideTheGraphsWithoutCountingAsOne) {
    Desktop empty;
    empty.start();
    EXPECT_FALSE(empty.enabled(kIdTransmission)) << "no structure";

    TempDir dir;
    Desktop d;
    d.start(CopyExample("double-barrier", dir.path().string()));
    // Both counts are taken before the command is chosen, so the comparisons below show that the
    // window adds to neither.
    const std::size_t graphs = d.graphWindows();
    const int openGraphs = d.app->run.openGraphs;
    for (int times = 0; times < 2; ++times) {
        d.choose(kIdTransmission);
    }
    const std::vector<TransmissionWindow*> windows = TransmissionWindows(d);
    ASSERT_EQ(windows.size(), 1u) << "chosen again, the one window is brought up to date";
    TransmissionWindow& w = *windows[0];
    EXPECT_EQ(w.windowTitle().toStdString(), "Transmission");
    EXPECT_EQ(d.frame().mdiArea()->activeSubWindow(), &w);
    EXPECT_EQ(d.graphWindows(), graphs);
    EXPECT_EQ(d.app->run.openGraphs, openGraphs);
    EXPECT_EQ(d.frame().menuShown(), kGraphWindowMenu);
    EXPECT_EQ(d.frame().activeDocument(), nullptr)
        << "the graph commands do not act on a graph behind the active Transmission window";

    // The example sweeps 0.075..0.105 eV at one bias: one curve with the well's level.
    const TransmissionPlot& plot = w.plot();
    EXPECT_EQ(plot.title, "double-barrier");
    ASSERT_EQ(plot.curves.size(), 1u);
    const TransmissionCurve& curve = plot.curves[0];
    ASSERT_EQ(curve.energyEv.size(), static_cast<std::size_t>(kTransmissionWindowPoints));
    EXPECT_NEAR(curve.energyEv.front(), 0.075, 1e-12);
    EXPECT_NEAR(curve.energyEv.back(), 0.105, 1e-12);
    ASSERT_EQ(curve.levels.size(), 1u);
    EXPECT_NEAR(curve.levels[0].transmission, 1, 1e-6);

    EXPECT_FALSE(plot.logY);
    // Nothing is chosen between ticking the box and reading the plot: the box alone has to switch
    // the axis.
    w.logAxisBox().setChecked(true);
    EXPECT_TRUE(w.plot().logY);
    // Choosing the command again refreshes this same window, so a refresh that rebuilt the plot
    // with a linear axis would fail here.
    d.choose(kIdTransmission);
    EXPECT_TRUE(w.plot().logY) << "the axis stays as the box says";
}

TEST(DesktopTransmission, FollowsTheProjectWhenAnotherIsOpened) {
    TempDir dir;
    Desktop d;
    d.start(CopyExample("double-barrier", dir.path().string()));
    d.choose(kIdTransmission);
    ASSERT_EQ(TransmissionWindows(d).size(), 1u);
    // A copy, not a reference: the window's own plot changes with the commands below, and the old
    // curves are needed for comparison.
    const TransmissionPlot before = TransmissionWindows(d)[0]->plot();

    d.choose(kIdAbout);
    EXPECT_EQ(TransmissionWindows(d)[0]->plot().curves[0].transmission,
              before.curves[0].transmission)
        << "a command that changes nothing leaves the curves";

    // The file and the note are put in place before the command is chosen, because the command
    // needs them while it runs.
    d.project.files.push_back(CopyExample("single-barrier", dir.path().string(), "other"));
    d.project.notes.push_back(std::string("other"));
    d.choose(kIdOpenProject);
    const std::vector<TransmissionWindow*> windows = TransmissionWindows(d);
    ASSERT_EQ(windows.size(), 1u);
    const TransmissionPlot& after = windows[0]->plot();
    EXPECT_EQ(after.title, "single-barrier");
    ASSERT_FALSE(after.curves.empty());
    ASSERT_EQ(after.curves[0].levels.size(), 0u) << "one barrier holds no level";
    EXPECT_NE(after.curves[0].transmission, before.curves[0].transmission);

    // A structure the engine refuses empties the window and says why, with no message box.
    const std::size_t messages = d.graph.messages.size();
    // The mass is written straight into the project, so no command announces the change. The About
    // command, which changes nothing itself, gives the window its occasion to notice.
    d.app->project.regions[1].mass = -1;
    d.choose(kIdAbout);
    const TransmissionPlot& refused = TransmissionWindows(d)[0]->plot();
    EXPECT_TRUE(refused.curves.empty());
    EXPECT_FALSE(refused.note.empty());
    EXPECT_EQ(d.graph.messages.size(), messages);
}

}  // namespace
