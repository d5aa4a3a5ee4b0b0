// Movies of a case (zelmora-plot movie): frames per second of drawing and encoding at 800x600 in
// each format, and the run's slowdown with a movie at the default frame interval.
//
//   movie_bench [ROUNDS]     (default 3; each figure is the median of the rounds)
//
// The frames: the double-barrier example, one frame every step (220 frames). The slowdown: the
// same example with time steps of 0.5 and 0.05 fs (2016 and 20135 steps, a frame every 9 and 87
// steps by default), an MP4 at 800x600 against the same command with one frame at each end.

#include <QGuiApplication>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/plot/plot_command.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Movie {
    double seconds = 0;
    int frames = 0;
    int steps = 0;
};

Movie Record(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const auto start = Clock::now();
    const int status = PlotMain(args, out, err);
    Movie movie;
    movie.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "movie_bench: %s", err.str().c_str());
        std::exit(1);
    }
    std::smatch match;
    const std::string text = out.str();
    if (std::regex_search(text, match, std::regex(": ([0-9]+) frames.* of the ([0-9]+) steps"))) {
        movie.frames = std::stoi(match[1]);
        movie.steps = std::stoi(match[2]);
    }
    return movie;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 3;
    const fs::path folder =
        fs::temp_directory_path() / ("movie-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string example = std::string(ZELMORA_EXAMPLES_DIR) + "/double-barrier.prj";

    std::printf("drawing + encoding at 800x600, double-barrier, a frame every step:\n");
    for (const char* format : {"mp4", "webm", "gif"}) {
        std::vector<double> rates;
        int frames = 0;
        for (int r = 0; r < rounds; ++r) {
            const Movie movie = Record({"movie", example, "--every", "1", "--out",
                                        (folder / (std::string("frames.") + format)).string()});
            frames = movie.frames;
            rates.push_back(movie.frames / movie.seconds);
        }
        std::printf("  %-4s  %6.0f frames per second (%d frames)\n", format, Median(rates), frames);
    }

    std::ifstream in(example, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The example with shorter time steps: more steps for the same movie.
    for (const char* step : {"0.5", "0.05"}) {
        const std::string project = (folder / (std::string("step-") + step + ".prj")).string();
        std::ofstream(project, std::ios::binary) << std::regex_replace(
            text, std::regex("time\t\t\t5\t"), std::string("time\t\t\t") + step + "\t");
        std::vector<double> with;
        std::vector<double> without;
        Movie movie;
        for (int r = 0; r < rounds; ++r) {
            movie = Record({"movie", project, "--out", (folder / "default.mp4").string()});
            with.push_back(movie.seconds);
            without.push_back(Record({"movie", project, "--every", "1000000000", "--out",
                                      (folder / "ends.mp4").string()})
                                  .seconds);
        }
        std::printf(
            "dt %s fs, %d steps, 800x600 MP4 at the default interval (%d frames): %.2f s, "
            "with two frames: %.2f s, slowdown %.2fx\n",
            step, movie.steps, movie.frames, Median(with), Median(without),
            Median(with) / Median(without));
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
