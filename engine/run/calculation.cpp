/*
 * Runs the cases of a calculation on a worker thread and steers that thread from the command side.
 * A case propagates packets that are already in the run state: OnRun has FinishCase build the
 * first ones before the thread starts, and the end of each case prepares those of the next. Both
 * sides share the EngineContext; the flags quitRequested and stopped ask the worker to end, while
 * the gate parks and releases it. Ending follows a fixed order: set the flags, release a paused
 * worker, join the threads, and then free what they used.
 */
#include "engine/run/calculation.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <numeric>

#include "engine/case_table.h"
#include "engine/grid.h"
#include "engine/packet_band.h"
#include "engine/packets.h"
#include "engine/run_case.h"
#include "engine/solver_storage.h"
#include "graphs/series_folder.h"

namespace {

template <typename T>
void Release(std::vector<T>& v) {
    // Swapping with an empty temporary gives the memory back, whereas clear() may keep the
    // capacity.
    std::vector<T>().swap(v);
}

// Frees what a calculation built: solver storage and wavefunctions.
void FreeCalculationStorage(RunState& run) {
    FreeSolverStorage(run);
    ReleaseWavefunctions(run);
}

// The series files of the run overwrite no file that another series left in their folder.
EngineStatus CheckSeriesFolder(const EngineContext& c) {
    // The product of the sweep counts, with counts below 1 taken as 1. The division tests for
    // overflow before multiplying, so a huge sweep stays at LLONG_MAX instead of wrapping.
    long long cases = 1;
    for (const int count : SweepCounts(c.project, c.run)) {
        const long long n = std::max(count, 1);
        cases = cases > LLONG_MAX / n ? LLONG_MAX : cases * n;
    }
    const auto refusal = ForeignSeriesFilesRefusal(c.documents, c.feed.seriesFolder, 1, cases);
    return refusal ? EngineStatus::refused(*refusal) : EngineStatus::success();
}

}  // namespace

void ReleaseWavefunctions(RunState& run) {
    Release(run.psi1);
    Release(run.psi2);
}

// The grid must come first, because BuildPotential refuses arrays whose sizes do not match it.
// Step 0 makes a following FinishCase build packets.
EngineStatus BuildFirstPotential(EngineContext& c) {
    c.run.step = 0;
    if (EngineStatus s = BuildGrid(c.project, c.run); !s) {
        return s;
    }
    c.run.volt = c.project.voltStart;
    c.run.potentialIndex = 0;
    c.run.strengthIndex = 0;
    return BuildPotential(c.project, c.run);
}

void OpenGraphsListener::documentCreated(CZelDoc&) {
    ++context_.run.openGraphs;
}

// Nothing is counted here; the window still exists until documentClosed.
void OpenGraphsListener::documentClosing(CZelDoc&) {}

void OpenGraphsListener::documentClosed() {
    // The count is held at 0 if a close arrives that no creation matched.
    if (--context_.run.openGraphs <= 0) {
        context_.run.openGraphs = 0;
        EndCalculation(context_);  // the calculation cannot outlive the last graph window
    }
}

EngineContext::EngineContext(Project& p, RunState& r, DocumentList& d, GraphDialogs& g,
                             std::string seriesFolder)
    : project(p),
      run(r),
      documents(d),
      dialogs(g),
      feed{d, std::move(seriesFolder), {}, false, {}, {}},
      hold(r.gate),
      listener(*this) {
    // Registered once the members are constructed, since the listener reaches back into this
    // context when it is called.
    AddDocumentListener(documents, listener);
}

// The document list belongs to someone else and must not go on calling a listener that is about to
// be destroyed.
EngineContext::~EngineContext() {
    RemoveDocumentListener(documents, listener);
}

// The run information is made at the time of the call, from the state as it then is. The lambda
// keeps a reference, so the context must outlive the returned object.
GraphCommandContext GraphCommands(EngineContext& c) {
    return GraphCommandContext{c.documents, c.hold, c.dialogs, c.project,
                               [&c] { return MakeGraphRunInfo(c.project, c.run); }};
}

CommandState OnUpdateRun(const Project& project, const RunState& run) {
    return {run.openGraphs != 0 && project.hasStructure(), run.phase == RunPhase::running};
}

// A worker error is returned without waiting for the helpers. Otherwise they are joined first,
// because their error may be read only after that.
std::string CalculationError(EngineContext& c) {
    if (!c.workerError.empty() || !c.helpers) {
        return c.workerError;
    }
    c.helpers->join();
    return c.helpers->error();
}

CommandState OnUpdateQuit(const RunState& run) {
    return {run.stopped == 0, false};
}

void OnQuit(EngineContext& context) {
    EndCalculation(context);
}

EngineStatus OnRun(EngineContext& c) {
    RunState& run = c.run;
    // The press count separates starting from pausing and resuming; it goes back to 0 on a refusal
    // or when the calculation ends.
    const int presses = ++run.runPresses;
    if (presses == 1) {
        EngineStatus status = BuildFirstPotential(c);
        if (status) {
            // Dropping the old wavefunctions makes FinishCase allocate them anew, filled with
            // zeros, so nothing of an earlier calculation remains.
            ReleaseWavefunctions(run);
            status = FinishCase(c, run.energy);
        }
        if (status) {
            status = CheckCaseInput(c.project, run);
        }
        if (status) {
            status = CheckPacketEnergies(c.project, run);
        }
        if (status) {
            status = CheckSeriesFolder(c);
        }
        // Nothing has been started yet, so the next press counts as a first press again and
        // repeats the checks.
        if (!status) {
            run.runPresses = 0;
            return status;
        }
        run.quitRequested = 0;
        c.workerError.clear();
        c.feed.seriesWriteFailed = false;
        run.phase = RunPhase::running;
        // The gate counts the worker before its thread exists, so there is no moment when the
        // thread runs uncounted. CalculationThread ends with the matching workerEnded.
        run.gate.workerStarted();
        run.thread = std::thread([&c] { CalculationThread(c); });
    } else if (run.phase == RunPhase::running) {
        run.phase = RunPhase::paused;
        run.gate.hold();  // pause: the workers park after their current step and feed
    } else {
        run.phase = RunPhase::running;
        run.gate.release();
    }
    return EngineStatus::success();
}

// The graphs are fed before the checkpoint, so a paused worker has already shown its latest step.
// A quit request is turned into the stopped flag here.
StepHook CalculationStepHook(EngineContext& c) {
    return [&c] {
        FeedGraphs(c.project, c.run, c.feed);
        if (c.run.quitRequested != 0) {
            c.run.stopped = 1;
        }
        c.run.gate.checkpoint();
    };
}

CaseStartCheck caseStartCheckForTests;

EngineStatus BeginOneCase(EngineContext& c, const std::vector<CaseValues>& cases, std::size_t k) {
    if (caseStartCheckForTests) {
        if (EngineStatus s = caseStartCheckForTests(cases[k], false); !s) {
            return s;
        }
    }
    // The values must be in the run state first: both the case index and the potential are
    // computed from it.
    ApplyCaseValues(cases[k], c.run);
    c.run.caseIndex = ComputeCaseIndex(c.project, c.run);
    return BuildPotential(c.project, c.run);
}

namespace {

// The end of the case just propagated, before case `next` (none after the last).
EngineStatus EndCaseBefore(EngineContext& c, const CaseValues* next,
                           const std::function<void()>& beforeFinish) {
    RunState& run = c.run;
    if (run.quitRequested != 0) {
        run.stopped = 1;
    }
    if (beforeFinish) {
        beforeFinish();
    }
    // The last case is the last the loops visit: its series stay for viewing and saving.
    const bool more = next != nullptr;
    run.moreCases = more ? 1 : 0;
    // FinishCase builds packets only at step 0. Leaving a nonzero step alone after the last case
    // keeps its final wavefunctions for viewing.
    if (more) {
        run.step = 0;
    }
    return FinishCase(c, more ? next->energy : run.energy);
}

}  // namespace

// Takes the next entry of the list as the next case, whereas CalculationThread passes the one its
// scheduler hands out.
EngineStatus EndOneCase(EngineContext& c, const std::vector<CaseValues>& cases, std::size_t k,
                        const std::function<void()>& beforeFinish) {
    return EndCaseBefore(c, k + 1 < cases.size() ? &cases[k + 1] : nullptr, beforeFinish);
}

EngineStatus RunOneCase(EngineContext& c, const std::vector<CaseValues>& cases, std::size_t k,
                        const StepHook& afterStep, const std::function<void()>& beforeFinish) {
    EngineStatus status = BeginOneCase(c, cases, k);
    if (status) {
        status = RunCase(c.project, c.run, afterStep);
    }
    // A refusal skips the end of the case, so beforeFinish is not called and no packets are built
    // for the next one.
    if (!status) {
        return status;
    }
    return EndOneCase(c, cases, k, beforeFinish);
}

EngineStatus StartCaseAfresh(EngineContext& c, const CaseValues& values) {
    if (caseStartCheckForTests) {
        if (EngineStatus s = caseStartCheckForTests(values, true); !s) {
            return s;
        }
    }
    RunState& run = c.run;
    ApplyCaseValues(values, run);
    run.step = 0;
    run.caseIndex = 0;
    run.moreCases = 1;
    // With stopped set, FinishCase takes the packet energy from run.energy; the step of 0 above is
    // what makes it build packets at all.
    run.stopped = 1;
    if (EngineStatus s = BuildPotential(c.project, run); !s) {
        return s;
    }
    return FinishCase(c, values.energy);
}

void CalculationThread(EngineContext& c) {
    Project& project = c.project;
    RunState& run = c.run;
    FillCaseWeights(project, run);
    SweepCases& sweep = c.sweep;
    sweep.cases = EnumerateCases(project, run);
    const std::vector<CaseValues>& cases = sweep.cases;
    // There is no early return: an empty list starts no helpers but still goes on to workerEnded,
    // without which the gate would keep counting this worker.
    if (cases.empty()) {
        c.workerError = "The sweeps make more than " + std::to_string(kMaxCases) +
                        " cases; please use fewer values.";
    }
    sweep.positions.resize(cases.size());
    std::iota(sweep.positions.begin(), sweep.positions.end(), std::size_t{0});
    sweep.scheduler = std::make_unique<CaseScheduler>(cases, sweep.positions, 1);
    // This worker shows the cases in order and ends with the last, whoever runs the others.
    sweep.scheduler->keepLastForInOrder();
    // Helpers start after the scheduler is ready, because they take their cases from it while this
    // thread runs.
    if (c.startHelpers && !cases.empty() && run.quitRequested == 0) {
        c.helpers = c.startHelpers(c);
    }
    const StepHook afterStep = CalculationStepHook(c);
    using Clock = std::chrono::steady_clock;
    Clock::time_point previous = Clock::now();
    for (std::optional<std::size_t> k = sweep.scheduler->takeInOrder(); k;) {
        if (run.quitRequested != 0) {
            run.stopped = 1;
            break;
        }
        EngineStatus status = BeginOneCase(c, cases, *k);
        if (status) {
            status = RunCase(c.project, c.run, afterStep);
        }
        // The next case is taken before the current one is ended, because ending it builds packets
        // at the next case's energy. With helpers at work, the next case cannot be assumed to be
        // *k + 1 or to exist. A refused case takes none.
        const std::optional<std::size_t> next =
            status ? sweep.scheduler->takeInOrder() : std::nullopt;
        if (status) {
            status = EndCaseBefore(c, next ? &cases[*next] : nullptr, {});
        }
        if (!status) {
            c.workerError = status.message;
            break;
        }
        sweep.scheduler->caseFinished();
        const Clock::time_point now = Clock::now();
        // Measured from the end of one case to the end of the next, so graph work and time spent
        // paused are included.
        run.caseMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - previous).count();
        previous = now;
        if (run.stopped != 0) {
            break;
        }
        k = next;
    }
    run.gate.workerEnded();
}

EngineStatus FinishCase(EngineContext& c, double nextEnergy) {
    RunState& run = c.run;
    // Three values per grid point plus one: 100 points give 301. The arrays are refilled only when
    // their size differs, so wavefunctions otherwise survive between cases.
    const std::size_t amplitudes = 3 * static_cast<std::size_t>(run.gridPoints) + 1;
    if (run.psi1.size() != amplitudes) {
        run.psi1.assign(amplitudes, {});
    }
    if (c.project.problem == ElectronProblem::twoElectron && run.psi2.size() != amplitudes) {
        run.psi2.assign(amplitudes, {});
    }
    // Without an open graph the arrays are sized but no packets are built.
    if (c.documents.documents.empty()) {
        return EngineStatus::success();
    }
    if (run.step == 0) {
        // After a stop there is no next case to prepare, so the packets go back to the current
        // energy.
        const double energy = run.stopped != 0 ? run.energy : nextEnergy;
        if (EngineStatus s = BuildPackets(c.project, run, energy); !s) {
            return s;
        }
    }
    // The graphs come after the packets so that they are refreshed from the new wavefunctions.
    for (const auto& doc : c.documents.documents) {
        RefreshGraphsAfterCase(c.project, run, *doc, c.feed);
    }
    return EngineStatus::success();
}

namespace {

// Steps 1 to 3 of Quit and exit: ask the workers to end, let paused ones go, and join them.
void StopWorkers(EngineContext& c) {
    RunState& run = c.run;
    // Both flags are set before the gate opens; a worker released earlier could run on without
    // seeing the request.
    run.stopped = 1;
    run.quitRequested = 1;
    // A thread that was never started, or has been joined already, is not joinable and is passed
    // over.
    if (run.thread.joinable()) {
        if (run.phase == RunPhase::paused) {
            run.phase = RunPhase::running;
            run.gate.release();  // paused workers must reach their end test
        }
        run.thread.join();
    }
    if (c.helpers) {
        c.helpers->join();
    }
}

// What Quit and exit free besides the worker's storage: the helpers and the case list.
void ForgetSweep(EngineContext& c) {
    // Call this after StopWorkers. The helpers go before the case list they draw from, and -1
    // tells the report that there is no sweep estimate.
    c.helpers.reset();
    c.sweep = SweepCases{};
    c.run.sweepMsLeft = -1;
    c.run.phase = RunPhase::idle;
}

}  // namespace

// Sends no stop request and does not release a pause, so a worker that is paused would keep this
// call waiting.
void WaitForWorker(EngineContext& c) {
    if (c.run.thread.joinable()) {
        c.run.thread.join();
    }
    if (c.helpers) {
        c.helpers->join();
    }
}

// Must not run on the worker thread, which would then be joining itself.
void EndCalculation(EngineContext& c) {
    RunState& run = c.run;
    StopWorkers(c);
    ForgetSweep(c);
    run.thread = std::thread();
    run.runPresses = 0;
    FreeCalculationStorage(run);
    run.energy = c.project.e1EStart;
    run.moreCases = 1;
    // Cleared after the join, so no worker can miss the request; the stopped flag stays set.
    run.quitRequested = 0;
}

void ExitCalculation(EngineContext& c) {
    RunState& run = c.run;
    StopWorkers(c);
    ForgetSweep(c);
    run.runPresses = 0;
    FreeCalculationStorage(run);
    // Unlike Quit, exit also drops the grid arrays and the region tables, so another run would
    // need both built again.
    Release(run.potential);
    Release(run.effPotential);
    Release(run.transportMass);
    Release(run.transportStrength);
    Release(run.potentialCounts);
    Release(run.strengthCounts);
    Release(c.project.regions);
    Release(c.project.strengths);
}
