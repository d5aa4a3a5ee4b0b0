#include "batch/case_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/observables.h"
#include "graphs/graph_kind.h"
#include "graphs/series_file.h"

bool PlanCases(Session& s, int firstCase, int lastCase, CasePlan& plan, std::string& error) {
    FillCaseWeights(s.project, s.run);
    plan.cases = EnumerateCases(s.project, s.run);
    if (plan.cases.empty()) {
        error = "the sweeps make more than " + std::to_string(kMaxCases) + " cases";
        return false;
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
        error = "--cases " + std::to_string(firstCase) + "-" + std::to_string(lastCase) +
                ": the project's cases are numbered " + std::to_string(plan.numbers.front()) +
                " to " + std::to_string(plan.numbers.back());
        return false;
    }
    return true;
}

namespace {

struct SharedRun {
    SharedRun(const CasePlan& p, Progress& g, const StopCheck& s, CaseResults& r)
        : plan(p), progress(g), stop(s), results(r) {}
    const CasePlan& plan;
    Progress& progress;
    const StopCheck& stop;
    CaseResults& results;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> stopped{false};
    std::mutex errorMutex;
    std::string error;

    void fail(const std::string& message) {
        std::lock_guard lock(errorMutex);
        if (!failed) {
            error = message;
            failed = true;
        }
    }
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

// The loop of one worker: takes the next selected case until none is left or a worker failed.
void Work(Session& s, SharedRun& shared) {
    using Clock = std::chrono::steady_clock;
    const CasePlan& plan = shared.plan;
    FillCaseWeights(s.project, s.run);
    const std::size_t graphs = s.tagged.size();
    // The sample each tagged time graph received last in the running case.
    std::vector<int> lastSample(graphs, 0);
    Clock::time_point caseStart = Clock::now();
    const StepHook feed = CalculationStepHook(s.context);
    const StepHook afterStep = [&] {
        // Asked after every step, also once a stop is under way.
        if (shared.stop && shared.stop()) {
            shared.stopped = true;
        }
        if (shared.stopped) {
            s.run.quitRequested = 1;  // the feed's checkpoint ends the case after this step
        }
        feed();
        for (std::size_t j = 0; j < graphs; ++j) {
            const CZelDoc& doc = *s.tagged[j];
            if (!isTimeGraph(doc.m_nKind)) {
                continue;
            }
            const auto t = TimeSampleIndex(s.project, s.run.step, doc.m_nCount, doc.m_dSpan);
            if (t && static_cast<std::size_t>(*t) < doc.m_pSeries.size()) {
                lastSample[j] = *t;
            }
        }
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - caseStart).count();
        const int step = s.run.step;
        shared.progress.step(step, ms / (step + 1));
    };
    while (!shared.failed && !shared.stopped) {
        if (shared.stop && shared.stop()) {
            shared.stopped = true;
            break;
        }
        const std::size_t i = shared.next++;
        if (i >= plan.selected.size()) {
            break;
        }
        const std::size_t k = plan.selected[i];
        const int number = plan.numbers[k];
        if (EngineStatus status = StartCaseAfresh(s.context, plan.cases[k]); !status) {
            shared.fail(CaseError(number, status.message));
            break;
        }
        std::fill(lastSample.begin(), lastSample.end(), 0);
        caseStart = Clock::now();
        int steps = 0;
        const auto beforeFinish = [&] {
            steps = s.run.step;
            SummaryRow row = SummaryRowOf(s.run);
            for (std::size_t j = 0; j < graphs; ++j) {
                row.value = SummaryValue(*s.tagged[j], lastSample[j]);
                shared.results.rows[i][j] = row;
            }
        };
        const EngineStatus status = RunOneCase(s.context, plan.cases, k, afterStep, beforeFinish);
        if (!status) {
            shared.fail(CaseError(number, status.message));
            break;
        }
        if (s.run.quitRequested != 0) {
            RemoveCaseFiles(s, number);
            break;
        }
        if (s.context.feed.seriesWriteFailed) {
            shared.fail(CaseError(number, "cannot write the files of the series '" +
                                              s.context.feed.failedSeries + "' in " +
                                              s.context.feed.seriesFolder));
            break;
        }
        if (!s.dialogs.messages.empty()) {
            shared.fail(CaseError(number, s.dialogs.firstMessage()));
            break;
        }
        shared.results.finished[i] = 1;
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - caseStart).count();
        shared.progress.caseDone(number, steps, ms);
    }
}

void GuardedWork(Session& s, SharedRun& shared) {
    try {
        Work(s, shared);
    } catch (const std::exception& e) {
        shared.fail(std::string("a worker stopped: ") + e.what());
    }
}

}  // namespace

bool RunCases(Session& first, const SessionMaker& makeSession, const CasePlan& plan, int jobs,
              Progress& progress, const StopCheck& stop, CaseResults& results, std::string& error) {
    results.rows.assign(plan.selected.size(), std::vector<SummaryRow>(first.tagged.size()));
    results.finished.assign(plan.selected.size(), 0);
    results.stopped = false;
    SharedRun shared(plan, progress, stop, results);
    const std::size_t workers =
        std::max<std::size_t>(1, std::min<std::size_t>(jobs, plan.selected.size()));
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w) {
        threads.emplace_back([&] {
            std::string why;
            std::unique_ptr<Session> session;
            try {
                session = makeSession(why);
            } catch (const std::exception& e) {
                why = e.what();
            }
            if (!session) {
                shared.fail(why);
                return;
            }
            GuardedWork(*session, shared);
        });
    }
    GuardedWork(first, shared);
    for (std::thread& t : threads) {
        t.join();
    }
    progress.finish();
    if (shared.failed) {
        error = shared.error;
        return false;
    }
    results.stopped =
        std::find(results.finished.begin(), results.finished.end(), 0) != results.finished.end();
    return true;
}
