#pragma once

// Run control: Run starts the calculation worker, pauses and resumes it; Quit, the closing of the
// last graph window and exit end it. The worker visits every case of the sweeps: builds its
// potential, propagates it, and finishes it (series saved, graphs and packets prepared for the
// next case). The entire-structure refresh that follows every change of the setup is in
// structure_refresh.h.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/case_table.h"
#include "engine/run_case.h"

#include "engine/engine_status.h"
#include "engine/run/case_scheduler.h"
#include "engine/run/graph_feed.h"
#include "engine/run_state.h"
#include "graphs/document_list.h"
#include "graphs/graph_commands.h"
#include "graphs/graph_dialogs.h"
#include "graphs/worker_hold.h"
#include "model/project.h"

struct EngineContext;

// The graph commands' hold, over the worker gate of the run state.
class GateHold : public WorkerHold {
  public:
    explicit GateHold(WorkerGate& gate) : gate_(gate) {}
    void hold() override { gate_.hold(); }
    void release() override { gate_.release(); }

  private:
    WorkerGate& gate_;
};

// Counts the open graph windows (RunState.openGraphs) and ends the calculation when the last one
// closes. The context adds it to the document list when it is made and removes it when it goes;
// a listener added after it (the desktop's windows) hears of a document already counted.
class OpenGraphsListener : public DocumentListener {
  public:
    explicit OpenGraphsListener(EngineContext& context) : context_(context) {}
    void documentCreated(CZelDoc& doc) override;
    void documentClosing(CZelDoc& doc) override;
    void documentClosed() override;

  private:
    EngineContext& context_;
};

// The cases of the calculation in progress, listed by the worker before its first case, and the
// scheduler that hands them out.
struct SweepCases {
    std::vector<CaseValues> cases;       // every case, in the loops' order
    std::vector<std::size_t> positions;  // 0, 1, ... : every case is run
    std::unique_ptr<CaseScheduler> scheduler;
};

// Workers that run some of the calculation's cases beside the worker (the desktop's all-core
// sweep). Made by EngineContext::startHelpers once the worker has listed the cases; they take
// theirs from the end of EngineContext::sweep, are counted by the run state's gate and park at
// its checkpoints, and end their cases at RunState.quitRequested.
class CaseHelpers {
  public:
    virtual ~CaseHelpers() = default;
    // Waits until every helper has ended.
    virtual void join() = 0;
    // What stopped them (a refused case, a series file not written), empty when nothing did;
    // read after join().
    virtual std::string error() const = 0;
};
using HelperStarter = std::function<std::unique_ptr<CaseHelpers>(EngineContext& context)>;

// Everything the run control works on: the application's one project, run state and document
// list, the dialogs the graph commands use, and where series files go.
struct EngineContext {
    EngineContext(Project& p, RunState& r, DocumentList& d, GraphDialogs& g,
                  std::string seriesFolder = "");
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;
    ~EngineContext();

    Project& project;
    RunState& run;
    DocumentList& documents;
    GraphDialogs& dialogs;
    GraphFeedContext feed;
    GateHold hold;
    OpenGraphsListener listener;
    // A refusal the worker met (an unusable case); read after the worker has ended.
    std::string workerError;
    // When set, asked by the worker once it has listed the cases: helpers for the cases it does
    // not reach itself, or nullptr for none.
    HelperStarter startHelpers;
    // The calculation's cases and its helpers; both kept until Quit.
    SweepCases sweep;
    std::unique_ptr<CaseHelpers> helpers;
};

// What ended the calculation early, the worker's refusal first, then the helpers'; empty when
// nothing did. Asked once the gate counts no worker running (it joins the helpers' last thread).
std::string CalculationError(EngineContext& context);

// The graph commands over this context (new graph, open, close).
GraphCommandContext GraphCommands(EngineContext& context);

// "&Run": the first press builds the first case and starts the worker; then presses pause and
// resume it. Refused (and nothing started) when the structure or the first packet is unusable,
// or when a case's packet energy lies outside its lead's band (CheckPacketEnergies).
EngineStatus OnRun(EngineContext& context);
// Whether a menu command is offered and whether it shows its check mark.
struct CommandState {
    bool enabled = false;
    bool checked = false;
};
// Run is enabled with an open graph and both structure tables, checked while running (not
// paused).
CommandState OnUpdateRun(const Project& project, const RunState& run);
// "&Quit": enabled while a calculation exists.
CommandState OnUpdateQuit(const RunState& run);
void OnQuit(EngineContext& context);
// The body of Quit, also run when the last graph window closes: ends the worker and frees its
// storage.
void EndCalculation(EngineContext& context);
// Program exit: ends a calculation (also a paused one) and frees every engine array.
void ExitCalculation(EngineContext& context);
// Waits until the worker and its helpers have run their last cases by themselves (a batch run, a
// test); the calculation then counts as finished until Quit.
void WaitForWorker(EngineContext& context);
// The worker's body.
void CalculationThread(EngineContext& context);
// What the worker does after every step: the graph feed, then a safe point for holds.
StepHook CalculationStepHook(EngineContext& context);
// Case k of `cases` as the worker runs it: its values and potential, the propagation from the
// packets already built, then the end of the case (series saved, the next case's packets).
// `beforeFinish`, when given, runs after the last step and before the end of the case.
EngineStatus RunOneCase(EngineContext& context, const std::vector<CaseValues>& cases, std::size_t k,
                        const StepHook& afterStep, const std::function<void()>& beforeFinish);
// The two halves of RunOneCase around the propagation, for runs that propagate the case
// themselves (cases in lockstep): the case's values, number and potential; and, after its last
// step, the end of the case as RunOneCase ends it.
EngineStatus BeginOneCase(EngineContext& context, const std::vector<CaseValues>& cases,
                          std::size_t k);
EngineStatus EndOneCase(EngineContext& context, const std::vector<CaseValues>& cases, std::size_t k,
                        const std::function<void()>& beforeFinish);
// A refusal the tests place in a run: when set, asked with the values of each case as the case
// starts, by StartCaseAfresh (`afresh` true) and by BeginOneCase (false); a refusal it returns is
// the case's. Set it only while no calculation runs.
using CaseStartCheck = std::function<EngineStatus(const CaseValues& values, bool afresh)>;
extern CaseStartCheck caseStartCheckForTests;
// Puts a context that holds the grid and the graphs into the state the worker leaves before the
// case with `values` (its packets built, every graph cleared), so that cases can run separately,
// side by side, with exactly the results of one calculation.
EngineStatus StartCaseAfresh(EngineContext& context, const CaseValues& values);
// The end of a case (also before the first one): the packets of the next case at `nextEnergy`
// (J) when the step counter is 0 (RunState.energy while no calculation runs), then every graph
// prepared for it. Nothing when no graph is open.
EngineStatus FinishCase(EngineContext& context, double nextEnergy);

// The potential of the first case: the grid, the first bias and the first combinations.
EngineStatus BuildFirstPotential(EngineContext& context);
// Frees RunState.psi1 and psi2; FinishCase makes them again.
void ReleaseWavefunctions(RunState& run);
