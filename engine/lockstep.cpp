/*
 * Advances a group of cases that share one grid profile, doing the common work once and sweeping
 * up to four lanes together. BeginLockstepGroup must run first, since it builds the factors that
 * later steps read. BeginLane then admits a case against that profile and sizes its work vector,
 * and StepLockstep moves the running lanes one step, sorted by whether channel 0 alone needs
 * sweeping. The shared state holds factors and couplings but no wavefunction; the amplitudes stay
 * in each lane's own run.
 */
#include "engine/lockstep.h"

#include <chrono>

#include "engine/couplings.h"
#include "engine/crank_nicolson.h"
#include "engine/lane_channel_zero.h"
#include "engine/lane_charge.h"
#include "engine/lane_step.h"
#include "engine/solver_storage.h"

bool LockstepPossible(const Project& project) {
    return project.problem != ElectronProblem::twoElectron;
}

namespace {

// The arrays and values of a case that the factors and the couplings read.
bool SameProfile(const RunState& a, const RunState& b) {
    // The comparison is exact, with no tolerance, because the group's factors replace the lane's
    // own: a slightly different potential would give other results than stepping the case alone.
    return a.gridPoints == b.gridPoints && a.transportFirst == b.transportFirst &&
           a.transportLast == b.transportLast && a.transportCount == b.transportCount &&
           a.potential == b.potential && a.transportMass == b.transportMass &&
           a.transportStrength == b.transportStrength && a.ep == b.ep &&
           a.pulseCenter == b.pulseCenter;
}

// Copies more than SameProfile compares: effPotential, energy, volt and the two indices come from
// the group's first case and may differ in lanes that join later.
void CopyProfile(const RunState& from, RunState& to) {
    to.gridPoints = from.gridPoints;
    to.transportFirst = from.transportFirst;
    to.transportLast = from.transportLast;
    to.transportCount = from.transportCount;
    to.potential = from.potential;
    to.effPotential = from.effPotential;
    to.transportMass = from.transportMass;
    to.transportStrength = from.transportStrength;
    to.energy = from.energy;
    to.volt = from.volt;
    to.ep = from.ep;
    to.pulseCenter = from.pulseCenter;
    to.potentialIndex = from.potentialIndex;
    to.strengthIndex = from.strengthIndex;
}

}  // namespace

EngineStatus BeginLockstepGroup(Project& project, const RunState& first, LockstepGroup& group) {
    RunState& shared = group.shared;
    CopyProfile(first, shared);
    shared.psi1 = first.psi1;  // only for the input check: the group steps no wavefunction
    EngineStatus status = CheckCaseInput(project, shared);
    // Swapping with an empty temporary releases the borrowed amplitudes, which clear() need not
    // do. It comes before the status test so that a refused group does not keep them either.
    std::vector<std::complex<double>>().swap(shared.psi1);
    if (!status) {
        return status;
    }
    AllocateSolverStorage(shared);
    // On 100 points this is 2 × 4 × 101 + 8 = 816 doubles. With less, StepLanes would sweep one
    // lane at a time.
    group.sweepScratch.assign(LaneScratchSize(shared.gridPoints), 0.0);
    SetUpCrankNicolson(project, shared, shared.potential);
    // Settled once for the group: it decides whether lanes may join late, how large their work
    // vectors are and whether StepLockstep refreshes the couplings.
    group.timeIndependent = CouplingsVanishAtEveryStep(project, shared);
    group.step = 0;
    group.lastStepNs = 0;
    return EngineStatus::success();
}

bool LaneCanJoin(const LockstepGroup& group, const RunState& lane, bool groupHasRunningLanes) {
    // A new lane starts at step 0, while a time-dependent group computes the couplings of
    // group.step, so a late lane would be swept with those of another step.
    return SameProfile(group.shared, lane) && (!groupHasRunningLanes || group.timeIndependent);
}

EngineStatus BeginLane(const Project& project, const LockstepGroup& group, LockstepLane& lane) {
    RunState& run = *lane.run;
    if (EngineStatus status = CheckCaseInput(project, run); !status) {
        return status;
    }
    if (!LockstepPossible(project) || !SameProfile(group.shared, run)) {
        return EngineStatus::refused("This case does not share the potential of its group.");
    }
    // Zero side channels alone do not justify the short work vector: a coupled step would send the
    // lane to the three-channel sweep, which needs all 3N + 1 entries.
    lane.sideChannelsZero = SideChannelsZero(run.psi1, run.gridPoints);
    // A lane that only ever steps channel 0 needs no work vector of all three channels.
    lane.work.assign(group.timeIndependent && lane.sideChannelsZero
                         ? ChannelZeroWorkSize(run.gridPoints)
                         : 3 * static_cast<std::size_t>(run.gridPoints) + 1,
                     {});
    lane.step = 0;
    lane.running = true;
    run.stopped = 0;
    ClearStepDurations(run);
    return EngineStatus::success();
}

void StepLockstep(Project& project, LockstepGroup& group, std::vector<LockstepLane*>& lanes) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    RunState& shared = group.shared;
    // Without time dependence every step's couplings are 0: the tables the group began with
    // serve all its steps.
    if (!group.timeIndependent) {
        shared.step = group.step;
        SetCouplings(project, shared);
    }
    // A time-dependent group can take the cheaper sweep too, at a step whose couplings are
    // inactive, for lanes whose side channels are still 0.
    const bool coupled = shared.solver.couplings.active;

    LaneAmplitudes channelZero[kMaxSweepLanes];
    LaneAmplitudes allChannels[kMaxSweepLanes];
    bool prepared = false;
    std::size_t first = 0;
    while (first < lanes.size()) {
        std::size_t zeroCount = 0;
        std::size_t allCount = 0;
        std::size_t k = first;
        // Collects lanes until either batch is full, so one pass takes at most seven running
        // lanes. Each pass moves k past at least one lane, running or not, so the outer loop ends.
        for (; k < lanes.size() && zeroCount < kMaxSweepLanes && allCount < kMaxSweepLanes; ++k) {
            LockstepLane& lane = *lanes[k];
            if (!lane.running) {
                continue;
            }
            RunState& run = *lane.run;
            run.step = lane.step;
            // At step 0 the lane has no earlier step of its own, and lastStepNs may time one taken
            // before it joined.
            RecordStepDuration(run, lane.step == 0 ? 0 : group.lastStepNs);
            const LaneAmplitudes amplitudes{run.psi1.data(), lane.work.data()};
            if (!coupled && lane.sideChannelsZero) {
                channelZero[zeroCount++] = amplitudes;
            } else {
                allChannels[allCount++] = amplitudes;
            }
            // Coupling can fill channels 1 and 2, so from here on the lane must not return to the
            // channel 0 sweep, which would leave them behind.
            if (coupled) {
                lane.sideChannelsZero = false;
            }
        }
        if (zeroCount > 0) {
            StepLanes(shared, {channelZero, zeroCount}, true, group.sweepScratch);
        }
        if (allCount > 0) {
            if (!prepared) {
                PrepareCoupledStep(shared);  // once per step: it depends on the couplings only
                prepared = true;
            }
            StepLanes(shared, {allChannels, allCount}, false, group.sweepScratch);
        }
        first = k;
    }

    // The charges the feeds will ask for, summed for all lanes side by side.
    if (!group.chargeRanges.empty()) {
        group.chargeRuns.clear();
        // One flag serves all lanes of the call, so a single running lane with side amplitudes
        // clears it for the others as well.
        bool sideChannelsZero = !coupled;
        for (const LockstepLane* lane : lanes) {
            if (lane->running) {
                group.chargeRuns.push_back(lane->run);
                sideChannelsZero = sideChannelsZero && lane->sideChannelsZero;
            }
        }
        group.charges.resize(group.chargeRuns.size());
        for (const PointRange& range : group.chargeRanges) {
            ChargesInRange(group.chargeRuns, range.first, range.last, sideChannelsZero,
                           group.charges);
            // chargeRuns was filled in lane order without the stopped lanes, and this loop skips
            // the same ones, so k pairs each charge with its lane.
            std::size_t k = 0;
            for (LockstepLane* lane : lanes) {
                if (lane->running) {
                    lane->run->stepCharges.push_back({range.first, range.last, group.charges[k++]});
                }
            }
        }
    }

    const int watchLeft = shared.solver.watchLeft;
    const int watchRight = shared.solver.watchRight;
    for (LockstepLane* lane : lanes) {
        if (!lane->running) {
            continue;
        }
        RunState& run = *lane->run;
        run.viewedPsi = 1;
        // The hook comes before the end test, so the last step of a case is reported too.
        if (lane->afterStep) {
            lane->afterStep();
        }
        // These sums belong to the amplitudes just swept; if kept, ChargeInRange would return them
        // for the next step's wavefunction.
        run.stepCharges.clear();
        if (CaseEndsAfterStep(run, watchLeft, watchRight, lane->step)) {
            lane->running = false;
        } else {
            ++lane->step;
        }
    }
    ++group.step;
    // Covers the shared work, all sweeps and all hooks, so each lane later records the time of the
    // whole group step, not a share of it.
    group.lastStepNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}
