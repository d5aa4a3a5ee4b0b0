// Each movie format decoded back: the codec, the size asked for, one frame for every frame
// drawn, and the duration of frames / fps.

#include <gtest/gtest.h>

#include <cmath>

#include "app/movie/movie_decoding.h"
#include "app/movie/movie_support.h"
#include "support/temp_dir.h"

namespace {

// Makes a movie of one example project through the command line in each container format, then
// checks it from three sides: the printed line, the decoded file and the folder it was written to.
// A table row supplies both the options passed in and what the decoder must report. The printed
// frame count links the halves: it is first checked against the step count, then serves as the
// expected frame count and length of the decoded movie. A second test leaves out the interval and
// the rate and bounds the length that results.
struct FormatCase {
    const char* file;
    const char* codec;
    const char* pixelFormat;  // empty: whatever the decoder reports
    const char* size;
    int width;
    int height;
    int every;
    int fps;
};

// The GIF row has an odd width and height on purpose; the other two formats store colour at half
// resolution both ways and need even sizes.
const FormatCase kFormats[] = {
    {"movie.mp4", "h264", "yuv420p", "160x120", 160, 120, 40, 10},
    {"movie.webm", "vp9", "yuv420p", "128x96", 128, 96, 60, 25},
    {"movie.gif", "gif", "", "101x77", 101, 77, 50, 20},
};

TEST(MovieFormats, EachFormatDecodesToTheFramesDrawnAtTheSizeAndRateAskedFor) {
    for (const FormatCase& f : kFormats) {
        TempDir dir;
        const std::string file = dir.file(f.file);
        const PlotOutcome outcome =
            runPlot({"movie", examplePath("double-barrier.prj"), "--size", f.size, "--every",
                     std::to_string(f.every), "--fps", std::to_string(f.fps), "--out", file});
        ASSERT_EQ(outcome.status, 0) << f.file << ": " << outcome.err;
        EXPECT_EQ(outcome.err, "") << f.file;
        const MovieLine line = movieLineOf(outcome.out);
        ASSERT_TRUE(line.read) << outcome.out;
        EXPECT_TRUE(outcome.out.starts_with(file + ": ")) << outcome.out;
        EXPECT_EQ(line.every, f.every);
        // The packets before the first step, every N-th step, and the last step's state.
        const int expected = 1 + line.steps / f.every + (line.steps % f.every != 0 ? 1 : 0);
        // With 205 steps and one frame every 50 this is 1 + 4 + 1 = 6; with 200 steps it is 1 + 4
        // + 0 = 5, since the last step is already a frame.
        EXPECT_EQ(line.frames, expected) << f.file;
        EXPECT_GT(line.frames, 3) << f.file;

        const DecodedMovie movie = DecodeMovie(file);
        ASSERT_TRUE(movie.read) << f.file << ": " << movie.error;
        EXPECT_EQ(movie.codec, f.codec);
        if (*f.pixelFormat != '\0') {
            EXPECT_EQ(movie.pixelFormat, f.pixelFormat) << f.file;
        }
        EXPECT_EQ(movie.width, f.width) << f.file;
        EXPECT_EQ(movie.height, f.height) << f.file;
        EXPECT_EQ(movie.frames, line.frames) << f.file;
        // Half a frame of tolerance: at 10 fps that is 0.05 s, while one frame lost or added
        // shifts the duration by 0.1 s.
        EXPECT_NEAR(movie.durationSeconds, static_cast<double>(line.frames) / f.fps, 0.5 / f.fps)
            << f.file;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{f.file}) << "no temporary file stays";
    }
}

TEST(MovieFormats, TheDefaultIntervalMakesAboutTenSecondsAtTwentyFiveFramesASecond) {
    TempDir dir;
    const std::string file = dir.file("ten.gif");
    const PlotOutcome outcome =
        runPlot({"movie", examplePath("double-barrier.prj"), "--size", "64x48", "--out", file});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const MovieLine line = movieLineOf(outcome.out);
    ASSERT_TRUE(line.read) << outcome.out;
    // No --fps is passed, so 25 here has to stay equal to the program's default rate. The bounds
    // admit 126 to 499 frames.
    const double seconds = line.frames / 25.0;
    EXPECT_GT(seconds, 5.0) << outcome.out;
    EXPECT_LT(seconds, 20.0) << outcome.out;
}

}  // namespace
