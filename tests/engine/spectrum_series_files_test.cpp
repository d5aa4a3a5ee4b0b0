// The spectrum graphs' series files of a sweep stay byte for byte the files committed in
// tests/data/spectrum_sweep: every spectrum type, summed over one lead and over the whole grid,
// on the double-barrier example (no coupling) and on the phonon example (all three channels).
// The files of the one-lead sweeps are those zelmora-cli writes for the same graphs.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/observables.h"
#include "engine/run/calculation.h"
#include "engine/run/open_project.h"
#include "graphs/graph_kind.h"
#include "support/scripted_graph_dialogs.h"
#include "support/temp_dir.h"

namespace {

struct SweepCase {
    const char* project;  // under tests/data
    int wholeGrid;        // Project.wholeGridSpectra
    const char* fixture;  // folder in tests/data/spectrum_sweep
};

// Three spectra with different ranges, strides and sampling periods: an incident one reaching
// below 0 eV, the reflected 500-point spectrum over 0–0.2 eV and a transmitted one.
const std::vector<SpectrumGraphValues> kSpectra = {
    {-0.02, 0.12, 280, 10, 4, kSpectrumIncident, "inc"},
    {0, 0.2, 500, 10, 5, kSpectrumReflected, "ref"},
    {0.01, 0.15, 333, 7, 3, kSpectrumTransmitted, "tra"},
};

std::map<std::string, std::string> folderFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = readFileBytes(entry.path().string());
        }
    }
    return files;
}

// Runs the sweep with the three spectrum graphs; the series files land in `folder`.
void runSweep(const SweepCase& sweep, const std::filesystem::path& folder) {
    Project project;
    RunState run;
    DocumentList documents;
    ScriptedGraphDialogs dialogs;
    EngineContext context{project, run, documents, dialogs, folder.string()};
    ProjectSource source;
    const Status read = ReadProjectSource(testDataPath(sweep.project), source);
    ASSERT_TRUE(read) << read.message;
    source.project.wholeGridSpectra = sweep.wholeGrid;
    AdoptProjectSource(source, project, run);
    ASSERT_TRUE(BuildOpenedProject(context));
    for (const SpectrumGraphValues& values : kSpectra) {
        dialogs.replies.push_back(enter(values));
        GraphCommandContext commands = GraphCommands(context);
        NewGraph(commands, GraphKind::Spectrum);
    }
    ASSERT_TRUE(OnRun(context));
    WaitForWorker(context);
    EXPECT_EQ(context.workerError, "");
    EXPECT_FALSE(context.feed.seriesWriteFailed);
    EndCalculation(context);
}

TEST(SpectrumSeriesFiles, SweepWritesTheCommittedFilesByteForByte) {
    // The double-barrier example with its energy sweep cut to two cases (0.080, 0.081 eV).
    const char* doubleBarrier = "spectrum_sweep/double-barrier-short.prj";
    const char* phonon = "../../examples/phonon.prj";
    const SweepCase sweeps[] = {
        {doubleBarrier, 0, "double-barrier-lead"},
        {doubleBarrier, 1, "double-barrier-whole"},
        {phonon, 0, "phonon-lead"},
        {phonon, 1, "phonon-whole"},
    };
    for (const SweepCase& sweep : sweeps) {
        SCOPED_TRACE(sweep.fixture);
        TempDir folder;
        runSweep(sweep, folder.path());
        const auto written = folderFiles(folder.path());
        const auto expected =
            folderFiles(testDataPath(std::string("spectrum_sweep/") + sweep.fixture));
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(written.size(), expected.size());
        for (const auto& [name, bytes] : expected) {
            const auto found = written.find(name);
            ASSERT_NE(found, written.end()) << name;
            EXPECT_TRUE(found->second == bytes) << name << " differs";
        }
    }
}

}  // namespace
