// Every command's enable rule and check mark in each state of the program: no structure; a
// structure and no calculation; a calculation running, paused, or finished (its last case done,
// not yet quit).

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/desktop/command_table.h"

namespace {

// The order is an index: kStateNames and the strings of kRules are read by these values. kStates
// is the count that sizes the names and ends the test's loop, so a new state goes before it and
// needs one more character in each string, the default of `checked` included.
enum State { kNoStructure, kStopped, kRunning, kPaused, kFinished, kStates };
const char* const kStateNames[kStates] = {"no structure", "stopped", "running", "paused",
                                          "finished"};

// The project and run state of `state`: a five-region structure with an open graph, except
// without a structure.
void enterState(State state, Project& project, RunState& run) {
    // Without a structure both objects stay as constructed, so that state tests the program's
    // start values.
    if (state != kNoStructure) {
        project.structureKind = StructureForm::regionTable;
        resizeStructureTables(project, 5);
        project.regionCount = 5;
        run.openGraphs = 1;
    }
    // A finished calculation is set up as a running one first; only the absence of more cases, set
    // below, tells the two apart.
    if (state == kRunning || state == kPaused || state == kFinished) {
        run.stopped = 0;
        // Presses of Run are counted: the first starts the calculation and the second pauses it,
        // so the count has to agree with the phase set on the next line.
        run.runPresses = state == kPaused ? 2 : 1;
        run.phase = state == kPaused ? RunPhase::paused : RunPhase::running;
    }
    if (state == kFinished) {
        run.moreCases = 0;
    }
}

// Per state, in the order of State: '+' enabled, '-' disabled; in `checked`, 'v' checked.
struct Expected {
    int id;
    const char* enabled;
    // One dash per state, so a row for a command that is unchecked throughout leaves this string
    // out.
    const char* checked = "-----";
};

// Read a row by position: kIdRun has "-++++" and "--v-v", so it is disabled only without a
// structure, and checked while running (index 2) and finished (index 4) but not while paused
// (index 3).
const Expected kRules[] = {
    {kIdOpenProject, "++---"},
    {kIdSaveProject, "+++++"},
    {kIdOpenSeries, "-+---"},
    {kIdExit, "+++++"},
    {kIdNewProbability, "-++++"},
    {kIdNewCharge, "-++++"},
    {kIdNewCurrent, "-++++"},
    {kIdNewEnergy, "-++++"},
    {kIdNewCentre, "-++++"},
    {kIdOpenGraph, "-++++"},
    {kIdCloseGraph, "+++++"},
    {kIdCloseAllGraphs, "-+---"},
    {kIdSaveGraph, "+++++"},
    {kIdPrintGraph, "+++++"},
    {kIdPrintSetup, "+++++"},
    {kIdSquareBarrier1, "+----"},
    {kIdSquareBarrier2, "+----"},
    {kIdSquareBarrier3, "+----"},
    {kIdSquareBarrierN, "+----"},
    {kIdSquareWell1, "+----"},
    {kIdSquareWell2, "+----"},
    {kIdSquareWell3, "+----"},
    {kIdSquareWellN, "+----"},
    {kIdTriangleBarrier1, "+----"},
    {kIdTriangleBarrier2, "+----"},
    {kIdTriangleBarrier3, "+----"},
    {kIdTriangleBarrierN, "+----"},
    {kIdTriangleWell1, "+----"},
    {kIdTriangleWell2, "+----"},
    {kIdTriangleWell3, "+----"},
    {kIdTriangleWellN, "+----"},
    {kIdImportFile, "+----"},
    {kIdModifyStructure, "-+---"},
    {kIdClearStructure, "-+---"},
    {kIdTraveling, "-+---"},
    {kIdLocalized, "-+---"},
    {kIdElectron2Packet, "-+---"},
    {kIdAppliedVoltage, "-+---"},
    {kIdPhonon, "-+---"},
    {kIdPhoton, "-+---"},
    {kIdElectronInteraction, "-+---"},
    {kIdResolution, "-+---"},
    {kIdDefaultSettings, "++---"},
    {kIdRun, "-++++", "--v-v"},
    {kIdQuit, "--+++"},
    {kIdUseAllCores, "++---"},
    {kIdToolbar, "+++++"},
    {kIdStatusBar, "+++++"},
    {kIdViewElectron1, "+++++", "vvvvv"},
    {kIdViewElectron2, "+++++"},
    {kIdEntireStructure, "-++++"},
    {kIdTransmission, "-++++"},
    {kIdCurrentVoltage, "-++++"},
    {kIdNextWindow, "+++++"},
    {kIdRecordMovie, "+++++"},
    {kIdCascade, "+++++"},
    {kIdTile, "+++++"},
    {kIdHelpContents, "+++++"},
    {kIdProjectInformation, "-++++"},
    {kIdAbout, "+++++"},
};

TEST(DesktopEnableRules, EveryCommandInEveryState) {
    // A command added to the program's table without a row here fails this count.
    EXPECT_EQ(std::size(kRules), CommandTable().size()) << "a row for every command";
    for (int s = 0; s < kStates; ++s) {
        // Built anew for each state, because enterState sets only what differs from the start
        // values and resets nothing.
        Project project;
        RunState run;
        enterState(static_cast<State>(s), project, run);
        for (const Expected& e : kRules) {
            // Stops the test on an unknown id, since the failure messages below dereference the
            // result.
            ASSERT_NE(FindCommand(e.id), nullptr) << e.id;
            const CommandState state = EvaluateCommand(e.id, project, run);
            EXPECT_EQ(state.enabled, e.enabled[s] == '+')
                << FindCommand(e.id)->menuText << " " << FindCommand(e.id)->prompt << ", "
                << kStateNames[s];
            EXPECT_EQ(state.checked, e.checked[s] == 'v')
                << FindCommand(e.id)->menuText << " " << FindCommand(e.id)->prompt << ", "
                << kStateNames[s];
        }
    }
}

}  // namespace
