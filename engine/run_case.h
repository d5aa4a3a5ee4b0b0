#pragma once

// Propagation of one case: Crank–Nicolson steps from the packets already built until the packet
// reaches a watch point near either wall, a stop is requested, or 1,000,000,000 steps have run.

#include <functional>

#include "engine/engine_status.h"
#include "model/project.h"

struct RunState;

// Called once after every step, with the new state in RunState (the graph feed).
using StepHook = std::function<void()>;

// Refuses a grid, time step, mass table or wavefunction the step cannot use, and a two-electron
// block size outside 1..N, before anything is changed.
EngineStatus CheckCaseInput(const Project& project, const RunState& run);

// Runs the case. Updates RunState.step (left at the last step), RunState.msPerStep and sets
// RunState.stopped to 0 at the start; returns refused without stepping on unusable input.
EngineStatus RunCase(Project& project, RunState& run, const StepHook& afterStep = {});
