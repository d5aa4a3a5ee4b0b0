// The command table's enable rules and check marks, as the menus and the toolbar show them.

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QToolBar>
#include <set>

#include "app/desktop/help_window.h"
#include "app/desktop/menu_layout.h"
#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

// Every command the structure builders and the setup commands offer.
const std::vector<int> kBuilders = {kIdSquareBarrier1, kIdSquareBarrierN,   kIdSquareWell1,
                                    kIdSquareWellN,    kIdTriangleBarrier1, kIdTriangleWellN,
                                    kIdImportFile};
// Commands that act on a project already set up. They are expected to be enabled together once a
// structure is loaded and no calculation is in progress.
const std::vector<int> kChangeProject = {
    kIdOpenProject,    kIdOpenSeries,     kIdCloseAllGraphs, kIdModifyStructure,
    kIdClearStructure, kIdTraveling,      kIdLocalized,      kIdElectron2Packet,
    kIdAppliedVoltage, kIdPhonon,         kIdPhoton,         kIdElectronInteraction,
    kIdResolution,     kIdDefaultSettings};

// The message takes the menu text from the command's row without a null check, so each id passed
// in must be in the command table.
void ExpectEnabled(Desktop& d, const std::vector<int>& ids, bool enabled, const char* when) {
    for (const int id : ids) {
        EXPECT_EQ(d.enabled(id), enabled) << FindCommand(id)->menuText << " " << when;
    }
}

TEST(DesktopCommands, WithoutAStructure) {
    Desktop d;
    d.start();
    ExpectEnabled(d, kBuilders, true, "without a structure");
    ExpectEnabled(d, {kIdOpenProject, kIdDefaultSettings}, true, "without a structure");
    // Resolution and the wave packet commands are setup commands too, but they need a structure to
    // work on, unlike the builders above.
    ExpectEnabled(d,
                  {kIdRun, kIdProjectInformation, kIdEntireStructure, kIdResolution, kIdTraveling,
                   kIdLocalized, kIdElectron2Packet, kIdQuit, kIdNewCharge},
                  false, "without a structure");
}

TEST(DesktopCommands, WithAStructureAndNoCalculation) {
    // Declared before the desktop, so the desktop is destroyed first, while the folder holding its
    // project copy is still there.
    TempDir dir;
    Desktop d;
    d.start(CopyExample("single-barrier", dir.path().string()));
    // The same list was enabled without a structure: the builders are offered only while there is
    // none.
    ExpectEnabled(d, kBuilders, false, "with a structure");
    ExpectEnabled(d, kChangeProject, true, "with a structure");
    ExpectEnabled(d, {kIdRun, kIdProjectInformation, kIdNewCharge, kIdOpenGraph}, true,
                  "with a structure");
    // Quit belongs to a calculation, and none has been started; Run is offered but not checked for
    // the same reason.
    EXPECT_FALSE(d.enabled(kIdQuit));
    EXPECT_FALSE(d.checked(kIdRun));
    EXPECT_TRUE(d.checked(kIdViewElectron1));
    EXPECT_FALSE(d.checked(kIdViewElectron2));
}

// Asks EvaluateCommand directly with a bare project and run state, so no window is needed. The
// table size and regionCount are changed together to keep the project consistent.
TEST(DesktopCommands, ModifyNeedsMoreThanTwoRegions) {
    Project p;
    RunState run;
    resizeStructureTables(p, 2);
    p.regionCount = 2;
    EXPECT_FALSE(EvaluateCommand(kIdModifyStructure, p, run).enabled);
    resizeStructureTables(p, 3);
    p.regionCount = 3;
    EXPECT_TRUE(EvaluateCommand(kIdModifyStructure, p, run).enabled);
    // Only the run state changes here. The same three regions now leave the command disabled, so
    // the rule depends on both.
    run.stopped = 0;
    EXPECT_FALSE(EvaluateCommand(kIdModifyStructure, p, run).enabled);
}

TEST(DesktopCommands, GraphCommandsNeedAStructureKindNotTheTables) {
    Project p;
    RunState run;
    // Sets the kind and leaves the tables empty, which is enough for a new graph but not for Run.
    p.structureKind = StructureForm::regionTable;
    EXPECT_TRUE(EvaluateCommand(kIdNewCharge, p, run).enabled);
    EXPECT_FALSE(EvaluateCommand(kIdRun, p, run).enabled);
    // Phonons and photons need only the region table; electrons need both.
    resizeStructureTables(p, 5);
    // Removes the strengths that the resize has just made, leaving a project with the region table
    // alone.
    p.strengths.clear();
    EXPECT_TRUE(EvaluateCommand(kIdPhonon, p, run).enabled);
    EXPECT_FALSE(EvaluateCommand(kIdElectronInteraction, p, run).enabled);
    EXPECT_FALSE(EvaluateCommand(kIdSquareBarrier1, p, run).enabled) << "one table is enough";
}

TEST(DesktopCommands, MenusAndToolbarComeFromTheTable) {
    TempDir dir;
    Desktop d;
    d.start();
    // Every id the menus and toolbar carry has a row, and every row is reachable.
    std::set<int> placed;
    // A std::function because the lambda calls itself for submenus, which it could not do through
    // a variable declared auto.
    std::function<void(const std::vector<MenuEntry>&)> collect =
        [&](const std::vector<MenuEntry>& entries) {
            for (const MenuEntry& e : entries) {
                // An entry with a title is a submenu and is searched through its items; its id is
                // not looked at.
                if (e.title != nullptr) {
                    collect(e.items);
                } else if (e.id != kSeparator) {
                    EXPECT_NE(FindCommand(e.id), nullptr) << e.id;
                    placed.insert(e.id);
                }
            }
        };
    collect(MainMenu128());
    collect(GraphWindowMenu129());
    // Runs after both menus are collected, because a command may be on only one of them.
    for (const CommandRow& row : CommandTable()) {
        EXPECT_TRUE(placed.count(row.id)) << row.menuText << " is on no menu";
    }
    // The toolbar in its order, with the table's tooltips.
    std::vector<int> shown;
    // Separators are mapped to the marker the layout uses, so the comparison covers the grouping
    // of the buttons as well as their order.
    for (QAction* a : d.frame().toolBar()->actions()) {
        shown.push_back(a->isSeparator() ? kSeparator : a->data().toInt());
    }
    EXPECT_EQ(shown, ToolbarButtons());
    EXPECT_EQ(d.action(kIdRun).toolTip().toStdString(), "Run");
    EXPECT_EQ(d.action(kIdRun).statusTip().toStdString(), "Run / Pause the current calculation");
    EXPECT_EQ(d.action(kIdNewCentre).text().toStdString(), "New <&x>...");
    EXPECT_FALSE(d.frame().action(kIdRun)->icon().isNull());
    // Menu 128's titles while no graph window is open, 129's once one is.
    QStringList titles;
    for (QAction* a : d.frame().menuBar()->actions()) {
        titles << a->text();
    }
    EXPECT_EQ(titles.join(",").toStdString(), "&File,&Setting,&View,&Window,&Help");
}

TEST(DesktopCommands, PromptsShowInTheStatusBarAndReadoutsStay) {
    Desktop d;
    d.start();
    // Sends the frame the same status tip it would get from hovering over the menu item.
    d.action(kIdDefaultSettings).showStatusText(&d.frame());
    EXPECT_EQ(d.frame().statusText().toStdString(),
              "Default Settings for Setting New Quantum Structures");
    // A readout is put directly into the status bar and must replace the prompt shown before it.
    d.frame().showStatusText("W(z) = 1.5");
    EXPECT_EQ(d.frame().statusText().toStdString(), "W(z) = 1.5");
}

TEST(DesktopCommands, ProjectInformationListsTheReportForABiasSweep) {
    TempDir dir;
    Desktop d;
    d.start(CopyExample("single-barrier", dir.path().string()));
    // The sweep has the four values 0, 0.1, 0.2 and 0.3, and the current 0.2 is the third, hence
    // "(3/4)" below.
    d.app->project.voltStart = 0;
    d.app->project.voltStep = 0.1;
    d.app->project.voltStop = 0.3;
    d.app->run.volt = 0.2;
    d.choose(kIdProjectInformation);
    // Stops the test if no report came, because the next line indexes the first one.
    ASSERT_EQ(d.boxes.reports.size(), 1u);
    const auto& lines = d.boxes.reports[0];
    // Found by its prefix, so the test does not depend on where the line stands in the report.
    const auto voltage = std::find_if(
        lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Voltage:"); });
    // Must end the test on failure: the iterator is dereferenced next.
    ASSERT_NE(voltage, lines.end());
    EXPECT_EQ(*voltage, "Voltage: 0.2 V\t(3/4)");
}

TEST(DesktopCommands, AboutAndHelpOpenTheirWindows) {
    Desktop d;
    d.start();
    // The harness counts the about boxes, so one choice must raise the count to exactly 1, while
    // the help is checked on its real window.
    d.choose(kIdAbout);
    EXPECT_EQ(d.boxes.abouts, 1);
    d.choose(kIdHelpContents);
    HelpWindow& help = d.app->helpWindow();
    EXPECT_TRUE(help.isVisible());
    EXPECT_TRUE(help.toPlainText().contains("zelmora-cli")) << "the manual covers the CLI";
    EXPECT_TRUE(help.toPlainText().contains("Project Information"));
}

}  // namespace
