/*
 * Runs cases of a sweep on a thread of its own beside the desktop's worker, sharing the desktop's
 * scheduler, gate and run state by reference, so these must outlive the join. The starter copies
 * the graphs that write series files and hands them to a new helper. Its constructor copies the
 * project and case list, counts its workers at the gate and starts the thread. That thread builds
 * a first session and passes it, with a maker for more, to RunSharedCases.
 */
#include "batch/background_sweep.h"

#include <memory>
#include <ostream>
#include <thread>

#include "batch/case_runner.h"
#include "batch/progress.h"
#include "batch/session.h"
#include "graphs/graph_kind.h"
#include "graphs/graph_kind_table.h"

namespace {

// Whether a graph writes series files at the end of its cases.
bool WritesSeries(const CZelDoc& doc) {
    return WritesSeriesFiles(doc.m_nKind) && !doc.m_szTag.empty();
}

class BackgroundSweep : public CaseHelpers {
  public:
    BackgroundSweep(EngineContext& desktop, std::vector<GraphContents> graphs, int jobs, int lanes)
        : project_(desktop.project),
          folder_(desktop.feed.seriesFolder),
          graphs_(std::move(graphs)),
          run_(desktop.run),
          scheduler_(*desktop.sweep.scheduler),
          jobs_(jobs),
          lanes_(lanes) {
        plan_.cases = desktop.sweep.cases;
        // Workers take indices into this list, not case numbers: with positions {4, 7}, index 1
        // means cases[7], which is number 8.
        plan_.selected = desktop.sweep.positions;
        plan_.numbers.resize(plan_.cases.size());
        for (std::size_t k = 0; k < plan_.numbers.size(); ++k) {
            plan_.numbers[k] = static_cast<int>(k + 1);  // the loops number their cases 1..
        }
        scheduler_.reportTimeLeftTo(&run_.sweepMsLeft);
        scheduler_.shareAmong(static_cast<std::size_t>(jobs_));
        // Counted before the thread starts, so that a hold from now on waits for the workers.
        for (int w = 0; w < jobs_; ++w) {
            run_.gate.workerStarted();
        }
        // Started last, because run() reads plan_ without a lock.
        thread_ = std::thread([this] { run(); });
    }
    ~BackgroundSweep() override { join(); }
    BackgroundSweep(const BackgroundSweep&) = delete;
    BackgroundSweep& operator=(const BackgroundSweep&) = delete;

    // Only waits and asks for no stop; the thread ends early only when quitRequested is set. A
    // second call does nothing.
    void join() override {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::string error() const override { return error_; }

  private:
    // A session of the copied project with the copied graphs, in the state before any case.
    std::unique_ptr<Session> makeSession(std::string& why) const {
        auto s = std::make_unique<Session>(project_, folder_);
        if (EngineStatus status = BuildFirstPotential(s->context); !status) {
            why = status.message;
            return nullptr;
        }
        for (const GraphContents& contents : graphs_) {
            auto doc = std::make_unique<CZelDoc>();
            // Assigning through the base copies only the GraphContents part; the rest of the new
            // document stays as constructed.
            static_cast<GraphContents&>(*doc) = contents;
            s->tagged.push_back(&AddDocument(s->documents, std::move(doc)));
        }
        return s;
    }

    void run() {
        std::string why;
        std::unique_ptr<Session> first = makeSession(why);
        if (!first) {
            error_ = why;
            // RunSharedCases would have ended these registrations, but it is not reached here;
            // left counted, a hold would wait for workers that never come.
            for (int w = 0; w < jobs_; ++w) {
                run_.gate.workerEnded();
            }
            return;
        }
        // With a null buffer the stream discards whatever is written to it.
        std::ostream silent(nullptr);
        Progress progress(silent, ProgressMode::Quiet, plan_.selected.size());
        CaseResults results;
        RunState& desktop = run_;
        const StopCheck quit = [&desktop] { return desktop.quitRequested != 0; };
        const SessionMaker maker = [this](std::string& e) { return makeSession(e); };
        // With 4 jobs and 2 selected cases, two workers run and the other two registrations end at
        // once.
        const Status ran = RunSharedCases(*first, maker, plan_, SharedCases{scheduler_, run_.gate},
                                          jobs_, lanes_, progress, quit, results);
        if (!ran) {
            error_ = ran.message;
        }
    }

    // Several workers read these copies in makeSession at the same time without a lock, which
    // works because they never change.
    const Project project_;
    const std::string folder_;
    const std::vector<GraphContents> graphs_;
    RunState& run_;
    CaseScheduler& scheduler_;
    CasePlan plan_;
    const int jobs_;
    const int lanes_;
    std::string error_;  // written by the thread before its workers' counts end
    std::thread thread_;
};

}  // namespace

HelperStarter BackgroundSweepStarter(int jobs, int lanes) {
    return [jobs, lanes](EngineContext& c) -> std::unique_ptr<CaseHelpers> {
        std::vector<GraphContents> graphs;
        for (const auto& doc : c.documents.documents) {
            // Held for the check and the copy, so both see the same state of the graph.
            std::lock_guard lock(doc->m_mutex);
            if (WritesSeries(*doc)) {
                graphs.push_back(*doc);
            }
        }
        if (graphs.empty() || jobs < 1) {
            return nullptr;
        }
        return std::make_unique<BackgroundSweep>(c, std::move(graphs), jobs, std::max(lanes, 1));
    };
}
