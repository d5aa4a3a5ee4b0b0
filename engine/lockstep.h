#pragma once

// Cases in lockstep: the cases of a sweep that differ only in their initial packet (the electron
// energy) share the grid, the potential, the elimination factors of the case and the couplings
// of every step. A group propagates several of them on one thread: the shared work of a step is
// done once and their sweeps run side by side (StepLanes). Each case keeps its own run state,
// step counter, graph feed and end test, and receives exactly the steps RunCase would give it
// alone, so its files are the same byte for byte.

#include <complex>
#include <cstdint>
#include <vector>

#include "engine/engine_status.h"
#include "engine/observables.h"
#include "engine/run_case.h"
#include "engine/run_state.h"
#include "model/project.h"

// Whether the cases of `project` can run in lockstep: one electron (with two electrons the
// potential, and so the factors, follow the packets at every step).
bool LockstepPossible(const Project& project);

// The shared part of a group: the grid profile, the factors of the case and the couplings of the
// current step, in a run state of its own.
struct LockstepGroup {
    RunState shared;
    // The couplings are 0 at every step (no scattering source, or phonons with every strength
    // 0): the step then does not depend on the time, and a case may join at any step boundary.
    // Otherwise every case of the group is at the same step, and cases join only together, at
    // the start.
    bool timeIndependent = false;
    int step = 0;  // the step the group's cases are at, when not timeIndependent
    std::int64_t lastStepNs = 0;
    std::vector<double> sweepScratch;  // StepLanes' scratch, LaneScratchSize of the grid
    // The ranges of points the cases' graph feeds take the charge of (their charge graphs):
    // StepLockstep sums them for all lanes at once before the feeds. May be left empty.
    std::vector<PointRange> chargeRanges;
    std::vector<const RunState*> chargeRuns;  // work space of those sums
    std::vector<double> charges;
};

// One case of a group: its own run state (values, potential and packets of the case), what runs
// after each of its steps, and its place in the propagation.
struct LockstepLane {
    RunState* run = nullptr;
    StepHook afterStep;
    bool running = false;
    int step = 0;                            // n, as RunCase counts it
    bool sideChannelsZero = false;           // channels 1 and 2 are 0 and untouched
    std::vector<std::complex<double>> work;  // the lane's work vector [3N+1]
};

// Takes the grid profile of `first` (a run state whose case's potential is built) and computes
// the factors of the group, which starts at step 0. Called whenever a group starts with no case
// running. Refused on input RunCase would refuse.
EngineStatus BeginLockstepGroup(Project& project, const RunState& first, LockstepGroup& group);

// Whether `lane` can join `group` now: it shares the group's profile, and the group either has
// no running case or does not depend on the time.
bool LaneCanJoin(const LockstepGroup& group, const RunState& lane, bool groupHasRunningLanes);

// Starts the propagation of the case in lane.run (its potential and packets built) as RunCase
// starts it: RunState.stopped 0, step 0, the step history cleared. Refused as RunCase refuses,
// and when the case does not share the group's potential and strengths.
EngineStatus BeginLane(const Project& project, const LockstepGroup& group, LockstepLane& lane);

// One step of every running lane: the couplings of the step, the sweeps, and for each lane in
// turn its afterStep and its end test. A lane whose case ends stops running; the others advance
// to their next step. Unless the group is time-independent, every running lane is at the
// group's step (they began together).
void StepLockstep(Project& project, LockstepGroup& group, std::vector<LockstepLane*>& lanes);
