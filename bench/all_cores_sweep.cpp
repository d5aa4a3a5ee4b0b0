// The desktop's sweep on one worker against "Use All Cores": the same calculation (the
// double-barrier example, its energy sweep spread over CASES cases) run by the desktop's
// calculation worker alone and with HELPERS workers of the batch runner (four lanes each) beside
// it. Reports the wall time of each, medians of ROUNDS rounds, and their ratio, and checks that
// both wrote the same series files.
//
//   all_cores_sweep [CASES] [HELPERS] [ROUNDS] [LANES]   (default 120 cases, 3 helpers, 3 rounds,
//                                                        the runner's lanes)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/background_sweep.h"
#include "batch/case_runner.h"
#include "batch/session.h"
#include "engine/run/open_project.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::map<std::string, std::string> SeriesFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

// One whole calculation as the desktop runs it, with a charge graph whose series is named after
// the project; seconds of wall time from Run to the end of the last worker.
double RunSweep(const ProjectSource& source, int cases, int helpers, int lanes,
                const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    Session s(source, folder.string());
    Status opened = OpenSession(s);
    if (opened) {
        opened = MakeGraphs(s, {});
    }
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        std::exit(1);
    }
    // Opening fills the sweeps from the file: the energy step is set once it is open.
    Project& p = s.project;
    p.e1EStep = (p.e1EStop - p.e1EStart) / (cases - 1);
    if (helpers > 0) {
        s.context.startHelpers = BackgroundSweepStarter(helpers, lanes);
    }
    const Clock::time_point start = Clock::now();
    if (EngineStatus status = OnRun(s.context); !status) {
        std::fprintf(stderr, "%s\n", status.message.c_str());
        std::exit(1);
    }
    WaitForWorker(s.context);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (const std::string e = CalculationError(s.context); !e.empty()) {
        std::fprintf(stderr, "%s\n", e.c_str());
        std::exit(1);
    }
    EndCalculation(s.context);
    return seconds;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int cases = argc > 1 ? std::max(std::atoi(argv[1]), 2) : 120;
    const int helpers = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 3;
    const int rounds = argc > 3 ? std::max(std::atoi(argv[3]), 1) : 3;
    const int lanes = argc > 4 ? std::max(std::atoi(argv[4]), 1) : kDefaultLanes;
    ProjectSource source;
    if (const Status read = ReadProjectSource(ZELMORA_EXAMPLES_DIR "/double-barrier.prj", source);
        !read) {
        std::fprintf(stderr, "%s\n", read.message.c_str());
        return 1;
    }
    const fs::path root = fs::temp_directory_path() / "zelmora-all-cores-bench";
    std::vector<double> plain, all;
    for (int r = 0; r < rounds; ++r) {
        plain.push_back(RunSweep(source, cases, 0, lanes, root / "plain"));
        all.push_back(RunSweep(source, cases, helpers, lanes, root / "all"));
    }
    const bool same = SeriesFiles(root / "plain") == SeriesFiles(root / "all");
    fs::remove_all(root);
    std::printf("%d cases: one worker %.2f s, with %d helpers of %d lanes %.2f s: %.2fx%s\n", cases,
                Median(plain), helpers, lanes, Median(all), Median(plain) / Median(all),
                same ? "" : " (FILES DIFFER)");
    return same ? 0 : 1;
}
