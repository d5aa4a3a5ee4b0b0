#pragma once

// The application object: owns the one project, run state, document list, run control and print
// state of the program, the main window and the ports through which the commands ask the user.
// Start-up, the commands' dispatch and exit go through it.

#include <QSettings>
#include <memory>
#include <string>

#include "app/desktop/desktop_ports.h"
#include "app/desktop/movie_recording.h"
#include "engine/run/calculation.h"
#include "graphs/document_list.h"
#include "graphs/graph_commands.h"
#include "setup/project_commands.h"
#include "setup/setup_context.h"
#include "views/print_page.h"
#include "views/view_run_info.h"

class CMainFrame;
class HelpWindow;
class QPixmap;
class QPrinter;
class RepaintNotifier;

inline constexpr const char* kProfileKey = "Zelmora Application";
// The setting that keeps "Use All Cores" between sessions.
inline constexpr const char* kUseAllCoresKey = "operation/useAllCores";

class CZelApp {
  public:
    explicit CZelApp(PortsFactory makePorts);
    ~CZelApp();
    CZelApp(const CZelApp&) = delete;
    CZelApp& operator=(const CZelApp&) = delete;

    // Start-up: the main window, Open Project's start-up run with `commandLine` (the project to
    // read, "" for none), the window shown maximised and the welcome box. Returns false when the
    // program cannot start.
    bool InitInstance(const std::string& commandLine);

    // Runs the handler of a command of the table, then repaints the graph windows and brings the
    // Transmission window, caption and commands up to date.
    void runCommand(int id);

    // The main window is closing: the save question; true when it may close, having ended the
    // calculation.
    bool queryClose();

    // Closes one graph document (the close box of its window, "C&lose Graph").
    void closeGraph(CZelDoc& doc);
    // Shows a refusal of the engine as a message; nothing when `status` is ok.
    void showRefusal(const EngineStatus& status);
    // Run has started the worker: once it ends, what went wrong is shown as a message: a case the
    // engine refused (the calculation then ends as Quit ends it), series files that could not be
    // written.
    void watchCalculation() { watchingWorker_ = true; }
    // Shows those messages once the watched worker has ended; polled by a timer.
    void reportCalculationEnd();

    // "Record Movie...": the recording of a graph window's frames.
    MovieRecording& movieRecording() { return recording_; }
    // Begins an armed recording once a calculation runs and ends one whose case has ended;
    // polled by a timer and before every frame.
    void pollRecording();
    // A graph window has drawn `picture` of `doc`.
    void recordingFrameDrawn(const CZelDoc& doc, const QPixmap& picture);
    // Ends the recording (the command again, the window closing): the movie saved, or the
    // message why not.
    void stopRecording();
    // `doc` is about to be deleted: a recording of its window ends.
    void recordingDocumentClosing(const CZelDoc& doc);

    // The run values a drawing reads, taken now.
    ViewRunInfo viewRunInfo() const;
    // The run values of a printed page: the steps and speed of the latest screen drawing, the
    // rest taken now.
    ViewRunInfo printRunInfo() const;

    EngineContext& engine() { return *engine_; }
    CMainFrame& mainFrame() { return *frame_; }
    DesktopPorts& ports() { return ports_; }
    SetupContext setupContext();
    GraphCommandContext graphCommands();
    RepaintNotifier& notifier() { return *notifier_; }
    QPrinter& printer();
    HelpWindow& helpWindow();
    QSettings& settings() { return settings_; }
    // The batch runner's workers of an all-core sweep: one for each usable core but the one of
    // the calculation's own worker (at least one); a test may set another count.
    int helperWorkers() const;
    void setHelperWorkers(int workers) { helperWorkers_ = workers; }

    Project project;
    RunState run;
    DocumentList documents;
    PrintState print;
    ProjectCommandState projectState;
    // The run values of the latest screen drawing: the printed page shows its steps and speed.
    ViewRunInfo latestDrawing;

  private:
    void exitInstance();
    // Tells the user how a recording ended: the file and its frames, or the failure.
    void recordingEnded(bool saved, const std::string& error, int frames);

    PortsFactory makePorts_;
    QSettings settings_;
    DesktopPorts ports_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<RepaintNotifier> notifier_;
    std::unique_ptr<EngineContext> engine_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<HelpWindow> help_;
    bool exited_ = false;
    bool watchingWorker_ = false;
    MovieRecording recording_;
    int helperWorkers_ = 0;  // 0: from the usable cores
};
