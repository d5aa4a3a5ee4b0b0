// Energies per second of the stationary transmission on the default one-barrier structure at
// dz 4 Å (138 transport points) and at 1 Å (550), as a 1000-point curve, the level search over
// that curve, and the packet average of one case.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/grid.h"
#include "engine/transmission.h"
#include "model/units.h"

namespace {

// The default one-barrier structure: leads of 10000 Å, a 150 Å barrier of 0.025 eV (mass
// 0.092) inside 200 Å of transport region on each side.
StationaryLattice oneBarrierLattice(double dzAng) {
    Project p;
    p.dz = dzAng * units::kAngstromToMetres;
    resizeStructureTables(p, 5);
    const double z[] = {0, 10000, 10200, 10350, 10550, 20550};
    const double v[] = {0, 0, 0, 0.025, 0, 0};
    const double mass[] = {0, 0.067, 0.067, 0.092, 0.067, 0.067};
    for (int r = 1; r <= 5; ++r) {
        const double step = r > 1 && r < 5 ? 1 : 0;
        p.regions[r] = Region{z[r], v[r], step, v[r], mass[r]};
        p.strengths[r] = RegionStrength{0, step, 0};
    }
    RunState run;
    if (!BuildGrid(p, run) || !BuildPotential(p, run)) {
        return {};
    }
    return LatticeOfCase(p, run, IncidentSide::Left);
}

constexpr int kPoints = 1000;
constexpr double kFromEv = 0.001;
constexpr double kToEv = 0.1;

void BM_Curve(benchmark::State& state) {
    const StationaryLattice lattice = oneBarrierLattice(static_cast<double>(state.range(0)) / 4);
    double sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < kPoints; ++k) {
            const double ev = kFromEv + k * (kToEv - kFromEv) / (kPoints - 1);
            sum += ScatterAt(lattice, ev * units::kEvToJoules).transmission;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["transport_points"] = lattice.chainPoints - 2;
}

void BM_Levels(benchmark::State& state) {
    const StationaryLattice lattice = oneBarrierLattice(static_cast<double>(state.range(0)) / 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            FindLevels(lattice, kFromEv * units::kEvToJoules, kToEv * units::kEvToJoules, kPoints));
    }
}

void BM_Packet(benchmark::State& state) {
    const double dzAng = static_cast<double>(state.range(0)) / 4;
    const StationaryLattice lattice = oneBarrierLattice(dzAng);
    for (auto _ : state) {
        benchmark::DoNotOptimize(PacketTransmission(lattice, 0.05 * units::kEvToJoules, 550e-10,
                                                    dzAng * units::kAngstromToMetres));
    }
}

}  // namespace

// The argument is dz in quarters of an ångström: 16 is the default 4 Å grid, 4 the 1 Å grid.
BENCHMARK(BM_Curve)->Arg(16)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Levels)->Arg(16)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Packet)->Arg(16)->Arg(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
