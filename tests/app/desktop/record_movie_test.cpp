// "Record Movie...": the active graph window's drawings during the next Run, until its case
// ends, as a movie file; the refusals and failures told as messages.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>

#include "app/desktop/command_handlers.h"
#include "app/desktop/zel_view.h"
#include "app/movie/movie_decoding.h"
#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

template <class Condition>
bool SpinUntil(Condition done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

// The double-barrier example with a time step a fiftieth as long: its first case lasts long
// enough for the window to draw it many times.
std::string LongFirstCase(const TempDir& dir) {
    const std::string project = CopyExample("double-barrier", dir.path().string());
    std::string text = readFileBytes(project);
    const std::string step = "time\t\t\t5\t";
    const std::size_t at = text.find(step);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) {
        text.replace(at, step.size(), "time\t\t\t0.1\t");
    }
    writeFileBytes(project, text);
    return project;
}

TEST(DesktopThreads, RecordMovieRecordsTheWindowDuringTheFirstCaseOfTheNextRun) {
    for (const char* name : {"case.mp4", "case.gif"}) {
        TempDir dir;
        const std::string project = LongFirstCase(dir);
        WorkingFolder inside(dir.path());
        Desktop d;
        d.start();
        d.project.files.push_back(project);
        d.project.notes.push_back(std::string("recorded"));
        d.choose(kIdOpenProject);
        ASSERT_EQ(d.graphWindows(), 1u);
        const std::string movie = dir.file(name);
        d.graph.files.push_back(movie);
        d.choose(kIdRecordMovie);
        ASSERT_EQ(d.graph.fileRequests.size(), 1u);
        EXPECT_EQ(d.graph.fileRequests[0].title, "Record Movie");
        EXPECT_EQ(d.graph.fileRequests[0].initialName, "double-barrier.mp4");
        EXPECT_EQ(d.frame().statusText().toStdString(),
                  "The graph is recorded into " + movie + " during the next Run.");
        d.choose(kIdRun);
        // The recording ends with the first case; the calculation goes on with the next.
        ASSERT_TRUE(SpinUntil([&] {
            return d.app->movieRecording().phase() == MovieRecording::Phase::Idle;
        })) << name;
        EXPECT_GE(d.app->run.caseIndex.load(), 2) << name;
        d.choose(kIdQuit);
        EXPECT_EQ(d.graph.messages, std::vector<std::string>{}) << name;

        const DecodedMovie decoded = DecodeMovie(movie);
        ASSERT_TRUE(decoded.read) << name << ": " << decoded.error;
        EXPECT_GT(decoded.frames, 1) << name;
        EXPECT_EQ(d.frame().statusText().toStdString(),
                  "Movie saved as " + movie + " (" + std::to_string(decoded.frames) + " frames).");
        const QSize view = d.frame().graphWindows().front()->view().size();
        EXPECT_EQ(decoded.width, view.width() & ~1) << name;
        EXPECT_EQ(decoded.height, view.height() & ~1) << name;
    }
}

TEST(DesktopThreads, RecordMovieRefusalsAndAnUnwritableFileAreToldAndNothingIsRecorded) {
    TempDir dir;
    const std::string project = CopyExample("double-barrier", dir.path().string());
    WorkingFolder inside(dir.path());
    Desktop d;
    d.start();
    d.project.files.push_back(project);
    d.project.notes.push_back(std::string("recorded"));
    d.choose(kIdOpenProject);

    // A name of no movie format.
    d.graph.files.push_back(dir.file("movie.avi"));
    d.choose(kIdRecordMovie);
    EXPECT_EQ(d.graph.messages, std::vector<std::string>{kNotAMovieName});
    EXPECT_EQ(d.app->movieRecording().phase(), MovieRecording::Phase::Idle);

    // Chosen again while it waits for Run: the recording is cancelled.
    d.graph.messages.clear();
    d.graph.files.push_back(dir.file("waiting.mp4"));
    d.choose(kIdRecordMovie);
    EXPECT_EQ(d.app->movieRecording().phase(), MovieRecording::Phase::Armed);
    d.choose(kIdRecordMovie);
    EXPECT_EQ(d.app->movieRecording().phase(), MovieRecording::Phase::Idle);
    EXPECT_EQ(d.frame().statusText().toStdString(), "Movie recording cancelled.");
    EXPECT_FALSE(fs::exists(dir.file("waiting.mp4")));

    // A folder that does not exist: told at the first frame, when the file is made.
    const std::string unwritable = dir.file("missing/movie.mp4");
    d.graph.files.push_back(unwritable);
    d.choose(kIdRecordMovie);
    d.choose(kIdRun);
    ASSERT_TRUE(SpinUntil([&] { return !d.graph.messages.empty(); }));
    d.choose(kIdQuit);
    EXPECT_EQ(d.graph.messages,
              std::vector<std::string>{"The movie could not be saved as " + unwritable +
                                       ": No such file or directory. Any earlier file of that "
                                       "name is unchanged."});
    EXPECT_EQ(d.app->movieRecording().phase(), MovieRecording::Phase::Idle);
}

}  // namespace
