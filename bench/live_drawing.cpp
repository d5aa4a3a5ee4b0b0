// Live drawing during a run: five graph windows open (entire structure, charge, current,
// spectrum, centre of charge) while a whole calculation runs in the desktop program. Reports the
// event loop's longest answer to a posted event and the step rate as a fraction of the same
// calculation with the same five graph documents and no window.
//
//   live_drawing [PROJECT.prj] [ROUNDS]     (default examples/double-barrier.prj, 3 rounds)

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/child_frame.h"
#include "app/desktop/command_table.h"
#include "app/desktop/main_frame.h"
#include "app/desktop/repaint_notifier.h"
#include "app/desktop/zel_app.h"
#include "app/desktop/zel_view.h"
#include "batch/batch_dialogs.h"
#include "engine/run/open_project.h"
#include "graphs/graph_kind.h"

namespace {

using Clock = std::chrono::steady_clock;

const GraphKind kGraphKinds[] = {GraphKind::Charge, GraphKind::Current, GraphKind::Spectrum,
                                 GraphKind::Centre};

// Every dialog confirmed as shown, as a command-line run confirms it; no project note.
struct ConfirmingDialogs : BatchDialogs, ProjectDialogs {
    std::optional<std::string> projectNote(const std::string&) override { return std::nullopt; }
};

struct NoBoxes : ShellBoxes {
    void welcome() override {}
    void about() override {}
    void projectReport(const std::vector<std::string>&) override {}
};

// Posts a time-stamped event every 5 ms and keeps the longest wait until the loop answered it.
class LatencyProbe : public QObject {
  public:
    LatencyProbe() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            QCoreApplication::postEvent(this, new QEvent(kProbe));
            posted_.restart();
        });
        timer_.start(5);
    }
    double longestMs() const { return longestNs_ / 1e6; }
    long long answers() const { return answers_; }

  protected:
    void customEvent(QEvent* event) override {
        if (event->type() == kProbe) {
            longestNs_ = std::max(longestNs_, static_cast<double>(posted_.nsecsElapsed()));
            ++answers_;
        }
    }

  private:
    static inline const QEvent::Type kProbe =
        static_cast<QEvent::Type>(QEvent::registerEventType());
    QTimer timer_;
    QElapsedTimer posted_;
    double longestNs_ = 0;
    long long answers_ = 0;
};

// The calculation alone: the same five documents, no window, no drawing.
double HeadlessSeconds(const std::string& path) {
    ProjectSource source;
    if (const Status read = ReadProjectSource(path, source); !read) {
        std::fprintf(stderr, "%s\n", read.message.c_str());
        std::exit(1);
    }
    Project project;
    RunState run;
    DocumentList documents;
    BatchDialogs dialogs;
    EngineContext context(project, run, documents, dialogs);
    AdoptProjectSource(source, project, run);
    if (const Status built = BuildOpenedProject(context); !built) {
        std::fprintf(stderr, "%s\n", built.message.c_str());
        std::exit(1);
    }
    for (const GraphKind kind : kGraphKinds) {
        run.graphRequest = RequestCode(kind);
        GraphCommandContext commands = GraphCommands(context);
        NewGraph(commands, kind);
    }
    const auto start = Clock::now();
    if (const Status started = OnRun(context); !started) {
        std::fprintf(stderr, "%s\n", started.message.c_str());
        std::exit(1);
    }
    WaitForWorker(context);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EndCalculation(context);
    return seconds;
}

struct WindowRun {
    double seconds = 0;
    double longestAnswerMs = 0;
    long long repaints = 0;
    long long drawings = 0;  // graphs drawn by the windows' views
};

WindowRun WithWindows(const std::string& path) {
    CZelApp app([](QWidget*) {
        return MakeDesktopPorts(std::make_shared<ConfirmingDialogs>(), std::make_shared<NoBoxes>());
    });
    app.InitInstance(path);
    for (const int id : {kIdNewCharge, kIdNewCurrent, kIdNewEnergy, kIdNewCentre}) {
        app.runCommand(id);
    }
    LatencyProbe probe;
    QCoreApplication::processEvents();
    const auto start = Clock::now();
    app.runCommand(kIdRun);
    while (app.run.moreCases != 0 || app.run.stopped != 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    WaitForWorker(app.engine());
    WindowRun result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.longestAnswerMs = probe.longestMs();
    result.repaints = app.notifier().repaints();
    for (CChildFrame* window : app.mainFrame().graphWindows()) {
        result.drawings += window->view().drawings();
    }
    app.runCommand(kIdQuit);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    const std::string project = argc > 1 ? argv[1] : "examples/double-barrier.prj";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    // Series files (none are named here) and settings stay out of the way.
    const auto folder = std::filesystem::temp_directory_path() / "zelmora-live-drawing";
    std::filesystem::create_directories(folder);
    const std::string path = std::filesystem::absolute(project).string();
    std::filesystem::current_path(folder);

    std::vector<double> headless, windowed, answers;
    long long repaints = 0;
    for (int r = 0; r < rounds; ++r) {
        headless.push_back(HeadlessSeconds(path));
        const WindowRun w = WithWindows(path);
        windowed.push_back(w.seconds);
        answers.push_back(w.longestAnswerMs);
        repaints += w.repaints;
        std::printf(
            "round %d: no window %.3f s, five windows %.3f s, longest answer %.1f ms, "
            "%lld repaints, %lld graph drawings\n",
            r + 1, headless.back(), w.seconds, w.longestAnswerMs, w.repaints, w.drawings);
    }
    std::sort(headless.begin(), headless.end());
    std::sort(windowed.begin(), windowed.end());
    const double medianHeadless = headless[headless.size() / 2];
    const double medianWindowed = windowed[windowed.size() / 2];
    std::printf(
        "median: step rate with five windows = %.1f %% of the rate with none; longest "
        "answer to a posted event %.1f ms (worst round)\n",
        100 * medianHeadless / medianWindowed, *std::max_element(answers.begin(), answers.end()));
    return 0;
}
