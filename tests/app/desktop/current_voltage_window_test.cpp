// The Current–Voltage window: the current structure's J(V) and its peak and valley table,
// computed off the user-interface thread; not a graph window of the calculation, one window
// however often the command is chosen, never the graph that Save Graph or Print Graph act on,
// brought up to date when another project is opened.

#include <gtest/gtest.h>

#include <QTableWidget>
#include <cmath>

#include "app/desktop/command_handlers.h"
#include "app/desktop/current_voltage_window.h"
#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

std::vector<CurrentVoltageWindow*> CurrentVoltageWindows(Desktop& d) {
    std::vector<CurrentVoltageWindow*> found;
    for (QMdiSubWindow* sub : d.frame().mdiArea()->subWindowList()) {
        if (auto* w = dynamic_cast<CurrentVoltageWindow*>(sub)) {
            found.push_back(w);
        }
    }
    return found;
}

// Waits for the window's computation to arrive, the user-interface thread running meanwhile.
bool Computed(CurrentVoltageWindow& w) {
    return QTest::qWaitFor([&] { return !w.computing(); }, 30000);
}

TEST(DesktopThreadsCurrentVoltage, ShowsTheStructuresCurveAndPeaksBesideTheGraphs) {
    Desktop empty;
    empty.start();
    EXPECT_FALSE(empty.enabled(kIdCurrentVoltage)) << "no structure";

    TempDir dir;
    Desktop d;
    d.start(CopyExample("gaas-diode", dir.path().string()));
    const std::size_t graphs = d.graphWindows();
    const int openGraphs = d.app->run.openGraphs;
    for (int times = 0; times < 2; ++times) {
        d.choose(kIdCurrentVoltage);
    }
    const std::vector<CurrentVoltageWindow*> windows = CurrentVoltageWindows(d);
    ASSERT_EQ(windows.size(), 1u) << "chosen again, the one window is brought to the front";
    CurrentVoltageWindow& w = *windows[0];
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Current–Voltage"));
    EXPECT_EQ(d.frame().mdiArea()->activeSubWindow(), &w);
    EXPECT_EQ(d.graphWindows(), graphs);
    EXPECT_EQ(d.app->run.openGraphs, openGraphs);
    EXPECT_EQ(d.frame().activeDocument(), nullptr);
    ASSERT_TRUE(Computed(w));

    // The project's defaults: one curve over its bias points, with the diode's peak.
    const CurrentVoltageOptions options = DefaultCurrentVoltageOptions(d.app->project);
    const CurrentVoltagePlot& plot = w.plot();
    EXPECT_EQ(plot.title, "gaas-diode");
    ASSERT_EQ(plot.curves.size(), 1u);
    EXPECT_EQ(plot.curves[0].biasVolt.size(), static_cast<std::size_t>(options.biasPoints));
    EXPECT_EQ(plot.curves[0].currentDensity[0], 0.0) << "J(0) = 0";
    ASSERT_FALSE(plot.peaks.empty());

    // The table: a row per peak, its numbers those of the curve's peaks.
    QTableWidget& table = w.peakTable();
    ASSERT_EQ(table.rowCount(), static_cast<int>(plot.peaks.size()));
    ASSERT_EQ(table.columnCount(), 6);
    EXPECT_EQ(table.horizontalHeaderItem(2)->text(), QString::fromUtf8("peak J (A/cm²)"));
    for (int r = 0; r < table.rowCount(); ++r) {
        const PeakValley& p = plot.peaks[static_cast<std::size_t>(r)];
        const double expected[] = {static_cast<double>(p.potentialIndex),
                                   p.peakVolt,
                                   p.peakCurrentDensity,
                                   p.valleyVolt,
                                   p.valleyCurrentDensity,
                                   p.peakToValley};
        for (int c = 0; c < 6; ++c) {
            const double shown = table.item(r, c)->text().toDouble();
            EXPECT_NEAR(shown, expected[c], std::abs(expected[c]) * 1e-3) << r << "," << c;
        }
    }

    // Not a graph: Save Graph, Print Graph and Record Movie say so while it is in front.
    d.choose(kIdSaveGraph);
    d.choose(kIdPrintGraph);
    d.choose(kIdRecordMovie);
    EXPECT_EQ(d.graph.messages,
              (std::vector<std::string>{kCurrentVoltageNotSaved, kCurrentVoltageNotPrinted,
                                        kCurrentVoltageNotRecorded}));
    EXPECT_TRUE(d.graph.fileRequests.empty());
}

TEST(DesktopThreadsCurrentVoltage, FollowsTheProjectWhenAnotherIsOpened) {
    TempDir dir;
    Desktop d;
    d.start(CopyExample("gaas-diode", dir.path().string()));
    d.choose(kIdCurrentVoltage);
    ASSERT_EQ(CurrentVoltageWindows(d).size(), 1u);
    ASSERT_TRUE(Computed(*CurrentVoltageWindows(d)[0]));
    const CurrentVoltagePlot before = CurrentVoltageWindows(d)[0]->plot();

    d.choose(kIdAbout);
    EXPECT_FALSE(CurrentVoltageWindows(d)[0]->computing())
        << "a command that changes nothing computes nothing";

    d.project.files.push_back(CopyExample("double-barrier", dir.path().string(), "other"));
    d.project.notes.push_back(std::string("other"));
    d.choose(kIdOpenProject);
    const std::vector<CurrentVoltageWindow*> windows = CurrentVoltageWindows(d);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_TRUE(Computed(*windows[0]));
    const CurrentVoltagePlot& after = windows[0]->plot();
    EXPECT_EQ(after.title, "double-barrier");
    ASSERT_FALSE(after.curves.empty());
    EXPECT_NE(after.curves[0].currentDensity, before.curves[0].currentDensity);

    // A structure the engine refuses empties the window and its table and says why, with no
    // message box.
    const std::size_t messages = d.graph.messages.size();
    d.app->project.regions[1].mass = -1;
    d.choose(kIdAbout);
    ASSERT_TRUE(Computed(*windows[0]));
    const CurrentVoltagePlot& refused = windows[0]->plot();
    EXPECT_TRUE(refused.curves.empty());
    EXPECT_FALSE(refused.note.empty());
    EXPECT_EQ(windows[0]->peakTable().rowCount(), 0);
    EXPECT_EQ(d.graph.messages.size(), messages);

    // Chosen on the refused structure, the command says why in a box.
    d.choose(kIdCurrentVoltage);
    ASSERT_EQ(d.graph.messages.size(), messages + 1);
    EXPECT_EQ(d.graph.messages.back(), refused.note);
}

}  // namespace
