#pragma once

// The command table: one row per menu and toolbar command, with its menu text (with its "&"
// mnemonic), the status-bar prompt, the tooltip, the rule that enables it (and sets its check
// mark) from the project and the run state, and its handler. Menus, toolbar, enabling and check
// marks are all built from these rows.

#include <vector>

#include "engine/run/calculation.h"
#include "engine/run_state.h"
#include "model/project.h"

class CZelApp;

// The command ids of the program's resources.
enum CommandId : int {
    kIdOpenProject = 32771,
    kIdSaveProject = 32804,
    kIdOpenSeries = 32836,
    kIdExit = 57665,
    kIdNewProbability = 32772,
    kIdNewCharge = 32773,
    kIdNewCurrent = 32774,
    kIdNewEnergy = 32825,
    kIdNewCentre = 32850,
    kIdOpenGraph = 32789,
    kIdCloseGraph = 57602,
    kIdCloseAllGraphs = 32837,
    kIdSaveGraph = 32779,
    kIdPrintGraph = 57609,
    kIdPrintSetup = 57606,
    kIdSquareBarrier1 = 32795,
    kIdSquareBarrier2 = 32796,
    kIdSquareBarrier3 = 32797,
    kIdSquareBarrierN = 32798,
    kIdSquareWell1 = 32799,
    kIdSquareWell2 = 32800,
    kIdSquareWell3 = 32801,
    kIdSquareWellN = 32802,
    kIdTriangleBarrier1 = 32827,
    kIdTriangleBarrier2 = 32828,
    kIdTriangleBarrier3 = 32829,
    kIdTriangleBarrierN = 32830,
    kIdTriangleWell1 = 32831,
    kIdTriangleWell2 = 32832,
    kIdTriangleWell3 = 32833,
    kIdTriangleWellN = 32834,
    kIdImportFile = 32807,
    kIdModifyStructure = 32803,
    kIdClearStructure = 32822,
    kIdTraveling = 32811,
    kIdLocalized = 32813,
    kIdElectron2Packet = 32810,
    kIdAppliedVoltage = 32787,
    kIdPhonon = 32791,
    kIdPhoton = 32792,
    kIdElectronInteraction = 32808,
    kIdResolution = 32784,
    kIdDefaultSettings = 32835,
    kIdRun = 32775,
    kIdQuit = 32788,
    kIdUseAllCores = 32880,
    kIdToolbar = 59392,
    kIdStatusBar = 59393,
    kIdViewElectron1 = 32817,
    kIdViewElectron2 = 32818,
    kIdEntireStructure = 32793,
    kIdTransmission = 32870,
    kIdNextWindow = 32871,
    kIdCurrentVoltage = 32872,
    kIdRecordMovie = 32873,
    kIdCascade = 57650,
    kIdTile = 57651,
    kIdHelpContents = 32849,
    kIdProjectInformation = 32780,
    kIdAbout = 57664,
};

// Enabled state and check mark of a command, from the current values; no side effect.
using EnableRule = CommandState (*)(const Project& project, const RunState& run);
using CommandHandler = void (*)(CZelApp& app);

struct CommandRow {
    int id = 0;
    const char* menuText = "";  // with its "&" mnemonic
    const char* prompt = "";    // status-bar text (before "\n" in the prompt string)
    const char* tooltip = "";   // after "\n"; empty when the prompt string has none
    EnableRule rule = nullptr;
    CommandHandler handler = nullptr;
};

const std::vector<CommandRow>& CommandTable();
// The row of `id`, or nullptr.
const CommandRow* FindCommand(int id);
// The rule of `id` evaluated now (disabled for an unknown id).
CommandState EvaluateCommand(int id, const Project& project, const RunState& run);
