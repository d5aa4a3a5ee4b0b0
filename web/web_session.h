#pragma once

// The page's one project, as the desktop program holds it: its run state, graph documents and
// dialogs, the setup commands over them, and a run that steps a few milliseconds at a time so
// that the worker can answer Pause and Quit between calls. The cases run as zelmora-cli runs them
// (each from a fresh start), so the series files are the same, byte for byte.

#include <string>
#include <vector>

#include "engine/case_table.h"
#include "engine/run/calculation.h"
#include "engine/run_case.h"
#include "setup/setup_context.h"
#include "web/web_dialogs.h"

enum class WebRunPhase { Idle, Running, Finished };

struct WebSession {
    explicit WebSession(const std::string& seriesFolder);

    Project project;
    RunState run;
    DocumentList documents;
    WebDialogs dialogs;
    EngineContext engine;
    SetupContext setup;

    WebRunPhase phase = WebRunPhase::Idle;
    std::vector<CaseValues> cases;
    std::size_t nextCase = 0;  // the case running, or the next to run
    CaseSteps steps;
    StepHook afterStep;
};

// Open Project on a file of the page's file system: the same reader and the same messages as the
// desktop. Returns "" or the message to show; a file the reader refuses leaves the session as it
// was.
std::string OpenWebProject(WebSession& session, const std::string& path);

// The start-up project ("Untitled") with no structure.
void NewWebProject(WebSession& session);

// The setup commands with the page's answers; each returns the first message it showed, or "".
std::string LayOutSquare(WebSession& session, bool well, int count);
std::string SetRegionTable(WebSession& session, const std::vector<RegionPageRow>& rows);
std::string SetPacket(WebSession& session, const TravelingPacketValues& values);
std::string SetBias(WebSession& session, const AppliedVoltageValues& values);
std::string SetResolutionValues(WebSession& session, const ResolutionValues& values);

// Run: the charge graph named after the project (made once, with the defaults of its dialog),
// then the first case. Returns "" or the refusal.
std::string StartWebRun(WebSession& session);
// Steps the running case for about `budgetMs`, ending a case and beginning the next when one
// ends. Returns "" or the refusal that ended the run.
std::string StepWebRun(WebSession& session, double budgetMs);
// Quit: the case in progress is dropped (none of its files is written; the files of the cases
// that ended stay) and the structure shown again.
void QuitWebRun(WebSession& session);

// The "Entire Structure" graph and the run's charge graph, or nullptr.
const CZelDoc* EntireStructureGraph(const WebSession& session);
const CZelDoc* ChargeGraph(const WebSession& session);

// The calls of drawing `doc` on a w×h canvas (see CommandCanvas), as the graph window draws it.
std::string DrawWebGraph(const WebSession& session, const CZelDoc& doc, int w, int h);
// The stationary T(E) of the project's structure on a w×h canvas, or the engine's refusal as
// text on it.
std::string DrawWebTransmission(const WebSession& session, int w, int h);
