/*
 * Turns menu commands into calls on the core functions, handing them the application's project,
 * run state and dialog ports. Setup and graph commands first take a context from the application
 * and keep it in a local for the length of the call. Saving, printing and recording choose their
 * graph through GraphToActOn, which has already told the user the reason when it returns null, so
 * callers just stop. Save Graph and the project report hold the worker's gate while they read what
 * a calculation may be changing.
 */
#include "app/desktop/command_handlers.h"

#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

#include "app/desktop/current_voltage_window.h"
#include "app/desktop/help_window.h"
#include "app/desktop/main_frame.h"
#include "app/desktop/print_preview_keys.h"
#include "app/desktop/transmission_window.h"
#include "app/desktop/view_bridge.h"
#include "app/desktop/zel_app.h"
#include "app/movie/movie_file.h"
#include "batch/background_sweep.h"
#include "batch/case_runner.h"
#include "batch/usable_cores.h"
#include "engine/project_report.h"
#include "engine/run/graph_feed.h"
#include "engine/run/structure_refresh.h"
#include "graphs/graph_file.h"
#include "graphs/graph_kind.h"
#include "graphs/view_electron.h"
#include "setup/bias_resolution_defaults.h"
#include "setup/interaction_setup.h"
#include "setup/square_structure.h"
#include "setup/structure_import.h"
#include "setup/triangle_structure.h"
#include "setup/wavepacket_setup.h"

namespace {

// The request code goes into the run state before the graph is made, and both come from the same
// kind, so they cannot disagree.
void NewGraphOfKind(CZelApp& app, GraphKind kind) {
    app.run.graphRequest = RequestCode(kind);
    GraphCommandContext commands = app.graphCommands();
    NewGraph(commands, kind);
}

// The handlers below pass 2n + 3 regions for the number n in their names: 5 for 1, 7 for 2 and 9
// for 3. A new fixed size has to follow the same count.
void Square(CZelApp& app, StructureKind kind, int regions) {
    SetupContext context = app.setupContext();
    BuildSquareStructure(context, kind, regions);
}

void SquareN(CZelApp& app, StructureKind kind) {
    SetupContext context = app.setupContext();
    BuildSquareStructureN(context, kind);
}

// The row count grows by three for each further barrier or well, 3n + 1 in all: 4 for 1, 7 for 2
// and 10 for 3.
void Triangle(CZelApp& app, StructureKind kind, int rows) {
    SetupContext context = app.setupContext();
    BuildTriangleStructure(context, kind, rows);
}

void TriangleN(CZelApp& app, StructureKind kind) {
    SetupContext context = app.setupContext();
    BuildTriangleStructureN(context, kind);
}

// The command is a template argument, so one body serves the setup functions that need nothing but
// the context. The context is a named local because Command takes it by non-const reference.
template <void (*Command)(SetupContext&)>
void Setup(CZelApp& app) {
    SetupContext context = app.setupContext();
    Command(context);
}

// The graph Save Graph and Print Graph act on: the active graph window's, else the latest one's.
// When the Transmission or the Current–Voltage window is in front, or no graph window is open,
// the user is told so and there is none.
CZelDoc* GraphToActOn(CZelApp& app, const char* transmissionInFront,
                      const char* currentVoltageInFront, const char* noGraph) {
    // currentSubWindow still names the front window while the application itself is inactive, when
    // activeSubWindow may be null. With no sub-window it is null, both casts below then fail, and
    // the choice falls to activeDocument.
    QMdiSubWindow* front = app.mainFrame().mdiArea()->currentSubWindow();
    if (dynamic_cast<TransmissionWindow*>(front) != nullptr) {
        app.ports().graph->message(transmissionInFront);
        return nullptr;
    }
    if (dynamic_cast<CurrentVoltageWindow*>(front) != nullptr) {
        app.ports().graph->message(currentVoltageInFront);
        return nullptr;
    }
    CZelDoc* doc = app.mainFrame().activeDocument();
    if (doc == nullptr) {
        app.ports().graph->message(noGraph);
    }
    return doc;
}

// Shared by Entire Structure and Open Series. The status goes to showRefusal whatever the outcome,
// so a successful refresh passes through there too.
void RefreshShowingRefusal(CZelApp& app) {
    app.showRefusal(RefreshEntireStructure(app.engine()));
}

}  // namespace

void OnOpenProject(CZelApp& app) {
    OpenProject(app.engine(), *app.ports().project, app.projectState);
}

void OnSaveProject(CZelApp& app) {
    SaveProject(app.project, *app.ports().project, app.projectState);
}

void OnOpenSeries(CZelApp& app) {
    GraphCommandContext commands = app.graphCommands();
    // The refresh is passed as a callback, which leaves it to OpenSeries whether and when to run
    // it, while a refusal still reaches the user.
    OpenSeries(commands, app.run.drawEnabled, [&app] { RefreshShowingRefusal(app); });
}

void OnExit(CZelApp& app) {
    // close() sends the main window a close event, so the window can still react to it or refuse,
    // which ending the application directly would not allow.
    app.mainFrame().close();
}

void OnNewProbability(CZelApp& app) {
    NewGraphOfKind(app, GraphKind::Density);
}

void OnNewCharge(CZelApp& app) {
    NewGraphOfKind(app, GraphKind::Charge);
}

void OnNewCurrent(CZelApp& app) {
    NewGraphOfKind(app, GraphKind::Current);
}

void OnNewEnergy(CZelApp& app) {
    NewGraphOfKind(app, GraphKind::Spectrum);
}

void OnNewCentre(CZelApp& app) {
    NewGraphOfKind(app, GraphKind::Centre);
}

void OnOpenGraph(CZelApp& app) {
    GraphCommandContext commands = app.graphCommands();
    OpenGraph(commands);
}

void OnCloseGraph(CZelApp& app) {
    if (CZelDoc* doc = app.mainFrame().activeDocument()) {
        app.closeGraph(*doc);
    }
}

void OnCloseAllGraphs(CZelApp& app) {
    GraphCommandContext commands = app.graphCommands();
    CloseAllGraphs(commands, app.run.drawEnabled);
}

void OnSaveGraph(CZelApp& app) {
    if (CZelDoc* doc =
            GraphToActOn(app, kTransmissionNotSaved, kCurrentVoltageNotSaved, kNoGraphToSave)) {
        // Taken only once a graph is chosen, so the worker is not held up while GraphToActOn shows
        // a message. It lasts to the end of the block and so covers both the run information and
        // the saving.
        WorkerHoldGuard held(app.run.gate);
        SaveGraph(*doc, MakeGraphRunInfo(app.project, app.run), app.engine().feed.seriesFolder,
                  *app.ports().graph);
    }
}

void OnRecordMovie(CZelApp& app) {
    // Tested before a graph is chosen, so that a recording can be ended whichever window is in
    // front, even the Transmission window.
    if (app.movieRecording().phase() != MovieRecording::Phase::Idle) {
        app.stopRecording();
        return;
    }
    CZelDoc* doc =
        GraphToActOn(app, kTransmissionNotRecorded, kCurrentVoltageNotRecorded, kNoGraphToRecord);
    if (doc == nullptr) {
        return;
    }
    FileDialogRequest request;
    request.title = "Record Movie";
    request.filter = kMovieFilter;
    request.defaultExtension = "mp4";
    request.initialName = app.project.title + ".mp4";
    const std::optional<std::string> path = app.ports().graph->saveFile(request);
    if (!path) {
        return;
    }
    // Checked before arming: a cancelled dialog or a name of no movie format leaves the recording
    // idle and the command ready to be chosen again.
    if (!MovieFormatOfPath(*path)) {
        app.ports().graph->message(kNotAMovieName);
        return;
    }
    app.movieRecording().arm(*doc, *path);
    // A stopped value of zero means a calculation is under way, so the recording starts within the
    // present case; any other value makes it wait for the next Run.
    app.mainFrame().showStatusText(
        app.run.stopped.load() == 0
            ? "Recording the graph into " + *path + " until the case ends."
            : "The graph is recorded into " + *path + " during the next Run.");
    app.pollRecording();
}

void OnPrintGraph(CZelApp& app) {
    CZelDoc* doc =
        GraphToActOn(app, kTransmissionNotPrinted, kCurrentVoltageNotPrinted, kNoGraphToPrint);
    if (doc == nullptr) {
        return;
    }
    // Live drawing pauses while the preview is open; the preview's Print button prints the same
    // page through the printer dialog.
    BeginPrintPreview(app.print);
    QPrintPreviewDialog preview(&app.printer(), &app.mainFrame());
    ReachPreviewButtonsByKeyboard(preview);
    // The preview may ask for its page more than once, for instance after a change of paper or
    // orientation. Each request therefore makes its own painter, whose destruction ends the print
    // job, and reads the resolution in dots per inch from the printer it is given.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&app, doc](QPrinter* printer) {
                         QPainter painter(printer);
                         PrintGraphPage(painter, printer->resolution(), *doc, app.printRunInfo(),
                                        app.print, *app.ports().graph);
                     });
    preview.exec();
    // exec() returns only when the preview is closed, so this ends the pause begun above. The
    // repaint that follows brings the views up to date with what was not drawn meanwhile.
    EndPrinting(app.print);
    app.mainFrame().repaintViews();
}

void OnPrintSetup(CZelApp& app) {
    // The dialog works on the application's one printer object, the same that OnPrintGraph
    // previews with, so the chosen page layout carries over to the next print.
    QPageSetupDialog dialog(&app.printer(), &app.mainFrame());
    dialog.exec();
}

void OnSquareBarrier1(CZelApp& app) {
    Square(app, StructureKind::Barrier, 5);
}
void OnSquareBarrier2(CZelApp& app) {
    Square(app, StructureKind::Barrier, 7);
}
void OnSquareBarrier3(CZelApp& app) {
    Square(app, StructureKind::Barrier, 9);
}
void OnSquareBarrierN(CZelApp& app) {
    SquareN(app, StructureKind::Barrier);
}
void OnSquareWell1(CZelApp& app) {
    Square(app, StructureKind::Well, 5);
}
void OnSquareWell2(CZelApp& app) {
    Square(app, StructureKind::Well, 7);
}
void OnSquareWell3(CZelApp& app) {
    Square(app, StructureKind::Well, 9);
}
void OnSquareWellN(CZelApp& app) {
    SquareN(app, StructureKind::Well);
}
void OnTriangleBarrier1(CZelApp& app) {
    Triangle(app, StructureKind::Barrier, 4);
}
void OnTriangleBarrier2(CZelApp& app) {
    Triangle(app, StructureKind::Barrier, 7);
}
void OnTriangleBarrier3(CZelApp& app) {
    Triangle(app, StructureKind::Barrier, 10);
}
void OnTriangleBarrierN(CZelApp& app) {
    TriangleN(app, StructureKind::Barrier);
}
void OnTriangleWell1(CZelApp& app) {
    Triangle(app, StructureKind::Well, 4);
}
void OnTriangleWell2(CZelApp& app) {
    Triangle(app, StructureKind::Well, 7);
}
void OnTriangleWell3(CZelApp& app) {
    Triangle(app, StructureKind::Well, 10);
}
void OnTriangleWellN(CZelApp& app) {
    TriangleN(app, StructureKind::Well);
}

void OnImportFile(CZelApp& app) {
    Setup<ImportStructureFile>(app);
}
void OnModifyStructure(CZelApp& app) {
    Setup<ModifyQuantumStructure>(app);
}
void OnClearStructure(CZelApp& app) {
    Setup<ClearStructure>(app);
}
void OnTraveling(CZelApp& app) {
    Setup<SetTravelingPacket>(app);
}
void OnLocalized(CZelApp& app) {
    Setup<SetLocalizedPacket>(app);
}
void OnElectron2Packet(CZelApp& app) {
    Setup<SetElectron2Packet>(app);
}
void OnAppliedVoltage(CZelApp& app) {
    Setup<SetAppliedVoltage>(app);
}
void OnPhonon(CZelApp& app) {
    Setup<SetPhononInteraction>(app);
}
void OnPhoton(CZelApp& app) {
    Setup<SetPhotonInteraction>(app);
}
void OnElectronInteraction(CZelApp& app) {
    Setup<SetElectronInteraction>(app);
}
void OnResolution(CZelApp& app) {
    Setup<SetResolution>(app);
}
void OnDefaultSettings(CZelApp& app) {
    Setup<SetDefaultSettings>(app);
}

void OnRunCommand(CZelApp& app) {
    // The helpers are chosen only when the press count is zero; later presses leave them as they
    // are. With the option off, a default HelperStarter replaces the one an earlier run may have
    // left.
    if (app.run.runPresses == 0) {
        // With "Use All Cores" the batch runner's workers take the cases from the end of the
        // sweep, one core being this worker's.
        app.engine().startHelpers = app.run.allCores != 0
                                        ? BackgroundSweepStarter(app.helperWorkers(), kDefaultLanes)
                                        : HelperStarter();
    }
    // A structure or packet the engine cannot use is refused with its reason; nothing starts.
    const EngineStatus status = OnRun(app.engine());
    app.showRefusal(status);
    // Read again after OnRun, since the count may have changed there. Only a successful start with
    // a count of one begins the watch, so presses that find a higher count do not begin another.
    if (status && app.run.runPresses == 1) {
        app.watchCalculation();
    }
}

// Quit acts on the engine alone; leaving the program is the work of OnExit.
void OnQuitCommand(CZelApp& app) {
    OnQuit(app.engine());
}

void OnUseAllCores(CZelApp& app) {
    // The flag is kept as 0 or 1 but stored in the settings as a boolean. A sweep already under
    // way keeps its helpers, because OnRunCommand looks at the flag only when the press count is
    // zero.
    app.run.allCores = app.run.allCores != 0 ? 0 : 1;
    app.settings().setValue(kUseAllCoresKey, app.run.allCores != 0);
}

void OnToggleToolbar(CZelApp& app) {
    QToolBar* bar = app.mainFrame().toolBar();
    // isVisibleTo asks whether the bar would show if the main window did. isVisible would answer
    // no whenever the main window is hidden, and the toggle would then show a bar that was already
    // on.
    bar->setVisible(!bar->isVisibleTo(&app.mainFrame()));
}

void OnToggleStatusBar(CZelApp& app) {
    QStatusBar* bar = app.mainFrame().statusBar();
    bar->setVisible(!bar->isVisibleTo(&app.mainFrame()));
}

void OnViewElectron1(CZelApp& app) {
    ViewElectron1(app.project);
}

void OnViewElectron2(CZelApp& app) {
    ViewElectron2(app.project);
}

void OnEntireStructure(CZelApp& app) {
    RefreshShowingRefusal(app);
}

void OnNextWindow(CZelApp& app) {
    app.mainFrame().mdiArea()->activateNextSubWindow();
}

void OnCascade(CZelApp& app) {
    app.mainFrame().mdiArea()->cascadeSubWindows();
}

void OnTile(CZelApp& app) {
    app.mainFrame().mdiArea()->tileSubWindows();
}

void OnHelpContents(CZelApp& app) {
    app.helpWindow().showContents();
}

void OnProjectInformation(CZelApp& app) {
    // Declared outside the guarded block so that the report box opens after the worker is
    // released; otherwise the calculation would stand still for as long as the box stays open.
    std::vector<std::string> lines;
    {
        // The worker changes the current case's values between steps: read them while it is
        // parked.
        WorkerHoldGuard held(app.run.gate);
        lines = ProjectReportLines(app.project, app.run);
    }
    app.ports().boxes->projectReport(lines);
}

void OnAbout(CZelApp& app) {
    app.ports().boxes->about();
}
