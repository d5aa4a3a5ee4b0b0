#pragma once

// The enable rules of the command table, each from the current project and run state alone.

#include "engine/run/calculation.h"
#include "engine/run_state.h"
#include "model/project.h"

CommandState AlwaysEnabled(const Project& project, const RunState& run);
// No calculation in progress (RunState.stopped is 1).
CommandState WhenStopped(const Project& project, const RunState& run);
// Both structure tables present.
CommandState WhenStructure(const Project& project, const RunState& run);
CommandState WhenStoppedWithStructure(const Project& project, const RunState& run);
// A structure kind is set (the graph commands need no arrays).
CommandState WhenStructureKindSet(const Project& project, const RunState& run);
// The structure builders: stopped, and neither table present (Clear Structure first).
CommandState WhenStoppedWithoutTables(const Project& project, const RunState& run);
// Modify Quantum Structure: stopped, a structure, and more than two regions.
CommandState WhenModifiable(const Project& project, const RunState& run);
// Phonons and photons need only the region table.
CommandState WhenStoppedWithRegions(const Project& project, const RunState& run);
CommandState RunRule(const Project& project, const RunState& run);
CommandState QuitRule(const Project& project, const RunState& run);
// "Use All Cores": changed only while no calculation exists; checked while on.
CommandState UseAllCoresRule(const Project& project, const RunState& run);
// Always enabled; checked while the graphs show electron 1 or 2.
CommandState ViewElectron1Rule(const Project& project, const RunState& run);
CommandState ViewElectron2Rule(const Project& project, const RunState& run);
