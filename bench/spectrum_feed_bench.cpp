// A whole run of the double-barrier example (31 cases) as the desktop calculation makes it, with
// the transmitted-charge graph of the dialog's defaults, and beside it the same run with spectrum
// graphs open: one transmitted spectrum at the spectrum dialog's defaults (0–0.1 eV, 500 points,
// temporal multiple 10, spatial multiple 5), and a transmitted and a reflected spectrum of 500
// points over 0–0.2 eV (temporal multiple 10, spatial multiple 5). Wall time of the run (the
// worker thread) and CPU time of the process (which other jobs on a shared core do not add to);
// pin it to one core with taskset.

#include <benchmark/benchmark.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/calculation.h"
#include "engine/run/open_project.h"
#include "graphs/graph_kind.h"

namespace {

// Answers every dialog with the values it shows (the defaults), the spectrum dialogs with the
// queued values.
class DefaultGraphDialogs : public GraphDialogs {
  public:
    std::deque<SpectrumGraphValues> spectra;

    void message(const std::string&) override {}
    YesNoCancel askYesNoCancel(const std::string&) override { return YesNoCancel::Cancel; }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<DensityGraphValues> newDensityGraph(const DensityGraphValues& shown) override {
        return shown;
    }
    std::optional<RegionGraphValues> newRegionGraph(const RegionGraphValues& shown) override {
        return shown;
    }
    std::optional<CurrentGraphValues> newCurrentGraph(const CurrentGraphValues& shown) override {
        return shown;
    }
    std::optional<SpectrumGraphValues> newSpectrumGraph(const SpectrumGraphValues&) override {
        if (spectra.empty()) {
            return std::nullopt;
        }
        SpectrumGraphValues values = spectra.front();
        spectra.pop_front();
        return values;
    }
    std::optional<PrintGraphValues> printGraphProperties(const PrintGraphValues& shown) override {
        return shown;
    }
};

// The example read as Open Project reads it, its graphs made, then one Run to the end.
void BM_DoubleBarrierRun(benchmark::State& state, std::vector<SpectrumGraphValues> spectra) {
    for (auto _ : state) {
        state.PauseTiming();
        Project project;
        RunState run;
        DocumentList documents;
        DefaultGraphDialogs dialogs;
        EngineContext context{project, run, documents, dialogs, ""};
        ProjectSource source;
        const Status read = ReadProjectSource(ZELMORA_EXAMPLES_DIR "/double-barrier.prj", source);
        if (!read) {
            state.SkipWithError(read.message.c_str());
            return;
        }
        AdoptProjectSource(source, project, run);
        if (!BuildOpenedProject(context)) {
            state.SkipWithError("the example does not build");
            return;
        }
        GraphCommandContext commands = GraphCommands(context);
        NewGraph(commands, GraphKind::Charge);
        for (const SpectrumGraphValues& values : spectra) {
            dialogs.spectra.push_back(values);
            NewGraph(commands, GraphKind::Spectrum);
        }
        state.ResumeTiming();
        if (!OnRun(context)) {
            state.SkipWithError("Run refused");
            return;
        }
        WaitForWorker(context);
        state.PauseTiming();
        EndCalculation(context);
        state.ResumeTiming();
    }
}

const SpectrumGraphValues kDialogDefaults{0, 0.1, 500, 10, 5, 2, ""};
const SpectrumGraphValues kTransmitted500{0, 0.2, 500, 10, 5, 2, ""};
const SpectrumGraphValues kReflected500{0, 0.2, 500, 10, 5, 1, ""};

BENCHMARK_CAPTURE(BM_DoubleBarrierRun, no_spectrum, std::vector<SpectrumGraphValues>{})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_DoubleBarrierRun, transmitted_defaults,
                  std::vector<SpectrumGraphValues>{kDialogDefaults})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_DoubleBarrierRun, transmitted_reflected_500,
                  std::vector<SpectrumGraphValues>{kTransmitted500, kReflected500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
