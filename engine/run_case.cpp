/*
 * Steps the wavepackets of one case through time until the case ends. BeginCaseSteps checks the
 * input, prepares the solver and resets the counters, and must succeed before StepCase is called.
 * StepCase then advances one packet by one step and reports through ended whether the case is
 * over. RunCase joins the two in a loop; a caller that needs control between steps can drive them
 * itself. With two electrons, a step moves only the one that solver.movingElectron names.
 */
#include "engine/run_case.h"

#include <chrono>
#include <cmath>

#include "engine/couplings.h"
#include "engine/crank_nicolson.h"
#include "engine/run_state.h"
#include "engine/two_electron.h"

bool SideChannelsZero(const std::vector<std::complex<double>>& psi, int n) {
    for (int i = 1; i <= n; ++i) {
        // Points count from 1 with three amplitudes each, so point 2 occupies elements 4, 5 and 6,
        // with channel 0 first. The test is for exact zero: the smallest side amplitude rules out
        // stepping channel 0 alone.
        const int k = 3 * (i - 1) + 1;
        if (psi[k + 1] != 0.0 || psi[k + 2] != 0.0) {
            return false;
        }
    }
    return true;
}

namespace {

// Sums the probability over the three channels of one point; k is the element of its channel 0,
// not the point's number.
double watchedProbability(const std::vector<std::complex<double>>& psi, int k) {
    return std::norm(psi[k]) + std::norm(psi[k + 1]) + std::norm(psi[k + 2]);
}

}  // namespace

// Only psi1 is watched, with two electrons as well. As n starts at 0, the step limit lets a case
// run kMaxCaseSteps + 1 steps at most.
bool CaseEndsAfterStep(const RunState& run, int watchLeft, int watchRight, int n) {
    return watchedProbability(run.psi1, watchLeft) > kWatchThreshold ||
           watchedProbability(run.psi1, watchRight) > kWatchThreshold || run.stopped != 0 ||
           n >= kMaxCaseSteps;
}

void RecordStepDuration(RunState& run, std::int64_t nanoseconds) {
    SolverStorage& solver = run.solver;
    solver.stepNanoseconds[solver.historyNext] = nanoseconds;
    solver.historyNext = (solver.historyNext + 1) % static_cast<int>(solver.stepNanoseconds.size());
    std::int64_t sum = 0;
    for (std::int64_t d : solver.stepNanoseconds) {
        sum += d;
    }
    // The sum is divided by the whole length of the ring, so slots still zero after
    // ClearStepDurations pull the mean down until the ring has filled. Fractions are cut: a mean
    // of 2900000 ns gives 2 ms.
    const auto count = static_cast<std::int64_t>(solver.stepNanoseconds.size());
    run.msPerStep = static_cast<int>(sum / count / 1000000);
}

void ClearStepDurations(RunState& run) {
    run.solver.stepNanoseconds.fill(0);
    run.solver.historyNext = 0;
}

EngineStatus CheckCaseInput(const Project& project, const RunState& run) {
    const int n = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const int t = run.transportCount;
    // Written as a negated comparison so that NaN is refused as well.
    if (!(project.dz > 0) || !(project.dt > 0)) {
        return EngineStatus::refused("The grid step and the time step must be positive.");
    }
    // Leaves at least one point outside the transport region on either side: with 100 points it
    // may span 2 to 99 at the widest, which makes the count 98.
    if (iS < 2 || iE < iS || iE > n - 1 || t != iE - iS + 1) {
        return EngineStatus::refused(
            "The grid needs at least one point in each boundary region and in the transport "
            "region.");
    }
    // The arrays are used from element 1, hence the extra element. This test must precede the mass
    // loop, which reads up to element t.
    if (run.potential.size() < static_cast<std::size_t>(n) + 1 ||
        run.effPotential.size() < static_cast<std::size_t>(n) + 1 ||
        run.transportMass.size() < static_cast<std::size_t>(t) + 1 ||
        run.transportStrength.size() < static_cast<std::size_t>(t) + 1) {
        return EngineStatus::refused("The potential has not been built for this grid.");
    }
    bool massesPositive = project.boundaryMass > 0;
    for (int j = 1; j <= t; ++j) {
        massesPositive = massesPositive && run.transportMass[j] > 0;
    }
    if (!massesPositive) {
        return EngineStatus::refused("Every effective mass must be positive.");
    }
    // Unlike the arrays above, the packets must match exactly: 100 points need 301 elements, and a
    // longer packet from another grid is refused.
    const auto amplitudes = 3 * static_cast<std::size_t>(n) + 1;
    if (run.psi1.size() != amplitudes ||
        (project.problem == ElectronProblem::twoElectron && run.psi2.size() != amplitudes)) {
        return EngineStatus::refused("The wavepackets have not been built for this grid.");
    }
    if (project.problem == ElectronProblem::twoElectron) {
        return CheckTwoElectronBlocks(project, run);
    }
    return EngineStatus::success();
}

EngineStatus BeginCaseSteps(Project& project, RunState& run, CaseSteps& steps) {
    if (EngineStatus status = CheckCaseInput(project, run); !status) {
        return status;
    }
    const bool twoElectrons = project.problem == ElectronProblem::twoElectron;
    SolverStorage& solver = run.solver;
    solver.sideChannelsZero[0] = SideChannelsZero(run.psi1, run.gridPoints);
    solver.sideChannelsZero[1] = twoElectrons && SideChannelsZero(run.psi2, run.gridPoints);
    AllocateSolverStorage(run, twoElectrons ? run.gridPoints / project.eeMultiple : 0, false);
    // Where no coupling acts at any step, a case whose packets lie in channel 0 alone steps channel
    // 0 alone throughout and needs none of the coupled step's storage.
    const bool coupledSteps = !CouplingsVanishAtEveryStep(project, run) ||
                              !solver.sideChannelsZero[0] ||
                              (twoElectrons && !solver.sideChannelsZero[1]);
    SizeCoupledStorage(run, coupledSteps);
    SetUpCrankNicolson(project, run, twoElectrons ? run.effPotential : run.potential);
    solver.movingElectron = 1;
    // Cleared here, or a stop left from an earlier case would end this one after its first step.
    run.stopped = 0;
    ClearStepDurations(run);
    steps.next = 0;
    steps.reference = std::chrono::steady_clock::now();
    return EngineStatus::success();
}

EngineStatus StepCase(Project& project, RunState& run, CaseSteps& steps, const StepHook& afterStep,
                      bool& ended) {
    using Clock = std::chrono::steady_clock;
    const bool twoElectrons = project.problem == ElectronProblem::twoElectron;
    SolverStorage& solver = run.solver;
    const int n = steps.next;
    run.step = n;
    const Clock::time_point now = Clock::now();
    // Step n records the time since step n - 1 began, including that step's hook and whatever the
    // caller did in between. The first step has no predecessor and records 0.
    RecordStepDuration(
        run,
        n == 0
            ? 0
            : std::chrono::duration_cast<std::chrono::nanoseconds>(now - steps.reference).count());
    steps.reference = now;

    // Must run before couplings.active is read below, since that flag chooses the kind of step.
    SetCouplings(project, run);
    if (twoElectrons) {
        if (EngineStatus status = PrepareTwoElectronStep(project, run); !status) {
            return status;
        }
    }
    const int electron = twoElectrons ? solver.movingElectron : 1;
    std::vector<std::complex<double>>& psi = electron == 1 ? run.psi1 : run.psi2;
    const bool coupled = solver.couplings.active;
    CrankNicolsonStep(run, psi, !coupled && solver.sideChannelsZero[electron - 1]);
    // Once a coupling has acted, the side channels may hold amplitude, so this packet takes the
    // full step for the rest of the case, even at steps without coupling.
    if (coupled) {
        solver.sideChannelsZero[electron - 1] = false;
    }
    run.viewedPsi = twoElectrons && project.viewElectron == 2 ? 2 : 1;

    // The hook runs before the end test, so a hook that sets run.stopped ends the case with this
    // step.
    if (afterStep) {
        afterStep();
    }
    ended = CaseEndsAfterStep(run, solver.watchLeft, solver.watchRight, n);
    steps.next = n + 1;
    return EngineStatus::success();
}

EngineStatus RunCase(Project& project, RunState& run, const StepHook& afterStep) {
    CaseSteps steps;
    if (EngineStatus status = BeginCaseSteps(project, run, steps); !status) {
        return status;
    }
    // ended starts false, so a case that passes the checks attempts at least one step, even if its
    // packet already exceeds the threshold at a watched point.
    for (bool ended = false; !ended;) {
        if (EngineStatus status = StepCase(project, run, steps, afterStep, ended); !status) {
            return status;
        }
    }
    return EngineStatus::success();
}
