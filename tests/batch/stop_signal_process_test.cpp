// Stop signals sent to the program itself: every command other than run ends at once on the
// first SIGINT or SIGTERM, with 130 or 143 and no file (not even a temporary one) left behind;
// a run notes the first and ends its cases in order, and a second signal ends it at once.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/batch_fixture.h"
#include "model/units.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts zelmora-cli with `args`, its output and errors into files of `dir`.
pid_t startProgram(const std::vector<std::string>& args, const TempDir& dir) {
    std::vector<std::string> line = {ZELMORA_CLI_PROGRAM};
    line.insert(line.end(), args.begin(), args.end());
    const std::string out = dir.file("stdout.txt");
    const std::string err = dir.file("stderr.txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : line) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// The signals the process catches, from /proc (bit n − 1 for signal n).
unsigned long long caughtSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            return std::stoull(line.substr(7), nullptr, 16);
        }
    }
    return 0;
}

bool catches(pid_t pid, int signal) {
    return (caughtSignals(pid) >> (signal - 1) & 1) != 0;
}

// Waits up to `limit` for `ready`; false when it never came.
template <typename Ready>
bool waitFor(Ready ready, std::chrono::milliseconds limit = 60s) {
    for (auto waited = 0ms; waited < limit; waited += 2ms) {
        if (ready()) {
            return true;
        }
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

// The wait status of the program; a program that has not ended after a minute is killed and
// fails the test.
int endOf(pid_t pid) {
    int status = 0;
    const bool ended = waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not end";
    }
    return status;
}

// The double barrier on a fine grid (0.02 Å): a transmission curve of many points, or one step
// of a case, takes long.
std::string fineProject(const TempDir& dir) {
    Project p = doubleBarrierProject(0.1, 0.13);
    p.dz = 0.02 * units::kAngstromToMetres;
    const std::string path = dir.file("fine.prj");
    saveProject(p, path);
    return path;
}

TEST(StopSignalsOutsideRuns, EndTheCommandAtOnceWith128PlusTheSignalAndLeaveNoFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        const std::string project = fineProject(dir);
        const std::string out = dir.file("curves");
        fs::create_directory(out);
        // Some seconds of work when nothing stops it.
        const pid_t pid = startProgram({"transmission", project, "--energy", "0.01:0.29:20000",
                                        "--out", out + "/t.csv", "--levels"},
                                       dir);
        ASSERT_TRUE(waitFor([&] { return catches(pid, signal); }));
        ::kill(pid, signal);
        const int status = endOf(pid);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_TRUE(fs::is_empty(out));
    }
}

TEST(StopSignalsOfARun, ASecondSignalEndsTheProgramAtOnce) {
    TempDir dir;
    const std::string project = fineProject(dir);
    const pid_t pid = startProgram(
        {"run", project, "--out", dir.file("results"), "--jobs", "1", "--lanes", "1", "--quiet"},
        dir);
    ASSERT_TRUE(waitFor([&] { return catches(pid, SIGINT); }));
    ::kill(pid, SIGINT);
    // The first signal is noted and the default handling restored: SIGINT is no longer caught.
    EXPECT_TRUE(waitFor([&] { return !catches(pid, SIGINT); }, 10s));
    ::kill(pid, SIGINT);
    const int status = endOf(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "ended by itself with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

}  // namespace
