#pragma once

// The two-electron problem: electron 1 and the localized electron 2 move in turn, each in the
// potential of both charge distributions averaged over blocks of Project.eeMultiple points.

#include "engine/engine_status.h"
#include "model/project.h"

struct RunState;

// Refuses a block size outside 1..N; otherwise ok.
EngineStatus CheckTwoElectronBlocks(const Project& project, const RunState& run);

// For step RunState.step: picks the moving electron (1 at even steps, 2 at odd ones, kept in
// run.solver.movingElectron), rebuilds RunState.effPotential from the block charges and
// recomputes the diagonal and the elimination factors of the step from it.
EngineStatus PrepareTwoElectronStep(Project& project, RunState& run);
