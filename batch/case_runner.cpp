#include "batch/case_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>

#include "batch/end_graphs.h"
#include "batch/worker_memory.h"
#include "batch/worker_placement.h"
#include "engine/lockstep.h"
#include "engine/observables.h"
#include "graphs/graph_kind_table.h"
#include "graphs/series_file.h"

Status PlanCases(Session& s, int firstCase, int lastCase, CasePlan& plan) {
    FillCaseWeights(s.project, s.run);
    plan.cases = EnumerateCases(s.project, s.run);
    if (plan.cases.empty()) {
        return Status::refused("the sweeps make more than " + std::to_string(kMaxCases) + " cases");
    }
    plan.numbers.clear();
    plan.selected.clear();
    for (std::size_t k = 0; k < plan.cases.size(); ++k) {
        ApplyCaseValues(plan.cases[k], s.run);
        const int number = ComputeCaseIndex(s.project, s.run);
        plan.numbers.push_back(number);
        if (firstCase == 0 || (number >= firstCase && number <= lastCase)) {
            plan.selected.push_back(k);
        }
    }
    if (plan.selected.empty()) {
        return Status::refused("--cases " + std::to_string(firstCase) + "-" +
                               std::to_string(lastCase) + ": the project's cases are numbered " +
                               std::to_string(plan.numbers.front()) + " to " +
                               std::to_string(plan.numbers.back()));
    }
    return Status::success();
}

std::size_t HighestSelectedCase(const CasePlan& plan) {
    std::size_t highest = 0;
    for (std::size_t i = 1; i < plan.selected.size(); ++i) {
        if (plan.numbers[plan.selected[i]] > plan.numbers[plan.selected[highest]]) {
            highest = i;
        }
    }
    return highest;
}

namespace {

struct SharedRun {
    SharedRun(const CasePlan& p, Progress& g, const StopCheck& s, CaseResults& r, CaseScheduler& q,
              SweepEnd e, WorkerGate* w)
        : plan(p),
          progress(g),
          stop(s),
          results(r),
          queue(q),
          end(e),
          gate(w),
          endCase(HighestSelectedCase(p)) {}
    const CasePlan& plan;
    Progress& progress;
    const StopCheck& stop;
    CaseResults& results;
    CaseScheduler& queue;
    const SweepEnd end;         // the end of the sweep the workers take their cases from
    WorkerGate* const gate;     // where the workers park between steps, when given
    const std::size_t endCase;  // position in plan.selected of the highest case
    std::atomic<bool> failed{false};
    std::atomic<bool> stopped{false};
    // With more than one worker: the processors the workers are first held on, one each.
    std::vector<int> processors;
    std::atomic<std::size_t> placed{0};
    std::mutex errorMutex;
    std::string error;

    void fail(const std::string& message) {
        std::lock_guard lock(errorMutex);
        if (!failed) {
            error = message;
            failed = true;
        }
    }

    // Asked between steps and before each case: parks while the gate is held, then whether the
    // run is to stop.
    bool stopAsked() const {
        if (gate != nullptr) {
            gate->checkpoint();
        }
        return stop && stop();
    }
};

// A worker held on a processor of its own until it has taken its first cases.
class ProcessorHold {
  public:
    explicit ProcessorHold(SharedRun& shared) : processors_(shared.processors) {
        if (processors_.size() > 1) {
            held_ = HoldOnProcessor(processors_[shared.placed++ % processors_.size()]);
        }
    }
    ~ProcessorHold() { release(); }
    ProcessorHold(const ProcessorHold&) = delete;
    ProcessorHold& operator=(const ProcessorHold&) = delete;
    void release() {
        if (held_) {
            ReleaseToProcessors(processors_);
            held_ = false;
        }
    }

  private:
    const std::vector<int>& processors_;
    bool held_ = false;
};

std::string CaseError(int caseNumber, const std::string& message) {
    return "case " + std::to_string(caseNumber) + ": " + message;
}

// Removes the files a case cut short has written: its data files, and for case 1 the header
// files too (they carry case 1's elapsed time and sample count).
void RemoveCaseFiles(const Session& s, int caseNumber) {
    const std::filesystem::path folder(s.context.feed.seriesFolder);
    for (const CZelDoc* doc : s.tagged) {
        std::error_code ignored;
        std::filesystem::remove(folder / SeriesDataFileName(doc->m_szTag, caseNumber), ignored);
        if (caseNumber == 1) {
            std::filesystem::remove(folder / SeriesHeaderFileName(doc->m_szTag), ignored);
        }
    }
}

// What a worker runs after every step of a case of session `s`: the stop check, the graph feed,
// the last sample of each tagged time graph, the progress.
StepHook CaseStepHook(Session& s, SharedRun& shared, std::vector<int>& lastSample,
                      const std::chrono::steady_clock::time_point& caseStart) {
    using Clock = std::chrono::steady_clock;
    const StepHook feed = CalculationStepHook(s.context);
    return [&s, &shared, &lastSample, &caseStart, feed] {
        // Asked after every step, also once a stop is under way.
        if (shared.stopAsked()) {
            shared.stopped = true;
        }
        if (shared.stopped) {
            s.run.quitRequested = 1;  // the feed's checkpoint ends the case after this step
        }
        feed();
        for (std::size_t j = 0; j < s.tagged.size(); ++j) {
            const CZelDoc& doc = *s.tagged[j];
            if (!IsTimeGraph(doc.m_nKind)) {
                continue;
            }
            const auto t =
                TimeSampleIndex(s.project, s.run.step, doc.m_nCount, doc.displayTimeFs());
            if (t && static_cast<std::size_t>(*t) < doc.m_pSeries.size()) {
                lastSample[j] = *t;
            }
        }
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - caseStart).count();
        const int step = s.run.step;
        shared.progress.step(step, ms / (step + 1));
    };
}

// The summary rows of the case that has just run its last step in session `s`, and the graphs at
// the end of the run when it is the highest case.
void RecordSummaryRows(Session& s, SharedRun& shared, std::size_t i,
                       const std::vector<int>& lastSample) {
    SummaryRow row = SummaryRowOf(s.run);
    for (std::size_t j = 0; j < s.tagged.size(); ++j) {
        row.value = SummaryValue(*s.tagged[j], lastSample[j]);
        shared.results.rows[i][j] = row;
    }
    // Only one worker runs the highest case; the texts are read after the join.
    if (shared.plan.keepEndGraphs && i == shared.endCase) {
        shared.results.endGraphs = EndGraphTexts(s.context);
    }
}

// After the end of selected case i in session `s`: a case cut short by a stop leaves no file; a
// failed series file or a dialog message fails the run; otherwise the case is finished. Returns
// whether the worker may go on.
bool CaseEnded(Session& s, SharedRun& shared, std::size_t i, int steps, double ms) {
    const int number = shared.plan.numbers[shared.plan.selected[i]];
    if (s.run.quitRequested != 0) {
        RemoveCaseFiles(s, number);
        return false;
    }
    if (s.context.feed.seriesWriteFailed) {
        shared.fail(CaseError(number, "cannot write the files of the series '" +
                                          s.context.feed.failedSeries + "' in " +
                                          s.context.feed.seriesFolder));
        return false;
    }
    if (!s.dialogs.messages.empty()) {
        shared.fail(CaseError(number, s.dialogs.firstMessage()));
        return false;
    }
    shared.results.finished[i] = 1;
    shared.queue.caseFinished();
    shared.progress.caseDone(number, steps, ms);
    return true;
}

// The loop of one worker, one case at a time: takes the next selected case until none is left
// or a worker failed.
void Work(Session& s, SharedRun& shared, ProcessorHold& hold) {
    using Clock = std::chrono::steady_clock;
    const CasePlan& plan = shared.plan;
    FillCaseWeights(s.project, s.run);
    // The sample each tagged time graph received last in the running case.
    std::vector<int> lastSample(s.tagged.size(), 0);
    Clock::time_point caseStart = Clock::now();
    const StepHook afterStep = CaseStepHook(s, shared, lastSample, caseStart);
    while (!shared.failed && !shared.stopped) {
        if (shared.stopAsked()) {
            shared.stopped = true;
            break;
        }
        const std::optional<std::size_t> taken = shared.queue.takeOne(shared.end);
        if (!taken) {
            break;
        }
        const std::size_t i = *taken;
        const std::size_t k = plan.selected[i];
        const int number = plan.numbers[k];
        if (EngineStatus status = StartCaseAfresh(s.context, plan.cases[k]); !status) {
            shared.fail(CaseError(number, status.message));
            break;
        }
        hold.release();  // the first case has started
        std::fill(lastSample.begin(), lastSample.end(), 0);
        caseStart = Clock::now();
        int steps = 0;
        const auto beforeFinish = [&] {
            steps = s.run.step;
            RecordSummaryRows(s, shared, i, lastSample);
        };
        const EngineStatus status = RunOneCase(s.context, plan.cases, k, afterStep, beforeFinish);
        if (!status) {
            shared.fail(CaseError(number, status.message));
            break;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - caseStart).count();
        if (!CaseEnded(s, shared, i, steps, ms)) {
            break;
        }
    }
}

// One lane of a worker: a session of its own and the case it holds.
struct LaneSlot {
    explicit LaneSlot(Session& s) : session(s), lastSample(s.tagged.size(), 0) {}
    Session& session;
    LockstepLane lane;
    bool busy = false;  // holds a case that has not been ended yet
    std::size_t i = 0;  // position of that case in CasePlan::selected
    std::vector<int> lastSample;
    std::chrono::steady_clock::time_point caseStart;
};

// Takes selected case i into a lane: the fresh start and the case's values and potential, as
// one case at a time.
bool StartLaneCase(LaneSlot& slot, SharedRun& shared, std::size_t i) {
    const CasePlan& plan = shared.plan;
    const std::size_t k = plan.selected[i];
    Session& s = slot.session;
    EngineStatus status = StartCaseAfresh(s.context, plan.cases[k]);
    if (status) {
        status = BeginOneCase(s.context, plan.cases, k);
    }
    if (!status) {
        shared.fail(CaseError(plan.numbers[k], status.message));
        return false;
    }
    std::fill(slot.lastSample.begin(), slot.lastSample.end(), 0);
    slot.caseStart = std::chrono::steady_clock::now();
    slot.i = i;
    slot.busy = true;
    return true;
}

bool BeginSlotLane(LaneSlot& slot, SharedRun& shared, LockstepGroup& group) {
    Session& s = slot.session;
    if (EngineStatus status = BeginLane(s.project, group, slot.lane); !status) {
        shared.fail(CaseError(shared.plan.numbers[shared.plan.selected[slot.i]], status.message));
        return false;
    }
    return true;
}

// The end of a lane's case, as RunOneCase ends it.
bool EndLaneCase(LaneSlot& slot, SharedRun& shared) {
    Session& s = slot.session;
    const CasePlan& plan = shared.plan;
    slot.busy = false;
    const int steps = s.run.step;
    const EngineStatus status = EndOneCase(s.context, plan.cases, plan.selected[slot.i], [&] {
        RecordSummaryRows(s, shared, slot.i, slot.lastSample);
    });
    if (!status) {
        shared.fail(CaseError(plan.numbers[plan.selected[slot.i]], status.message));
        return false;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - slot.caseStart)
            .count();
    return CaseEnded(s, shared, slot.i, steps, ms);
}

// The ranges of the charge graphs of session `s`, whose feeds the lockstep sums ahead (the
// sessions of a worker's lanes make the same graphs).
std::vector<PointRange> ChargeRanges(Session& s) {
    std::vector<PointRange> ranges;
    for (const auto& doc : s.documents.documents) {
        std::lock_guard lock(doc->m_mutex);
        if (doc->m_nKind == GraphKind::Charge) {
            const PointRange range = GraphGridRange(s.project, doc->m_dFrom, doc->m_dTo);
            if (!range.empty()) {
                ranges.push_back(range);
            }
        }
    }
    return ranges;
}

// The loop of one worker with several lanes: takes cases of one group into its lanes, runs them
// in lockstep, and takes the next group when the lanes are empty. Cases join a running group
// only where its steps do not depend on the time; elsewhere they start together.
void WorkInLockstep(std::vector<Session*>& sessions, SharedRun& shared, ProcessorHold& hold) {
    std::vector<LaneSlot> slots;
    slots.reserve(sessions.size());
    for (Session* s : sessions) {
        FillCaseWeights(s->project, s->run);
        slots.emplace_back(*s);
    }
    std::vector<LockstepLane*> lanes;
    for (LaneSlot& slot : slots) {
        slot.lane.run = &slot.session.run;
        slot.lane.afterStep = CaseStepHook(slot.session, shared, slot.lastSample, slot.caseStart);
        lanes.push_back(&slot.lane);
    }
    LockstepGroup group;
    std::size_t groupId = CaseScheduler::kAnyGroup;
    bool taking = true;  // no stop, no failure: cases may still be taken
    for (;;) {
        if (shared.failed) {
            return;
        }
        if (taking && (shared.stopped || shared.stopAsked())) {
            shared.stopped = true;
            taking = false;
            // The stop came between two steps: the lanes' cases end here, cut short, without
            // another step.
            for (LaneSlot& slot : slots) {
                if (slot.busy && slot.lane.running) {
                    slot.session.run.quitRequested = 1;
                    slot.lane.running = false;
                    EndLaneCase(slot, shared);
                }
            }
        }
        const bool running =
            std::any_of(slots.begin(), slots.end(), [](const LaneSlot& l) { return l.busy; });
        if (taking && !running) {
            groupId = CaseScheduler::kAnyGroup;
            const std::vector<std::size_t> cases =
                shared.queue.takeGroup(groupId, slots.size(), shared.end);
            if (cases.empty()) {
                return;
            }
            for (std::size_t c = 0; c < cases.size(); ++c) {
                if (!StartLaneCase(slots[c], shared, cases[c])) {
                    return;
                }
            }
            Session& first = slots[0].session;
            if (EngineStatus status = BeginLockstepGroup(first.project, first.run, group);
                !status) {
                shared.fail(
                    CaseError(shared.plan.numbers[shared.plan.selected[cases[0]]], status.message));
                return;
            }
            group.chargeRanges = ChargeRanges(first);
            for (std::size_t c = 0; c < cases.size(); ++c) {
                if (!BeginSlotLane(slots[c], shared, group)) {
                    return;
                }
            }
        } else if (taking && group.timeIndependent) {
            for (LaneSlot& slot : slots) {
                if (slot.busy) {
                    continue;
                }
                const std::vector<std::size_t> cases =
                    shared.queue.takeGroup(groupId, 1, shared.end);
                if (cases.empty()) {
                    break;
                }
                if (!StartLaneCase(slot, shared, cases[0]) || !BeginSlotLane(slot, shared, group)) {
                    return;
                }
            }
        } else if (!running) {
            return;
        }
        hold.release();  // the first cases have started
        StepLockstep(slots[0].session.project, group, lanes);
        for (LaneSlot& slot : slots) {
            if (slot.busy && !slot.lane.running && !EndLaneCase(slot, shared)) {
                taking = false;
            }
        }
    }
}

// Runs one worker with `own` as its first session and `lanes` − 1 more made for it: one case
// at a time with one lane, in lockstep with more.
void GuardedWork(Session& own, std::size_t lanes, const SessionMaker& makeSession,
                 SharedRun& shared, ProcessorHold& hold) {
    try {
        if (lanes <= 1) {
            Work(own, shared, hold);
            return;
        }
        std::vector<std::unique_ptr<Session>> made;
        std::vector<Session*> sessions = {&own};
        while (sessions.size() < lanes) {
            std::string why;
            made.push_back(makeSession(why));
            if (!made.back()) {
                shared.fail(why);
                return;
            }
            sessions.push_back(made.back().get());
        }
        WorkInLockstep(sessions, shared, hold);
    } catch (const std::exception& e) {
        shared.fail(std::string("a worker stopped: ") + e.what());
    }
}

}  // namespace

namespace {

Status RunCasesFrom(Session& first, const SessionMaker& makeSession, const CasePlan& plan,
                    CaseScheduler* sharedQueue, SweepEnd end, WorkerGate* gate, int jobs, int lanes,
                    Progress& progress, const StopCheck& stop, CaseResults& results) {
    results.rows.assign(plan.selected.size(), std::vector<SummaryRow>(first.tagged.size()));
    results.finished.assign(plan.selected.size(), 0);
    results.stopped = false;
    results.endGraphs.clear();
    const std::size_t workers =
        std::max<std::size_t>(1, std::min<std::size_t>(jobs, plan.selected.size()));
    // Lanes beyond an even share of the cases would stay empty.
    const std::size_t share = (plan.selected.size() + workers - 1) / workers;
    const std::size_t lanesPerWorker =
        LockstepPossible(first.project)
            ? std::min<std::size_t>(std::max(lanes, 1), std::max<std::size_t>(share, 1))
            : 1;
    // The registrations of workers that will not start (the caller counted `jobs`).
    for (std::size_t w = workers; gate != nullptr && w < static_cast<std::size_t>(jobs); ++w) {
        gate->workerEnded();
    }
    std::unique_ptr<CaseScheduler> ownQueue;
    if (sharedQueue == nullptr) {
        ownQueue = std::make_unique<CaseScheduler>(plan.cases, plan.selected, workers);
    }
    SharedRun shared(plan, progress, stop, results, sharedQueue ? *sharedQueue : *ownQueue, end,
                     gate);
    // A worker's registration at the gate ends with the worker.
    const auto workerEnded = [gate] {
        if (gate != nullptr) {
            gate->workerEnded();
        }
    };
    if (workers > 1) {
        shared.processors = AffinityProcessors();
    }
    // The workers build their sessions once all of them exist: starting threads while others
    // already fault in their memory makes every start wait on the address space.
    std::latch started(static_cast<std::ptrdiff_t>(workers));
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w) {
        threads.emplace_back([&] {
            ProcessorHold hold(shared);
            started.arrive_and_wait();
            std::string why;
            std::unique_ptr<Session> session;
            try {
                session = makeSession(why);
            } catch (const std::exception& e) {
                why = e.what();
            }
            if (!session) {
                shared.fail(why);
                workerEnded();
                return;
            }
            GuardedWork(*session, lanesPerWorker, makeSession, shared, hold);
            workerEnded();
            session.reset();
            ReturnWorkerMemory();
        });
    }
    // With more workers than one the calling thread only waits: the workers are spread over the
    // processors, and a thread that had started them and then worked too would share one.
    const auto firstWorker = [&] {
        ProcessorHold hold(shared);
        if (workers > 1) {
            started.arrive_and_wait();
        }
        GuardedWork(first, lanesPerWorker, makeSession, shared, hold);
        workerEnded();
    };
    if (threads.empty()) {
        firstWorker();
    } else {
        threads.emplace_back(firstWorker);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    progress.finish();
    if (shared.failed) {
        return Status::refused(shared.error);
    }
    results.stopped =
        std::find(results.finished.begin(), results.finished.end(), 0) != results.finished.end();
    return Status::success();
}

}  // namespace

Status RunCases(Session& first, const SessionMaker& makeSession, const CasePlan& plan, int jobs,
                int lanes, Progress& progress, const StopCheck& stop, CaseResults& results) {
    return RunCasesFrom(first, makeSession, plan, nullptr, SweepEnd::front, nullptr, jobs, lanes,
                        progress, stop, results);
}

Status RunSharedCases(Session& first, const SessionMaker& makeSession, const CasePlan& plan,
                      const SharedCases& sharing, int jobs, int lanes, Progress& progress,
                      const StopCheck& stop, CaseResults& results) {
    return RunCasesFrom(first, makeSession, plan, &sharing.scheduler, SweepEnd::back, &sharing.gate,
                        jobs, lanes, progress, stop, results);
}
