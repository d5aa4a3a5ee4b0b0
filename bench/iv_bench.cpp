// A 101-point current–voltage curve (0 to 0.5 V, 300 K, 1e18 cm⁻³) of the GaAs/AlGaAs diode
// example, with its peak and valley located: what `zelmora-cli iv` computes for it.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/current_voltage.h"
#include "model/project_file.h"

namespace {

void BM_DiodeCurve(benchmark::State& state) {
    Project p;
    ProjectCaseStart start;
    if (!readProject(ZELMORA_EXAMPLES_DIR "/gaas-diode.prj", p, start)) {
        state.SkipWithError("cannot read the example");
        return;
    }
    const CurrentVoltageOptions options = DefaultCurrentVoltageOptions(p);
    for (auto _ : state) {
        CurrentVoltageSet set;
        if (!ComputeCurrentVoltage(p, options, set)) {
            state.SkipWithError("the example was refused");
            return;
        }
        benchmark::DoNotOptimize(set.peaks);
    }
    state.counters["biases"] = options.biasPoints;
}
BENCHMARK(BM_DiodeCurve)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
