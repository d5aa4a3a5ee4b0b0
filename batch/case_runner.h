#pragma once

// Runs the cases of a calculation on one or more workers. Each worker owns a whole session
// (project, run state, graphs) and runs each of its cases from a fresh start, so every case
// gives exactly the files and values the desktop's one worker gives it, in any order, on any
// number of workers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/progress.h"
#include "batch/session.h"
#include "batch/summary.h"
#include "engine/case_table.h"
#include "engine/run/case_scheduler.h"
#include "engine/worker_gate.h"

// Cases one worker propagates in lockstep unless told otherwise.
inline constexpr int kDefaultLanes = 4;

struct CasePlan {
    std::vector<CaseValues> cases;      // every case of the calculation, in the loops' order
    std::vector<int> numbers;           // their case numbers (RunState.caseIndex)
    std::vector<std::size_t> selected;  // positions in `cases` to run, in order
    // Keep the graph file text of every graph at the end of the highest selected case.
    bool keepEndGraphs = false;
};

// The position in `plan.selected` of the selected case with the highest number.
std::size_t HighestSelectedCase(const CasePlan& plan);

// Every case of the session's project and those numbered firstCase..lastCase (all of them when
// firstCase is 0). Fails when the sweeps make too many cases or none is in the range.
Status PlanCases(Session& session, int firstCase, int lastCase, CasePlan& plan);

// Opens one more worker's session, or fails with a message.
using SessionMaker = std::function<std::unique_ptr<Session>(std::string& error)>;

// Asked after every step of every worker: true when the run is to stop.
using StopCheck = std::function<bool()>;

struct CaseResults {
    // rows[i][j]: the summary row of selected case i for tagged graph j, when finished[i].
    std::vector<std::vector<SummaryRow>> rows;
    std::vector<unsigned char> finished;
    bool stopped = false;  // a stop was asked for before every selected case had finished
    // With plan.keepEndGraphs: the graph files (EndGraphTexts) at the end of the highest case,
    // valid when that case finished.
    std::vector<std::string> endGraphs;
};

// Runs the selected cases on `jobs` workers: `first` is one of them (on the calling thread), the
// others are made with `makeSession` on their own threads. With `lanes` above 1 each worker
// holds up to that many cases of one group (cases that differ only in the electron energy) and
// propagates them in lockstep, one session a lane; two-electron cases run one at a time. On the
// first failure the workers take no further case and the call fails with its message. When
// `stop` answers true the workers take no further case and end their running cases at once; a case
// cut short counts as not finished, and its data files are removed, so that no file of the folder
// holds a case only in part.
Status RunCases(Session& first, const SessionMaker& makeSession, const CasePlan& plan, int jobs,
                int lanes, Progress& progress, const StopCheck& stop, CaseResults& results);

// A run that shares the cases of a desktop calculation with the desktop's own worker.
struct SharedCases {
    // The calculation's scheduler, over the plan's cases; the runner's workers take from its end.
    CaseScheduler& scheduler;
    // The calculation's gate: the caller has counted `jobs` workers there (workerStarted) before
    // the call; each worker parks at its checkpoints between steps and ends its count as it ends.
    WorkerGate& gate;
};

// RunCases over a shared scheduler: the workers take their cases from the end of the sweep,
// one at a time or a lockstep group at a time, until the scheduler has none left.
Status RunSharedCases(Session& first, const SessionMaker& makeSession, const CasePlan& plan,
                      const SharedCases& sharing, int jobs, int lanes, Progress& progress,
                      const StopCheck& stop, CaseResults& results);
