#pragma once

// Propagation of one case: Crank–Nicolson steps from the packets already built until the packet
// reaches a watch point near either wall, a stop is requested, or 1,000,000,000 steps have run.

#include <chrono>
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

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

// The same case a step at a time, for a caller that must return between steps (the browser's
// worker, which answers Pause and Quit between calls): BeginCaseSteps checks and prepares as
// RunCase does, each StepCase runs the next step, its hook and the end test, and sets `ended`
// after the last. RunCase is BeginCaseSteps and StepCase until the case ends.
struct CaseSteps {
    int next = 0;                                     // the step StepCase runs next
    std::chrono::steady_clock::time_point reference;  // when the previous step began
};
EngineStatus BeginCaseSteps(Project& project, RunState& run, CaseSteps& steps);
EngineStatus StepCase(Project& project, RunState& run, CaseSteps& steps, const StepHook& afterStep,
                      bool& ended);

// The end test of a case after step n: either watch point (three amplitudes of psi1 from
// watchLeft, watchRight) holds more than 1e-6, a stop was asked for, or the step limit is
// reached.
inline constexpr int kMaxCaseSteps = 1000000000;
inline constexpr double kWatchThreshold = 1e-6;
bool CaseEndsAfterStep(const RunState& run, int watchLeft, int watchRight, int n);

// Channels 1 and 2 of every point of `psi` ([3N+1]) are exactly 0.
bool SideChannelsZero(const std::vector<std::complex<double>>& psi, int n);

// Pushes one step's duration into the 11-step history; RunState.msPerStep becomes their mean.
void RecordStepDuration(RunState& run, std::int64_t nanoseconds);
void ClearStepDurations(RunState& run);
