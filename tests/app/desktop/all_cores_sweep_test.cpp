// "Use All Cores": the desktop's worker shows the cases in order while the batch runner's workers
// run the others from the end of the sweep; the series files are those of a sweep on one worker,
// and Pause and Quit hold and end every worker.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>

#include "desktop_harness.h"
#include "engine/project_report.h"
#include "graphs/series_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

template <class Condition>
bool SpinUntil(Condition done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

std::map<std::string, std::string> SeriesFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".zel") {
            files[entry.path().filename().string()] = readFileBytes(entry.path().string());
        }
    }
    return files;
}

// Counts the cases started afresh, which only the batch runner's workers do; the desktop's own
// worker goes from one case to the next.
struct FreshStarts {
    static inline std::atomic<int> count{0};
    FreshStarts() {
        count = 0;
        caseStartCheckForTests = [](const CaseValues&, bool afresh) {
            if (afresh) {
                ++count;
            }
            return EngineStatus::success();
        };
    }
    ~FreshStarts() { caseStartCheckForTests = nullptr; }
    FreshStarts(const FreshStarts&) = delete;
    FreshStarts& operator=(const FreshStarts&) = delete;
};

// The desktop on a copy of the double-barrier example (31 energies) in `folder`, with one charge
// graph whose series is "q"; all cores on or off, with three workers beside its own.
void StartWithSeries(Desktop& d, const fs::path& folder, bool allCores) {
    d.start(CopyExample("double-barrier", folder.string()));
    d.app->setHelperWorkers(3);
    // Set here, not through the command, which would also change the stored setting that other
    // tests' desktops read when they start.
    d.app->run.allCores = allCores ? 1 : 0;
    ASSERT_EQ(d.checked(kIdUseAllCores), allCores);
    d.graph.seriesForDefaults = "q";
    d.choose(kIdNewCharge);
}

// Runs the whole sweep and waits for every worker.
void RunToTheEnd(Desktop& d) {
    d.choose(kIdRun);
    ASSERT_TRUE(SpinUntil([&] { return !d.app->run.gate.running() && d.app->run.stopped == 0; }));
    WaitForWorker(d.app->engine());
}

std::map<std::string, std::string> PlainRunFiles(const fs::path& folder) {
    fs::create_directory(folder);
    WorkingFolder inside(folder);
    Desktop d;
    StartWithSeries(d, folder, false);
    RunToTheEnd(d);
    d.choose(kIdQuit);
    return SeriesFiles(folder);
}

TEST(DesktopThreads, AllCoresSweepWritesThePlainRunsFilesAndEndsOnTheLastCase) {
    TempDir dir;
    const auto plain = PlainRunFiles(dir.path() / "plain");
    ASSERT_EQ(plain.size(), 32u) << "a header and 31 cases";

    const fs::path folder = dir.path() / "all";
    fs::create_directory(folder);
    WorkingFolder inside(folder);
    FreshStarts fresh;
    Desktop d;
    StartWithSeries(d, folder, true);
    ASSERT_TRUE(d.checked(kIdUseAllCores));
    RunToTheEnd(d);
    EXPECT_EQ(CalculationError(d.app->engine()), "");
    EXPECT_GT(FreshStarts::count, 0) << "the batch runner took cases";
    // The desktop's worker ended with the last case, as a plain run does: its series stay shown.
    EXPECT_EQ(d.app->run.caseIndex, 31);
    EXPECT_EQ(d.app->run.moreCases, 0);
    EXPECT_EQ(d.app->run.sweepMsLeft, 0) << "every case finished";
    const auto all = SeriesFiles(folder);
    ASSERT_EQ(all.size(), plain.size());
    for (const auto& [name, bytes] : plain) {
        ASSERT_TRUE(all.count(name)) << name;
        EXPECT_EQ(all.at(name), bytes) << name;
    }
    d.choose(kIdQuit);
    EXPECT_EQ(d.app->run.sweepMsLeft, -1);
    EXPECT_EQ(d.app->engine().helpers, nullptr);
}

TEST(DesktopThreads, PauseHoldsTheBackgroundWorkersAndQuitEndsThemLeavingNoPartCase) {
    TempDir dir;
    const auto plain = PlainRunFiles(dir.path() / "plain");
    const fs::path folder = dir.path() / "all";
    fs::create_directory(folder);
    WorkingFolder inside(folder);
    FreshStarts fresh;
    Desktop d;
    StartWithSeries(d, folder, true);
    d.choose(kIdRun);
    // Pause as soon as the batch runner has begun: its workers are held where they are, not
    // waited for until they end.
    ASSERT_TRUE(SpinUntil([&] { return FreshStarts::count > 0; }));
    d.choose(kIdRun);
    EXPECT_FALSE(d.checked(kIdRun));
    EXPECT_TRUE(d.app->run.gate.parked()) << "every worker holds still";
    EXPECT_EQ(d.app->run.gate.workersRunning(), 4) << "the window's worker and three more";
    const int starts = FreshStarts::count;
    const auto atPause = SeriesFiles(folder);
    QTest::qWait(100);
    EXPECT_EQ(FreshStarts::count, starts);
    EXPECT_EQ(SeriesFiles(folder), atPause) << "nothing written while paused";

    // Resumed, until the batch runner has finished a case of its own near the end of the sweep;
    // then paused again.
    d.choose(kIdRun);
    EXPECT_TRUE(d.checked(kIdRun));
    ASSERT_TRUE(SpinUntil([&] { return fs::exists(folder / SeriesDataFileName("q", 30)); }));
    d.choose(kIdRun);
    const int shown = d.app->run.caseIndex;
    // Project Information's estimate is the sweep's, which counts the background's cases.
    ASSERT_GT(d.app->run.sweepMsLeft, 0);
    const auto lines = ProjectReportLines(d.app->project, d.app->run);
    EXPECT_EQ(lines.back(),
              "Estimated Time Left (Hours):\t" + HoursLeftText(d.app->run.sweepMsLeft, 1.0));

    // Quit while paused.
    d.choose(kIdQuit);
    EXPECT_FALSE(d.app->run.thread.joinable());
    EXPECT_EQ(d.app->engine().helpers, nullptr);
    EXPECT_FALSE(d.app->run.gate.running());
    EXPECT_FALSE(d.enabled(kIdQuit));
    // Every file left is a whole case of a plain run, but the one the window showed when Quit
    // cut it short (saved as a plain run's Quit saves it).
    const auto left = SeriesFiles(folder);
    EXPECT_TRUE(left.count(SeriesDataFileName("q", 30)));
    for (const auto& [name, bytes] : left) {
        if (name == SeriesDataFileName("q", shown)) {
            continue;
        }
        ASSERT_TRUE(plain.count(name)) << name;
        EXPECT_EQ(bytes, plain.at(name)) << name;
    }
}

// Settings kept in a folder of this test's own while it runs.
class OwnSettingsFolder {
  public:
    explicit OwnSettingsFolder(const fs::path& folder) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder.string()));
    }
    ~OwnSettingsFolder() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    OwnSettingsFolder(const OwnSettingsFolder&) = delete;
    OwnSettingsFolder& operator=(const OwnSettingsFolder&) = delete;
};

TEST(DesktopAllCores, OffAtFirstThenRememberedInTheSettings) {
    TempDir dir;
    WorkingFolder inside(dir.path());
    OwnSettingsFolder settings(dir.path() / "settings");
    for (const bool expected : {false, true, false}) {
        Desktop d;
        d.start(CopyExample("double-barrier", dir.path().string()));
        EXPECT_EQ(d.checked(kIdUseAllCores), expected);
        d.choose(kIdUseAllCores);
        EXPECT_EQ(d.checked(kIdUseAllCores), !expected);
    }
}

}  // namespace
