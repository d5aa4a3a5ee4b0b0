#include "app/desktop/zel_app.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <clocale>

#include "app/desktop/command_table.h"
#include "app/desktop/current_voltage_window.h"
#include "app/desktop/help_window.h"
#include "app/desktop/main_frame.h"
#include "app/desktop/repaint_notifier.h"
#include "app/desktop/transmission_window.h"
#include "batch/usable_cores.h"
#include "engine/run/graph_feed.h"
#include "graphs/series_file.h"
#include "setup/setup_commands.h"

namespace {

// How often the user-interface thread looks whether a watched calculation has ended.
constexpr int kCalculationWatchMs = 100;

}  // namespace

CZelApp::CZelApp(PortsFactory makePorts)
    : makePorts_(std::move(makePorts)), settings_(kProfileKey, "Zelmora") {
    // Qt applies the system locale when the application object is made; under a locale with a
    // decimal comma every number written to a file or read from one would change meaning. Text
    // and dates may follow the user's locale, numbers always use the C library's own.
    std::setlocale(LC_NUMERIC, "C");
}

CZelApp::~CZelApp() {
    exitInstance();
    // The windows go before the documents they show.
    if (frame_) {
        RemoveDocumentListener(documents, *frame_);
    }
    frame_.reset();
    help_.reset();
}

bool CZelApp::InitInstance(const std::string& commandLine) {
    frame_ = std::make_unique<CMainFrame>(*this);
    ports_ = makePorts_(frame_.get());
    if (ports_.graph == nullptr || ports_.setup == nullptr || ports_.project == nullptr ||
        ports_.boxes == nullptr) {
        return false;
    }
    notifier_ = std::make_unique<RepaintNotifier>([this] { frame_->repaintViews(); });
    engine_ = std::make_unique<EngineContext>(project, run, documents, *ports_.graph);
    // The main window makes and removes the graph windows with their documents; it listens after
    // the run control, so that a window is made once its document counts as open.
    AddDocumentListener(documents, *frame_);
    // The worker asks for repaints through the notifier, never touching a widget.
    RepaintNotifier* notifier = notifier_.get();
    engine_->feed.redraw = [notifier](const CZelDoc&) { notifier->request(); };
    run.drawEnabled = 1;
    auto* watch = new QTimer(frame_.get());
    QObject::connect(watch, &QTimer::timeout, frame_.get(), [this] {
        reportCalculationEnd();
        pollRecording();
    });
    watch->start(kCalculationWatchMs);

    frame_->restoreState(settings_.value("mainWindow/state").toByteArray());
    run.allCores = settings_.value(kUseAllCoresKey, false).toBool() ? 1 : 0;
    OpenProject(*engine_, *ports_.project, projectState, commandLine);
    frame_->setWindowTitle(QString::fromStdString(projectState.caption));
    frame_->updateCommands();
    // Without a window manager (a bare X server) maximising does nothing: start at the screen's
    // size.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        frame_->setGeometry(screen->availableGeometry());
    }
    frame_->showMaximized();
    ports_.boxes->welcome();
    return true;
}

void CZelApp::runCommand(int id) {
    const CommandRow* row = FindCommand(id);
    if (row == nullptr || engine_ == nullptr) {
        return;
    }
    // A command reaches here only when its rule allows it (a disabled action does not fire);
    // the rule is asked again since a stale toolbar state may have let it through.
    if (!row->rule(project, run).enabled) {
        return;
    }
    row->handler(*this);
    if (frame_ != nullptr) {
        // A command may have set any document anew (the refresh after Open Project or a setup
        // command fills or clears every graph): every graph window paints itself whole.
        frame_->repaintViews();
        RefreshTransmissionWindow(*this);
        RefreshCurrentVoltageWindow(*this);
        frame_->setWindowTitle(QString::fromStdString(projectState.caption));
        frame_->updateCommands();
    }
}

bool CZelApp::queryClose() {
    if (exited_) {
        return true;
    }
    if (!CloseMainWindow(project, *ports_.project, projectState)) {
        return false;
    }
    frame_->setWindowTitle(QString::fromStdString(projectState.caption));
    settings_.setValue("mainWindow/state", frame_->saveState());
    exitInstance();
    return true;
}

void CZelApp::exitInstance() {
    if (exited_ || engine_ == nullptr) {
        return;
    }
    exited_ = true;
    // A recording under way keeps the frames it has.
    if (recording_.phase() == MovieRecording::Phase::Recording) {
        stopRecording();
    }
    ExitCalculation(*engine_);
}

void CZelApp::closeGraph(CZelDoc& doc) {
    CloseGraph(documents, engine_->hold, doc);
}

void CZelApp::pollRecording() {
    const int frames = recording_.frames();
    const bool recording = recording_.phase() == MovieRecording::Phase::Recording;
    std::string error;
    const bool fine = recording_.poll(run, error);
    if (recording && recording_.phase() == MovieRecording::Phase::Idle) {
        recordingEnded(fine, error, frames);
    }
}

void CZelApp::recordingFrameDrawn(const CZelDoc& doc, const QPixmap& picture) {
    if (recording_.document() != &doc) {
        return;
    }
    pollRecording();  // a frame of the next case is not the recorded case's
    if (recording_.phase() != MovieRecording::Phase::Recording) {
        return;
    }
    std::string error;
    if (!recording_.frameDrawn(doc, picture.toImage(), error)) {
        recordingEnded(false, error, 0);
    }
}

void CZelApp::stopRecording() {
    const int frames = recording_.frames();
    const bool recording = recording_.phase() == MovieRecording::Phase::Recording;
    std::string error;
    const bool fine = recording_.stop(error);
    if (recording) {
        recordingEnded(fine, error, frames);
    } else if (frame_ != nullptr) {
        frame_->showStatusText("Movie recording cancelled.");
    }
}

void CZelApp::recordingDocumentClosing(const CZelDoc& doc) {
    if (recording_.document() == &doc) {
        stopRecording();
    }
}

void CZelApp::recordingEnded(bool saved, const std::string& error, int frames) {
    if (!saved) {
        ports_.graph->message(error);
    } else if (frames == 0) {
        frame_->showStatusText("The movie has no frame: nothing was saved.");
    } else {
        frame_->showStatusText("Movie saved as " + recording_.path() + " (" +
                               std::to_string(frames) + " frames).");
    }
}

void CZelApp::showRefusal(const EngineStatus& status) {
    if (!status) {
        ports_.graph->message(status.message);
    }
}

void CZelApp::reportCalculationEnd() {
    if (!watchingWorker_ || engine_ == nullptr || run.gate.running()) {
        return;
    }
    // The worker has ended: what it wrote is safe to read now.
    watchingWorker_ = false;
    if (!engine_->workerError.empty()) {
        // A refused case ends the calculation as Quit does, so that the setup can be mended and
        // Run pressed again; the graphs keep what they hold.
        EndCalculation(*engine_);
        frame_->updateCommands();
        ports_.graph->message(engine_->workerError);
    }
    const GraphFeedContext& feed = engine_->feed;
    if (feed.seriesWriteFailed) {
        ports_.graph->message(SeriesWriteFailureMessage(feed.failedSeries, feed.seriesFolder));
    }
}

ViewRunInfo CZelApp::viewRunInfo() const {
    ViewRunInfo info;
    info.dz = project.dz;
    info.dt = project.dt;
    info.steps = MakeGraphRunInfo(project, run).elapsedSteps;
    info.msPerStep = run.msPerStep;
    info.stopped = run.stopped == 1;
    return info;
}

ViewRunInfo CZelApp::printRunInfo() const {
    ViewRunInfo info = viewRunInfo();
    info.steps = latestDrawing.steps;
    info.msPerStep = latestDrawing.msPerStep;
    return info;
}

int CZelApp::helperWorkers() const {
    return helperWorkers_ > 0 ? helperWorkers_ : std::max(UsableCores() - 1, 1);
}

SetupContext CZelApp::setupContext() {
    return SetupCommands(*engine_, *ports_.setup);
}

GraphCommandContext CZelApp::graphCommands() {
    return GraphCommands(*engine_);
}

QPrinter& CZelApp::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The printable area of a US Letter sheet with quarter-inch edges is the 8 by 10.5 inch
        // page the printout is laid out on.
        printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                            QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    }
    return *printer_;
}

HelpWindow& CZelApp::helpWindow() {
    if (!help_) {
        help_ = std::make_unique<HelpWindow>();
    }
    return *help_;
}
