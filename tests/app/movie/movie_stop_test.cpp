// Ctrl-C in the middle of a movie: the case ends there and the movie of the frames drawn so far
// is a whole, playable file in place of the target.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "app/movie/movie_decoding.h"
#include "app/movie/movie_support.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The double-barrier example with a time step a hundredth as long: a hundred times the steps, so
// that the movie is still being made when the signal comes.
std::string LongCase(const TempDir& dir) {
    std::string text = readFileBytes(examplePath("double-barrier.prj"));
    text = std::regex_replace(text, std::regex("time\t\t\t5\t"), "time\t\t\t0.05\t");
    const std::string path = dir.file("long.prj");
    writeFileBytes(path, text);
    return path;
}

// The size of the temporary file of the movie `target`, or −1 while there is none.
long long TemporarySize(const fs::path& folder, const std::string& target) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(target + ".tmp")) {
            std::error_code ec;
            const auto size = fs::file_size(entry.path(), ec);
            return ec ? 0 : static_cast<long long>(size);
        }
    }
    return -1;
}

TEST(MovieStop, CtrlCMidMovieLeavesAPlayableMovieOfTheFramesSoFar) {
    for (const char* name : {"stopped.mp4", "stopped.webm", "stopped.gif"}) {
        TempDir dir;
        const std::string project = LongCase(dir);
        const std::string file = dir.file(name);
        const std::string outPath = dir.file("out.txt");
        const std::string errPath = dir.file("err.txt");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execl(ZELMORA_PLOT_PROGRAM, ZELMORA_PLOT_PROGRAM, "movie", project.c_str(), "--size",
                    "160x120", "--every", "1", "--out", file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The temporary file exists: the case is under way (its frames stay in the writer's
        // buffers for a while, so the file's size says little).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (TemporarySize(dir.path(), name) < 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(TemporarySize(dir.path(), name), 0) << name << ": no movie under way";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(child, SIGINT);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << name << ": ended by a signal";
        EXPECT_EQ(WEXITSTATUS(status), 130) << name << ": " << readFileBytes(errPath);
        const MovieLine line = movieLineOf(readFileBytes(outPath));
        ASSERT_TRUE(line.read) << readFileBytes(outPath);
        // The whole case runs about 20000 steps: it was cut short.
        EXPECT_LT(line.steps, 15000) << name;
        EXPECT_GT(line.frames, 1) << name;
        EXPECT_EQ(line.frames, line.steps + 1) << name;
        EXPECT_NE(readFileBytes(errPath).find("the movie holds the frames drawn so far"),
                  std::string::npos)
            << readFileBytes(errPath);

        const DecodedMovie movie = DecodeMovie(file);
        ASSERT_TRUE(movie.read) << name << ": " << movie.error;
        EXPECT_EQ(movie.frames, line.frames) << name;
        EXPECT_NEAR(movie.durationSeconds, line.frames / 25.0, 0.02) << name;
        EXPECT_EQ(TemporarySize(dir.path(), name), -1) << name << ": the temporary file stays";
    }
}

}  // namespace
