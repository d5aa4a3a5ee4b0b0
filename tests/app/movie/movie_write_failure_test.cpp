// A movie that cannot be written: one line naming the file and the reason, status 1, and an
// existing file of that name as it was.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "app/movie/movie_support.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A limit on the size of the files the process writes, with SIGXFSZ ignored so that a write past
// it fails with EFBIG instead of ending the process.
class FileSizeLimit {
  public:
    // Saves the old limit and handler before changing either, and ignores the signal before
    // lowering the limit, so no write can meet the new limit while the signal would still end the
    // process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        // Only the soft limit drops. An unprivileged process cannot raise a lowered hard limit
        // again, so the destructor could not undo that.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit goes back up first, so the old signal handling
    // never returns while the small limit still holds.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    // A copy would restore the limit when it is destroyed, while the original is still meant to
    // hold it down.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The order of a directory iterator is unspecified; sorting lets the callers compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MovieWriteFailure, AFullDiskKeepsThePreviousMovieAndSaysWhy) {
    for (const char* name : {"old.mp4", "old.webm", "old.gif"}) {
        TempDir dir;
        const std::string file = dir.file(name);
        const std::string previous = "the previous movie\n";
        // Written before the limit is set. These 19 bytes are what must survive the failed run.
        writeFileBytes(file, previous);
        const std::string project = examplePath("double-barrier.prj");
        PlotOutcome outcome;
        {
            // The limit covers the whole test process, so this block holds nothing but the run. It
            // ends before the checks, whose own output could otherwise be cut off when it goes to
            // a file.
            const FileSizeLimit full(1500);
            outcome =
                runPlot({"movie", project, "--size", "160x120", "--every", "20", "--out", file});
        }
        EXPECT_EQ(outcome.status, 1) << name;
        EXPECT_EQ(outcome.out, "") << name;
        // The reason is the system's text for EFBIG, the error a write past the limit returns once
        // the signal is ignored.
        EXPECT_EQ(outcome.err,
                  "zelmora-plot: " + project + ": cannot write " + file + ": File too large\n");
        EXPECT_EQ(readFileBytes(file), previous) << name;
        // The old movie must be the only entry: a partly written file left beside it fails here.
        EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{name}) << name;
    }
}

TEST(MovieWriteFailure, APathThatCannotHoldTheMovieIsRefusedWithItsReason) {
    TempDir dir;
    // A folder takes the name of the second case's movie; the first case's parent folder is
    // deliberately not created.
    fs::create_directory(dir.file("taken.mp4"));
    struct Case {
        std::string out;
        std::string reason;
    };
    const Case cases[] = {
        {dir.file("missing/movie.mp4"), "No such file or directory"},
        {dir.file("taken.mp4"), "a folder of that name is in the way"},
    };
    const std::string project = examplePath("double-barrier.prj");
    for (const Case& c : cases) {
        const PlotOutcome outcome =
            runPlot({"movie", project, "--size", "64x48", "--every", "100", "--out", c.out});
        EXPECT_EQ(outcome.status, 1) << c.out;
        EXPECT_EQ(outcome.err,
                  "zelmora-plot: " + project + ": cannot write " + c.out + ": " + c.reason + "\n");
    }
    EXPECT_TRUE(fs::is_directory(dir.file("taken.mp4")));
    // Covers both cases at once: the refused run did not create the missing parent folder, and
    // nothing was left next to the existing one.
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"taken.mp4"});
}

TEST(MovieWriteFailure, MalformedCommandLinesAreOneLineEach) {
    const std::string project = examplePath("double-barrier.prj");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--out", "x.avi"}, "--out: a movie's name ends in .mp4, .webm or .gif"},
        {{"--size", "161x120"}, "--size: MP4 and WebM movies need an even width and height"},
        {{"--every", "0"}, "--every takes a whole number from 1 to 1000000000"},
        {{"--fps", "500"}, "--fps takes a whole number from 1 to 100"},
        {{"--graph", "bogus"}, "--graph: KIND is density, charge, current, spectrum or center"},
        {{"--graph", "charge:1:2"}, "--graph charge takes FROM:TO:SPAN[:TAG]"},
        {{"--case"}, "--case needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"movie", project};
        // The case's options go last, so a lone --case is the final argument and has no value
        // after it.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const PlotOutcome outcome = runPlot(args);
        EXPECT_EQ(outcome.status, 1) << c.message;
        EXPECT_EQ(outcome.err, "zelmora-plot: movie: " + c.message + "\n");
    }
    // This command line is well formed, and the case number can only be judged against the
    // project. The message therefore starts with the project's path instead of "movie:", and only
    // that start is compared.
    const PlotOutcome beyond = runPlot({"movie", project, "--case", "99", "--out", "x.gif"});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_TRUE(beyond.err.starts_with("zelmora-plot: " + project + ": ")) << beyond.err;
}

}  // namespace
