/*
 * Carries out the page's requests on one WebSession: opening or clearing a project, changing its
 * setup, running its cases and drawing its graphs. Setup requests load their answers into the
 * session's dialogs, run a setup command that asks those dialogs, and hand back the first message
 * shown. A run is a small state machine on the phase field: StartWebRun prepares the cases,
 * repeated StepWebRun calls advance them, and QuitWebRun drops back to Idle. Failures come back as
 * text, with an empty string meaning there is nothing to report. The drawing functions take the
 * session as const and return the canvas's output as a string.
 */
#include "web/web_session.h"

#include <chrono>

#include "engine/packet_band.h"
#include "engine/run/open_project.h"
#include "engine/run/structure_refresh.h"
#include "engine/transmission_curves.h"
#include "graphs/graph_kind.h"
#include "graphs/series_file.h"
#include "setup/bias_resolution_defaults.h"
#include "setup/project_commands.h"
#include "setup/region_table_editor.h"
#include "setup/setup_commands.h"
#include "setup/square_structure.h"
#include "setup/wavepacket_setup.h"
#include "views/graph_drawing.h"
#include "views/transmission_plot.h"
#include "web/command_canvas.h"

// Members are built in the order the struct declares them, so project, run, documents and dialogs
// exist before engine receives them, and engine exists before setup does. Keep that order in the
// struct.
WebSession::WebSession(const std::string& seriesFolder)
    : engine(project, run, documents, dialogs, seriesFolder),
      setup(SetupCommands(engine, dialogs)) {
    project.title = kUntitled;
}

namespace {

// Copies the message out before the reset, so the text outlives the state it came from. Each call
// therefore also leaves the dialogs reset for the next command.
std::string FirstMessage(WebSession& s) {
    std::string message = s.dialogs.firstMessage();
    s.dialogs.reset();
    return message;
}

}  // namespace

std::string OpenWebProject(WebSession& s, const std::string& path) {
    ProjectSource source;
    if (const Status read = ReadProjectSource(path, source); !read) {
        return read.message;
    }
    // Quitting comes after the read has succeeded and before the project is replaced, because it
    // refreshes the structure of the project still held.
    QuitWebRun(s);
    GraphCommandContext commands = GraphCommands(s.engine);
    CloseAllGraphs(commands, s.run.drawEnabled);
    s.dialogs.reset();
    AdoptProjectSource(source, s.project, s.run);
    s.project.title = titleFromFileName(path);
    // By now the old project is gone, so a failure here leaves the session holding the new one,
    // unlike a failed read.
    if (EngineStatus status = BuildOpenedProject(s.engine); !status) {
        return status.message;
    }
    return FirstMessage(s);
}

void NewWebProject(WebSession& s) {
    QuitWebRun(s);
    GraphCommandContext commands = GraphCommands(s.engine);
    CloseAllGraphs(commands, s.run.drawEnabled);
    s.project = Project{};
    s.project.title = kUntitled;
    // QuitWebRun returns early when the phase is Idle, as it is after a run ended by an error, so
    // the index is cleared here as well.
    s.run.caseIndex = 0;
    s.dialogs.reset();
}

std::string LayOutSquare(WebSession& s, bool well, int count) {
    s.dialogs.reset();
    // The answer is stored after the reset and before the command that asks for it; the other
    // setup functions keep the same order.
    s.dialogs.barrierCountAnswer = count;
    BuildSquareStructureN(s.setup, well ? StructureKind::Well : StructureKind::Barrier);
    return FirstMessage(s);
}

std::string SetRegionTable(WebSession& s, const std::vector<RegionPageRow>& rows) {
    s.dialogs.reset();
    s.dialogs.regionRows = rows;
    ModifyQuantumStructure(s.setup);
    return FirstMessage(s);
}

std::string SetPacket(WebSession& s, const TravelingPacketValues& values) {
    s.dialogs.reset();
    s.dialogs.packet = values;
    SetTravelingPacket(s.setup);
    return FirstMessage(s);
}

std::string SetBias(WebSession& s, const AppliedVoltageValues& values) {
    s.dialogs.reset();
    s.dialogs.voltage = values;
    SetAppliedVoltage(s.setup);
    return FirstMessage(s);
}

std::string SetResolutionValues(WebSession& s, const ResolutionValues& values) {
    s.dialogs.reset();
    s.dialogs.dzAng = values.dzAng;
    s.dialogs.dtFs = values.dtFs;
    SetResolution(s.setup);
    return FirstMessage(s);
}

// Returns the first document matching in both kind and tag. The list keeps ownership, so the
// pointer must not be kept past the closing of that graph.
const CZelDoc* EntireStructureGraph(const WebSession& s) {
    for (const auto& doc : s.documents.documents) {
        if (doc->m_nKind == GraphKind::Density && doc->m_szTag == kEntireStructureTag) {
            return doc.get();
        }
    }
    return nullptr;
}

const CZelDoc* ChargeGraph(const WebSession& s) {
    for (const auto& doc : s.documents.documents) {
        if (doc->m_nKind == GraphKind::Charge) {
            return doc.get();
        }
    }
    return nullptr;
}

namespace {

// The case at s.nextCase from a fresh start, as a worker of zelmora-cli begins it.
std::string BeginWebCase(WebSession& s) {
    // Each stage runs only if the one before it succeeded, and status keeps the first failure. A
    // failure sets the phase to Idle, so StepWebRun won't step a case that was never fully begun.
    EngineStatus status = StartCaseAfresh(s.engine, s.cases[s.nextCase]);
    if (status) {
        status = BeginOneCase(s.engine, s.cases, s.nextCase);
    }
    if (status) {
        status = BeginCaseSteps(s.project, s.run, s.steps);
    }
    if (!status) {
        s.phase = WebRunPhase::Idle;
        return status.message;
    }
    return "";
}

}  // namespace

std::string StartWebRun(WebSession& s) {
    if (!s.project.hasStructure()) {
        return s.project.title + ": the project holds no quantum structure";
    }
    s.dialogs.reset();
    // A charge graph that is already open is reused, so a second run adds no other.
    if (ChargeGraph(s) == nullptr) {
        s.dialogs.graph.reset();
        s.dialogs.defaultSeriesName = s.project.title;
        s.run.graphRequest = RequestCode(GraphKind::Charge);
        GraphCommandContext commands = GraphCommands(s.engine);
        NewGraph(commands, GraphKind::Charge);
        if (std::string message = FirstMessage(s); !message.empty()) {
            return message;
        }
    }
    if (EngineStatus status = CheckPacketEnergies(s.project, s.run); !status) {
        return status.message;
    }
    FillCaseWeights(s.project, s.run);
    s.cases = EnumerateCases(s.project, s.run);
    // An empty list is taken to mean too many cases, and the run is refused before the phase
    // changes.
    if (s.cases.empty()) {
        return "the sweeps make more than " + std::to_string(kMaxCases) + " cases";
    }
    s.nextCase = 0;
    s.afterStep = CalculationStepHook(s.engine);
    // Set before the first case begins, because BeginWebCase puts the phase back to Idle on
    // refusal; setting it afterwards would hide that.
    s.phase = WebRunPhase::Running;
    return BeginWebCase(s);
}

// The time is checked only after a step, so a running session advances at least one step even with
// a zero budget, and a call can overrun. With a budget of 5 ms and steps of 2 ms, the checks fall
// at 2, 4 and 6 ms, and it returns after the third step. Outside Running it returns an empty
// string at once, so the caller must read the phase to tell a finished run from a paused one.
std::string StepWebRun(WebSession& s, double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    while (s.phase == WebRunPhase::Running) {
        bool ended = false;
        if (EngineStatus status = StepCase(s.project, s.run, s.steps, s.afterStep, ended);
            !status) {
            s.phase = WebRunPhase::Idle;
            return status.message;
        }
        if (ended) {
            if (EngineStatus status = EndOneCase(s.engine, s.cases, s.nextCase, {}); !status) {
                s.phase = WebRunPhase::Idle;
                return status.message;
            }
            // A failed series write is flagged on the feed rather than read from the status above,
            // so it needs its own check before the next case starts.
            if (s.engine.feed.seriesWriteFailed) {
                s.phase = WebRunPhase::Idle;
                return SeriesWriteFailureMessage(s.engine.feed.failedSeries,
                                                 s.engine.feed.seriesFolder);
            }
            ++s.nextCase;
            // With three cases the indexes are 0, 1 and 2; when the last ends, nextCase becomes 3
            // and the run is Finished.
            if (s.nextCase >= s.cases.size()) {
                s.phase = WebRunPhase::Finished;
                s.run.stopped = 1;
                return "";
            }
            if (std::string refusal = BeginWebCase(s); !refusal.empty()) {
                return refusal;
            }
        }
        if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) {
            break;
        }
    }
    return "";
}

// Does nothing when Idle, so opening or clearing a project can call it unconditionally. A Finished
// run is also taken back to Idle, with its step count cleared and the structure refreshed.
void QuitWebRun(WebSession& s) {
    if (s.phase == WebRunPhase::Idle) {
        return;
    }
    s.phase = WebRunPhase::Idle;
    s.run.stopped = 1;
    s.run.step = 0;
    // No case is in progress any more: the refresh below writes no series file, so that no file
    // holds a case only in part (as zelmora-cli leaves none of a case a stop cut short).
    s.run.caseIndex = 0;
    if (s.project.hasStructure()) {
        // The structure ran until now, so the refresh has nothing to refuse.
        static_cast<void>(RefreshEntireStructure(s.engine));
    }
}

namespace {

ViewRunInfo RunInfoOf(const WebSession& s) {
    ViewRunInfo info;
    info.dz = s.project.dz;
    info.dt = s.project.dt;
    info.steps = MakeGraphRunInfo(s.project, s.run).elapsedSteps;
    info.msPerStep = s.run.msPerStep;
    info.stopped = s.run.stopped == 1;
    return info;
}

}  // namespace

std::string DrawWebGraph(const WebSession& s, const CZelDoc& doc, int w, int h) {
    CommandCanvas canvas(w, h);
    canvas.clear();
    DrawGraph(doc, RunInfoOf(s), canvas);
    return canvas.take();
}

std::string DrawWebTransmission(const WebSession& s, int w, int h) {
    CommandCanvas canvas(w, h);
    canvas.clear();
    if (!s.project.hasStructure()) {
        return canvas.take();
    }
    TransmissionCurveSet set;
    if (EngineStatus status = ComputeTransmissionCurves(s.project, 400, 8, set); !status) {
        canvas.text(30, 30, status.message);
        return canvas.take();
    }
    TransmissionPlot plot;
    plot.title = s.project.title;
    plot.curves = set.curves;
    // The note appears only when some combinations have no curve: 6 curves out of 10 combinations
    // give "6 of 10 curves", while equal counts leave it unset.
    if (set.combinations > static_cast<int>(set.curves.size())) {
        plot.note = std::to_string(set.curves.size()) + " of " + std::to_string(set.combinations) +
                    " curves";
    }
    DrawTransmissionPlot(plot, canvas);
    return canvas.take();
}
