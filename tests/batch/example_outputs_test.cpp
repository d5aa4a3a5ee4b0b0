// Every file the command line writes for the example projects, byte for byte as recorded in
// tests/data/example_outputs/EXAMPLE/: `run` with graphs of every kind and --save-graphs (in run/),
// `run` without graphs (in run-default/), and `transmission` with --levels and --packet (in
// transmission/). Each run is cut to one or two cases and each transmission to a coarse energy
// grid, so that the whole comparison stays cheap (about a second, 1 MB of recorded files).
//
// To record the files again (only when a change of the results is intended):
//   ZEL_REGENERATE_FIXTURES=1 build/tests/batch_tests --gtest_filter='*ExampleOutputs*'
// then review and commit tests/data/example_outputs/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Positions of an example's lattice (Å) and the cases and energies it is checked with.
struct ExampleRun {
    std::string name;         // examples/NAME.prj
    std::string cases;        // --cases A-B
    int structureStartA = 0;  // first inner region
    int structureEndA = 0;    // end of the last inner region
    int gridEndA = 0;         // end of the right lead
    std::string spanFs;       // span of the time graphs: long enough for the packet to pass
    std::string spectrum;     // --spectrum FROM:TO:POINTS:TMULT:SMULT (eV)
    std::string energies;     // transmission --energy FROM:TO:POINTS
};

// Tagged graphs of every time and spectrum kind (series files each case), three small density
// graphs around the structure (the total, and the channels 0 and 1) and an untagged reflected
// charge.
std::vector<std::string> graphArguments(const ExampleRun& e) {
    const std::string start = std::to_string(e.structureStartA);
    const std::string end = std::to_string(e.structureEndA);
    const std::string grid = std::to_string(e.gridEndA);
    return {"--charge",
            end + ":" + grid + ":" + e.spanFs + ":q",
            "--current",
            end + ":" + e.spanFs + ":j",
            "--spectrum",
            e.spectrum + ":transmitted:f",
            "--spectrum",
            e.spectrum + ":reflected:r",
            "--center",
            "0:" + grid + ":" + e.spanFs + ":c",
            "--density",
            std::to_string(e.structureStartA - 40) + ":" + std::to_string(e.structureEndA + 40),
            "--density",
            start + ":" + end + ":0",
            "--density",
            start + ":" + end + ":1",
            "--charge",
            "0:" + start + ":" + e.spanFs};
}

// The cases: the double barrier near its resonance, the last two biases of the sweep (the
// largest bias), the second and third pulse centres; every other example has one case.
const std::vector<ExampleRun> kExamples = {
    {"bias-sweep", "5-6", 10000, 10800, 20800, "4000", "0:0.06:24:20:4", "0.001:0.06:60"},
    {"double-barrier", "15-16", 6000, 6288, 12288, "2000", "0.05:0.13:24:20:4", "0.06:0.12:121"},
    {"gaas-diode", "1-1", 4000, 4350, 8350, "2000", "0:0.2:24:20:4", "0.001:0.29:60"},
    {"imported-points", "1-1", 4000, 4160, 8160, "2000", "0:0.08:24:20:4", "0.001:0.09:60"},
    {"phonon", "1-1", 10000, 10500, 20500, "2000", "0:0.08:24:20:4", "0.001:0.06:60"},
    {"photon-pulse", "2-3", 10000, 10500, 20500, "2000", "0:0.08:24:20:4", "0.001:0.06:60"},
    {"single-barrier", "1-1", 10000, 10550, 20550, "2000", "0:0.08:24:20:4", "0.001:0.08:60"},
    {"triangle-barrier", "1-1", 10000, 10550, 20550, "4000", "0:0.05:24:20:4", "0.001:0.05:60"},
    {"two-electrons", "1-1", 10000, 10550, 20550, "2000", "0:0.08:24:20:4", "0.001:0.08:60"},
};

// Every regular file below `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::is_directory(folder)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).generic_string()] =
                readFileBytes(entry.path().string());
        }
    }
    return files;
}

// A line with its CR and LF shown, so that a difference in line ends can be seen.
std::string visibleLineEnds(const std::string& line) {
    std::string shown;
    for (const char c : line) {
        shown += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n")
                             : std::string(1, c);
    }
    return shown;
}

// The first line where two texts differ (by the first differing byte), with both versions of it.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    const auto differing =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first;
    const std::size_t at = static_cast<std::size_t>(differing - expected.begin());
    const std::size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
    const auto lineOf = [from](const std::string& text) {
        if (from >= text.size()) {
            return std::string("(end of file)");
        }
        const std::size_t end = std::min(text.find('\n', from), text.size());
        return "'" + visibleLineEnds(text.substr(from, end - from + (end < text.size() ? 1 : 0))) +
               "'";
    };
    const long line =
        std::count(expected.begin(), expected.begin() + static_cast<long>(from), '\n') + 1;
    return "line " + std::to_string(line) + ", byte " + std::to_string(at) + ": expected " +
           lineOf(expected) + ", got " + lineOf(actual);
}

bool regenerating() {
    const char* flag = std::getenv("ZEL_REGENERATE_FIXTURES");
    return flag != nullptr && std::string(flag) == "1";
}

// Compares the files written into `written` with the recorded ones in `recorded`, file by file;
// when regenerating, replaces the recorded files with the written ones instead.
void compareFolder(const fs::path& written, const fs::path& recorded) {
    const std::map<std::string, std::string> actual = filesBelow(written);
    ASSERT_FALSE(actual.empty()) << "nothing written in " << written;
    if (regenerating()) {
        fs::remove_all(recorded);
        for (const auto& [name, bytes] : actual) {
            fs::create_directories((recorded / name).parent_path());
            writeFileBytes((recorded / name).string(), bytes);
        }
        return;
    }
    const std::map<std::string, std::string> expected = filesBelow(recorded);
    ASSERT_FALSE(expected.empty()) << "no recorded files in " << recorded;
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            ADD_FAILURE() << (recorded / name).string() << ": not written";
            continue;
        }
        if (found->second != bytes) {
            ADD_FAILURE() << (recorded / name).string() << " differs, "
                          << firstDifference(bytes, found->second) << " (" << bytes.size()
                          << " bytes recorded, " << found->second.size() << " written)";
        }
    }
    for (const auto& [name, bytes] : actual) {
        if (expected.count(name) == 0) {
            ADD_FAILURE() << name << ": written but not recorded in " << recorded.string();
        }
    }
}

// Names the example in test failures.
void PrintTo(const ExampleRun& e, std::ostream* out) {
    *out << e.name;
}

class ExampleOutputs : public ::testing::TestWithParam<ExampleRun> {};

TEST_P(ExampleOutputs, RunAndTransmissionFilesAsRecorded) {
    const ExampleRun& e = GetParam();
    const std::string project = testDataPath("../../examples/" + e.name + ".prj");
    const fs::path recorded = testDataPath("example_outputs/" + e.name);
    TempDir dir;

    const fs::path runFolder = dir.path() / "run";
    std::vector<std::string> run = {"run",     project,        "--out",   runFolder.string(),
                                    "--cases", e.cases,        "--quiet", "--jobs",
                                    "2",       "--save-graphs"};
    const std::vector<std::string> graphs = graphArguments(e);
    run.insert(run.end(), graphs.begin(), graphs.end());
    const CliOutcome ran = runCli(run);
    ASSERT_EQ(ran.status, 0) << ran.err;
    compareFolder(runFolder, recorded / "run");

    // Without graphs: the one transmitted-charge graph named by the project's title.
    const fs::path plainFolder = dir.path() / "run-default";
    const CliOutcome plain = runCli({"run", project, "--out", plainFolder.string(), "--cases",
                                     e.cases, "--quiet", "--jobs", "2"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    compareFolder(plainFolder, recorded / "run-default");

    const fs::path curveFolder = dir.path() / "transmission";
    fs::create_directories(curveFolder);
    const CliOutcome curves =
        runCli({"transmission", project, "--energy", e.energies, "--out",
                (curveFolder / (e.name + ".csv")).string(), "--levels", "--packet"});
    ASSERT_EQ(curves.status, 0) << curves.err;
    compareFolder(curveFolder, recorded / "transmission");
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleOutputs, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<ExampleRun>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Every example project of examples/ is in the table above.
TEST(ExampleOutputs, EveryExampleIsRecorded) {
    for (const auto& entry : fs::directory_iterator(testDataPath("../../examples"))) {
        if (entry.path().extension() != ".prj") {
            continue;
        }
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(std::any_of(kExamples.begin(), kExamples.end(), [&](const ExampleRun& e) {
            return e.name == name;
        })) << name;
    }
}

}  // namespace
