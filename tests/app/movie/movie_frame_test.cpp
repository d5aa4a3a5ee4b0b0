// A movie's frame against the picture zelmora-plot draws of the same graph at the same step: the
// graph file zelmora-cli saves at the end of the case, drawn into a PNG, and the movie's last
// frame, within the loss of each codec.

#include <gtest/gtest.h>

#include <QImage>

#include <sstream>

#include "app/movie/movie_decoding.h"
#include "app/movie/movie_support.h"
#include "batch/run_command.h"
#include "support/temp_dir.h"

namespace {

std::vector<unsigned char> RgbOf(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> bytes;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = rgb.constScanLine(y);
        bytes.insert(bytes.end(), row, row + rgb.width() * 3);
    }
    return bytes;
}

struct CodecCase {
    const char* file;
    double levels;  // the largest mean difference of a channel the codec's loss explains
};

const CodecCase kCodecs[] = {{"end.mp4", 3.0}, {"end.webm", 3.0}, {"end.gif", 2.0}};

TEST(MovieFrame, TheLastFrameIsThePictureOfTheGraphSavedAtTheEndOfTheCase) {
    TempDir dir;
    const std::string project = examplePath("double-barrier.prj");
    CliRun run;
    run.project = project;
    CliGraph density;
    density.kind = GraphKind::Density;
    density.from = 4000;
    density.to = 8000;
    run.graphs = {density};
    run.outDir = dir.file("run");
    run.firstCase = run.lastCase = 1;
    run.saveGraphs = true;
    run.quiet = true;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCommand(run, out, err, [] { return false; }), 0) << err.str();
    const std::string graph = dir.file("run/density-end.zel");
    const PlotOutcome picture = runPlot({"--size", "320x240", "--out", dir.file("png"), graph});
    ASSERT_EQ(picture.status, 0) << picture.err;
    const QImage png = loadPicture(dir.file("png/density-end.png"));
    ASSERT_EQ(png.size(), QSize(320, 240));
    const std::vector<unsigned char> expected = RgbOf(png);

    for (const CodecCase& c : kCodecs) {
        const std::string file = dir.file(c.file);
        const PlotOutcome outcome = runPlot({"movie", project, "--graph", "density:4000:8000",
                                             "--size", "320x240", "--every", "100", "--out", file});
        ASSERT_EQ(outcome.status, 0) << c.file << ": " << outcome.err;
        const DecodedMovie movie = DecodeMovie(file, {0, -1});
        ASSERT_TRUE(movie.read) << movie.error;
        ASSERT_EQ(movie.kept.size(), 2u);
        EXPECT_LT(MeanChannelDifference(movie.kept[1], expected), c.levels) << c.file;
        // The first frame shows the packets before the first step, far from the end's picture.
        EXPECT_GT(MeanChannelDifference(movie.kept[0], expected),
                  MeanChannelDifference(movie.kept[1], expected) + 0.2)
            << c.file;
    }
}

}  // namespace
