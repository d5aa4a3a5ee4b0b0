// Run, pause, resume and the endings of a calculation, through the window, with the worker
// drawing live into the graph windows.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/desktop/repaint_notifier.h"
#include "app/desktop/zel_view.h"
#include "batch/cli_main.h"
#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Lets the event loop run until `done` holds (or a generous limit passes).
template <class Condition>
bool SpinUntil(Condition done) {
    // The steady clock keeps the 60 seconds true even if the system time is changed meanwhile.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        // qWait runs the event loop, so timers and queued events are handled between two looks at
        // the condition; a plain sleep would hold them up.
        QTest::qWait(5);
    }
    return true;
}

// Maps each .zel file's name to its whole content. Other files in the folder are passed over, so
// two folders can be compared by their series alone.
std::map<std::string, std::string> SeriesFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".zel") {
            files[entry.path().filename().string()] = readFileBytes(entry.path().string());
        }
    }
    return files;
}

TEST(DesktopThreads, RunThreeTimesStartsPausesAndResumesThenQuitEnds) {
    TempDir dir;
    WorkingFolder inside(dir.path());
    Desktop d;
    d.start(CopyExample("bias-sweep", dir.path().string()));
    // Run is a toggle: the first press starts, the second pauses and the third resumes, and the
    // menu's check mark follows.
    const bool expected[] = {true, false, true};
    for (const bool on : expected) {
        d.choose(kIdRun);
        EXPECT_EQ(d.checked(kIdRun), on);
        // The calculation exists from its first case on.
        ASSERT_TRUE(SpinUntil([&] { return d.app->run.stopped == 0; }));
        EXPECT_TRUE(d.enabled(kIdQuit));
    }
    // While it runs: nothing that changes the project, but reading and viewing stay.
    for (const int id : {kIdOpenProject, kIdResolution, kIdTraveling, kIdAppliedVoltage,
                         kIdClearStructure, kIdDefaultSettings, kIdCloseAllGraphs}) {
        EXPECT_FALSE(d.enabled(id)) << FindCommand(id)->menuText << " while running";
    }
    for (const int id : {kIdQuit, kIdRun, kIdProjectInformation, kIdNewCharge, kIdSaveProject,
                         kIdViewElectron1, kIdCascade, kIdHelpContents, kIdAbout}) {
        EXPECT_TRUE(d.enabled(id)) << FindCommand(id)->menuText << " while running";
    }
    // Quit comes while the calculation is running again after the third press. The worker must
    // already be joined when choose() returns, since nothing waits before the checks.
    d.choose(kIdQuit);
    EXPECT_EQ(d.app->run.stopped, 1);
    EXPECT_FALSE(d.app->run.thread.joinable());
    EXPECT_FALSE(d.checked(kIdRun));
    EXPECT_FALSE(d.enabled(kIdQuit));
    EXPECT_TRUE(d.enabled(kIdRun)) << "a new calculation may start";
}

TEST(DesktopThreads, QuitWhilePausedEndsWithoutHanging) {
    TempDir dir;
    WorkingFolder inside(dir.path());
    Desktop d;
    d.start(CopyExample("bias-sweep", dir.path().string()));
    d.choose(kIdRun);
    // A short head start for the worker; the test holds wherever the pause then catches it.
    QTest::qWait(10);
    d.choose(kIdRun);
    d.choose(kIdQuit);
    // The two presses are forgotten, so the next Run counts as a first press and not as a resume.
    EXPECT_EQ(d.app->run.runPresses, 0);
    EXPECT_FALSE(d.app->run.thread.joinable());
}

TEST(DesktopThreads, ClosingTheOnlyGraphWindowEndsTheCalculation) {
    TempDir dir;
    WorkingFolder inside(dir.path());
    Desktop d;
    d.start(CopyExample("bias-sweep", dir.path().string()));
    d.choose(kIdRun);
    QTest::qWait(20);
    ASSERT_EQ(d.graphWindows(), 1u);
    // Closing the last graph window has to end the calculation by itself; Quit is not chosen here.
    d.frame().graphWindows()[0]->close();
    EXPECT_EQ(d.graphWindows(), 0u);
    EXPECT_EQ(d.app->run.stopped, 1);
    EXPECT_FALSE(d.app->run.thread.joinable());
    EXPECT_EQ(d.app->run.openGraphs, 0);
    EXPECT_FALSE(d.enabled(kIdRun)) << "no graph window: nothing to run";
    // Deferred deletions are not carried out by sendPostedEvents unless asked for by type. The
    // closed window is deleted here, before the menu is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(d.frame().menuShown(), kMainMenu);
}

TEST(DesktopThreads, ExitWhilePausedReleasesAndJoinsTheWorker) {
    TempDir dir;
    WorkingFolder inside(dir.path());
    Desktop d;
    d.start(CopyExample("bias-sweep", dir.path().string()));
    d.choose(kIdRun);
    d.choose(kIdRun);
    d.frame().show();
    // The answer must be queued before close(), which asks whether to save the project and takes
    // it from there.
    d.project.answers.push_back(YesNoCancel::No);
    // A paused worker has to be released before it is joined, or close() would wait for it without
    // end.
    EXPECT_TRUE(d.frame().close());
    EXPECT_FALSE(d.app->run.thread.joinable());
}

TEST(DesktopThreads, RunRefusedByTheEngineShowsItsMessageAndStartsNothing) {
    TempDir dir;
    WorkingFolder inside(dir.path());
    Desktop d;
    d.start(CopyExample("single-barrier", dir.path().string()));
    d.app->project.e1Center = 1;  // a packet a metre away: far outside the grid
    d.choose(kIdRun);
    ASSERT_EQ(d.graph.messages.size(), 1u);
    EXPECT_FALSE(d.graph.messages[0].empty());
    EXPECT_FALSE(d.app->run.thread.joinable());
    // The refused press is not counted, so the next Run starts afresh.
    EXPECT_EQ(d.app->run.runPresses, 0);
    EXPECT_FALSE(d.checked(kIdRun));
}

TEST(DesktopThreads, AWholeRunWritesTheFilesOfTheCommandLineRunner) {
    TempDir dir;
    const std::string project = CopyExample("bias-sweep", dir.path().string());
    const fs::path desktopFolder = dir.path() / "desktop";
    fs::create_directory(desktopFolder);
    {
        // The window's run writes its series into the working folder. The block ends before the
        // command line runner starts, so the two sets of files stay in separate folders.
        WorkingFolder inside(desktopFolder);
        Desktop d;
        d.start();
        d.project.files.push_back(project);
        d.project.notes.push_back(std::string("through the window"));
        d.choose(kIdOpenProject);
        // A charge graph with the dialog's defaults, its series named after the project, as
        // zelmora-cli makes one when no graph is asked for.
        d.graph.seriesForDefaults = "bias-sweep";
        d.choose(kIdNewCharge);
        ASSERT_EQ(d.graphWindows(), 2u);
        d.choose(kIdRun);
        ASSERT_TRUE(SpinUntil([&] { return d.app->run.moreCases == 0; }));
        // No more cases being left does not mean the worker is done; waiting for it comes before
        // its error and its files are looked at.
        WaitForWorker(d.app->engine());
        EXPECT_EQ(d.app->engine().workerError, "");
        EXPECT_GT(d.app->notifier().repaints(), 0) << "the windows followed the run";
        long long drawings = 0;
        // The drawings are summed over both windows, so the check asks that the run was drawn
        // somewhere, not in each window.
        for (CChildFrame* w : d.frame().graphWindows()) {
            drawings += w->view().drawings();
        }
        EXPECT_GT(drawings, 0);
        d.choose(kIdQuit);
    }
    const fs::path cliFolder = dir.path() / "cli";
    std::ostringstream out, err;
    ASSERT_EQ(
        CliMain({"run", project, "--out", cliFolder.string(), "--quiet", "--jobs", "1"}, out, err),
        0)
        << err.str();
    // Read only now, after Quit and the end of the block above, when the desktop run has finished
    // with its files.
    const auto desktop = SeriesFiles(desktopFolder);
    const auto cli = SeriesFiles(cliFolder);
    EXPECT_EQ(desktop.size(), 7u) << "a header and six cases";
    // With equal counts, finding each runner file among the desktop's proves that the two sets of
    // names are the same.
    ASSERT_EQ(desktop.size(), cli.size());
    for (const auto& [name, bytes] : cli) {
        ASSERT_TRUE(desktop.count(name)) << name;
        EXPECT_EQ(desktop.at(name), bytes) << name;
    }
}

// What stopped a calculation early is told once the worker has ended: a sweep the engine refuses,
// series files that cannot be written.
TEST(DesktopThreads, ARefusalMetByTheWorkerIsShownWhenTheCalculationEnds) {
    TempDir dir;
    WorkingFolder inside(dir.path());
    Desktop d;
    d.start(CopyExample("single-barrier", dir.path().string()));
    Project& p = d.app->project;
    // The sweep goes from E to 2E in steps of E/1e8, which makes E / (E/1e8) = 1e8 steps. Scaling
    // by the project's own start energy keeps the first case as usable as it was.
    p.e1EStop = 2 * p.e1EStart;
    p.e1EStep = p.e1EStart / 1e8;  // a hundred million cases
    d.choose(kIdRun);
    // No message yet shows that the refusal comes from the worker and not from the Run command,
    // which checks only the first case.
    ASSERT_TRUE(d.graph.messages.empty()) << "the first case is usable: Run starts";
    ASSERT_TRUE(SpinUntil([&] { return !d.graph.messages.empty(); }));
    ASSERT_EQ(d.graph.messages.size(), 1u);
    EXPECT_NE(d.graph.messages[0].find("The sweeps make more than"), std::string::npos)
        << d.graph.messages[0];
    // The calculation has ended as Quit ends it: Run may start afresh.
    EXPECT_FALSE(d.app->run.thread.joinable());
    // These hold without Quit having been chosen: telling the refusal also winds up the
    // calculation.
    EXPECT_EQ(d.app->run.runPresses, 0);
    EXPECT_FALSE(d.checked(kIdRun));
    EXPECT_FALSE(d.enabled(kIdQuit));
    // The event loop runs on for a quarter of a second, so that a second telling of the same
    // message would be seen.
    QTest::qWait(250);
    EXPECT_EQ(d.graph.messages.size(), 1u) << "told once";
}

TEST(DesktopThreads, SeriesThatCannotBeWrittenAreToldWhenTheCalculationEnds) {
    TempDir dir;
    WorkingFolder inside(dir.path());
    Desktop d;
    d.start(CopyExample("single-barrier", dir.path().string()));
    const std::string missing = (dir.path() / "no-such-folder").string();
    // The folder is never created, so opening the series files in it fails while the calculation
    // itself can start.
    d.app->engine().feed.seriesFolder = missing;
    // The series must have a name for the message to quote; the charge graph takes this one from
    // its dialog's defaults.
    d.graph.seriesForDefaults = "q";
    d.choose(kIdNewCharge);
    d.choose(kIdRun);
    ASSERT_TRUE(SpinUntil([&] { return !d.graph.messages.empty(); }));
    ASSERT_EQ(d.graph.messages.size(), 1u);
    EXPECT_EQ(d.graph.messages[0],
              "The files of the series 'q' could not be written in " + missing + ".");
    d.choose(kIdQuit);
}

}  // namespace
