// Pictures are written whole or not at all: a failed write keeps the previous picture and is one
// line with status 1; a link where a picture goes is replaced, not written through.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "plot_support.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Files of `folder` other than `keep`: temporary files a write left behind.
std::vector<std::string> otherFiles(const std::string& folder, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != keep) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// While it lives, no file of the process may grow beyond `bytes`: the system refuses the write
// as it does on a full disk, without a disk to fill.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // a refused write, not a killed process
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

struct FormatCase {
    const char* format;
    const char* picture;
};

const FormatCase kFormats[] = {{"png", "charge.png"}, {"pdf", "charge.pdf"}};

TEST(PlotOutputFiles, AWriteThatFailsKeepsThePreviousPictureAndIsOneLineWithStatusOne) {
    for (const FormatCase& f : kFormats) {
        TempDir dir;
        const std::string out = dir.file("pictures");
        const std::string input = testDataPath("plot/charge.zel");
        const std::string picture = (fs::path(out) / f.picture).string();
        ASSERT_EQ(runPlot({"--format", f.format, "--out", out, input}).status, 0) << f.format;
        const std::string previous = readFileBytes(picture);
        ASSERT_GT(previous.size(), 1000u);

        PlotOutcome outcome;
        {
            const FileSizeLimit full(200);
            outcome = runPlot({"--format", f.format, "--out", out, input});
        }
        EXPECT_EQ(outcome.status, 1) << f.format;
        EXPECT_EQ(outcome.out, "") << "a picture not written is not named as written";
        EXPECT_EQ(outcome.err,
                  "zelmora-plot: " + input + ": cannot write " + picture + ": File too large\n");
        EXPECT_TRUE(readFileBytes(picture) == previous)
            << f.format << ": the previous picture changed";
        EXPECT_EQ(otherFiles(out, f.picture), std::vector<std::string>{}) << f.format;
    }
}

TEST(PlotOutputFiles, ALinkWherePictureGoesIsReplacedAndItsTargetKept) {
    for (const FormatCase& f : kFormats) {
        TempDir dir;
        const std::string out = dir.file("pictures");
        fs::create_directory(out);
        const std::string precious = dir.file("precious.txt");
        writeFileBytes(precious, "not to be overwritten\n");
        const std::string picture = (fs::path(out) / f.picture).string();
        fs::create_symlink(precious, picture);

        const PlotOutcome outcome =
            runPlot({"--format", f.format, "--out", out, testDataPath("plot/charge.zel")});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, picture + "\n");
        EXPECT_TRUE(readFileBytes(precious) == "not to be overwritten\n")
            << f.format << ": written through the link";
        EXPECT_FALSE(fs::is_symlink(picture)) << f.format;
        EXPECT_EQ(readFileBytes(picture).substr(1, 3),
                  f.format == std::string("png") ? "PNG" : "PDF");
    }
}

}  // namespace
