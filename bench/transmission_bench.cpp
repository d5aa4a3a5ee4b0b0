// Energies per second of the stationary transmission on the default one-barrier structure at
// dz 4 Å (138 transport points) and at 1 Å (550), as a 1000-point curve, the level search over
// that curve, and the packet average of one case; and the nanoseconds per chain point per energy
// of T at 1000 wave numbers, one recurrence at a time against the recurrences side by side.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/grid.h"
#include "engine/lane_arithmetic.h"
#include "engine/transmission.h"
#include "engine/transmission_batch.h"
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

std::vector<double> curveWaveNumbers(const StationaryLattice& lattice) {
    std::vector<double> theta(kPoints);
    for (int k = 0; k < kPoints; ++k) {
        const double ev = kFromEv + k * (kToEv - kFromEv) / (kPoints - 1);
        theta[k] = WaveNumberOfPacketEnergy(lattice, ev * units::kEvToJoules);
    }
    return theta;
}

void reportPerPointPerEnergy(benchmark::State& state, const StationaryLattice& lattice) {
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPoints * lattice.chainPoints,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One recurrence per energy.
void BM_WaveNumbersOneByOne(benchmark::State& state) {
    const StationaryLattice lattice = oneBarrierLattice(static_cast<double>(state.range(0)) / 4);
    const std::vector<double> theta = curveWaveNumbers(lattice);
    std::vector<double> transmission(kPoints);
    for (auto _ : state) {
        for (int k = 0; k < kPoints; ++k) {
            transmission[k] = ScatterAtWaveNumber(lattice, theta[k]).transmission;
        }
        benchmark::DoNotOptimize(transmission.data());
        benchmark::ClobberMemory();
    }
    reportPerPointPerEnergy(state, lattice);
}

// Side by side in the vector unit; the second argument limits the unit (0 the portable pairs,
// 1 AVX2 where the processor has it).
void BM_WaveNumbersSideBySide(benchmark::State& state) {
    const StationaryLattice lattice = oneBarrierLattice(static_cast<double>(state.range(0)) / 4);
    const std::vector<double> theta = curveWaveNumbers(lattice);
    std::vector<double> transmission(kPoints);
    lanes::LimitVectorUnit(state.range(1) == 0 ? lanes::VectorUnit::sse2 : lanes::VectorUnit::avx2);
    for (auto _ : state) {
        TransmissionAtWaveNumbers(lattice, theta, transmission);
        benchmark::DoNotOptimize(transmission.data());
        benchmark::ClobberMemory();
    }
    lanes::LimitVectorUnit(lanes::VectorUnit::avx512);
    reportPerPointPerEnergy(state, lattice);
}

}  // namespace

// The argument is dz in quarters of an ångström: 16 is the default 4 Å grid, 4 the 1 Å grid.
BENCHMARK(BM_Curve)->Arg(16)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Levels)->Arg(16)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Packet)->Arg(16)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveNumbersOneByOne)->Arg(16)->Arg(4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaveNumbersSideBySide)
    ->Args({16, 1})
    ->Args({4, 1})
    ->Args({16, 0})
    ->Args({4, 0})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
