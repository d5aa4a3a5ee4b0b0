// Time of one Crank–Nicolson step per grid point on the default one-barrier structure at dz 4 Å
// and on 4× and 16× finer grids, beside the floor of any implicit step: a bare pre-factorised
// Crank–Nicolson step of one complex channel.

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/couplings.h"
#include "engine/crank_nicolson.h"
#include "engine/run_state.h"
#include "engine/two_electron.h"
#include "model/units.h"

namespace {

using Complex = std::complex<double>;

// The default one-barrier structure (leads 10000 Å, 200 Å of transport region around a
// 150 Å barrier of 0.025 eV), 0.05 eV packet 3000 Å left of the first lead's end.
void buildOneBarrier(Project& project, RunState& run, double dzAng) {
    // One region of the layered structure per row; zAng is the region's right-hand end, so each
    // region starts where the row before it ends.
    struct Row {
        double zAng, ev, me, strength;
    };
    const Row rows[] = {{10000, 0, 0.067, 0},
                        {10200, 0, 0.067, 0.05},
                        {10350, 0.025, 0.092, 0.05},
                        {10550, 0, 0.067, 0.05},
                        {20550, 0, 0.067, 0}};
    project.dz = dzAng * 1e-10;
    project.dt = 5e-15;
    const double dz = project.dz;
    // Nearest grid point to a position in Å, points being counted from 1 at z = dz.
    auto near = [dz](double z) { return static_cast<int>(std::trunc(z * 1e-10 / dz + 0.5)); };
    run.gridPoints = near(rows[4].zAng);
    // The 1.5 makes this the point just after the lead's end. At dz 1 Å the first transport point
    // is 10001 and the last 10550, hence 550 points.
    run.transportFirst = static_cast<int>(std::trunc(rows[0].zAng * 1e-10 / dz + 1.5));
    run.transportLast = near(rows[3].zAng);
    run.transportCount = run.transportLast - run.transportFirst + 1;
    const int n = run.gridPoints;
    run.potential.assign(n + 1, 0.0);
    // Transport arrays are 1-based from transportFirst: grid point i sits at i − transportFirst +
    // 1.
    run.transportMass.assign(run.transportCount + 1, 0.067 * constants::kElectronMass);
    run.transportStrength.assign(run.transportCount + 1, 0.05);
    // The + 1 leaves the boundary point to the region on the left. At 1 Å the barrier is points
    // 10201 to 10350, transport entries 201 to 350.
    for (int i = near(rows[1].zAng) + 1; i <= near(rows[2].zAng); ++i) {
        run.potential[i] = 0.025 * constants::kElementaryCharge;
        run.transportMass[i - run.transportFirst + 1] = 0.092 * constants::kElectronMass;
    }
    run.effPotential = run.potential;
    project.boundaryMass = 0.067 * constants::kElectronMass;
    run.ep = 0.0362 * units::kEvToJoules;
    // k = √(2mE)/ħ with E = 0.05 eV, written with 1/h: π √(8mE) / h is the same number.
    const double k = constants::pi() *
                     std::sqrt(8 * project.boundaryMass * 0.05 * constants::kElementaryCharge) *
                     constants::kInversePlanck;
    // Three channels are interleaved per grid point, 1-based: channel 0 of point i is entry 3(i −
    // 1) + 1, so points 1 and 2 have it at 1 and 4. Channels 1 and 2 stay zero.
    run.psi1.assign(3 * n + 1, Complex{});
    run.psi2.assign(3 * n + 1, Complex{});
    for (int i = 1; i <= n; ++i) {
        const double z = i * dz;
        // The 4σ² in the amplitude gives |ψ|² a standard deviation of σ = 550 Å.
        const double g = std::exp(-(z - 7000e-10) * (z - 7000e-10) / (4 * 550e-10 * 550e-10));
        run.psi1[3 * (i - 1) + 1] = {g * std::cos(k * z), g * std::sin(k * z)};
    }
    // Electron 2: a sine between 10600 and 11600 Å.
    const int first = near(10600);
    const int m = near(11600) - first;
    for (int j = 0; j <= m; ++j) {
        const double s = std::sin(j * constants::pi() / m);
        run.psi2[3 * (first + j - 1) + 1] = {s, s};
    }
    // Scales each packet to Σ|ψ|² = 1, a plain sum without dz. The unused entry 0 is zero and adds
    // nothing.
    for (auto* psi : {&run.psi1, &run.psi2}) {
        double sum = 0;
        for (const Complex& a : *psi) {
            sum += std::norm(a);
        }
        for (Complex& a : *psi) {
            a /= std::sqrt(sum);
        }
    }
}

// Indexed by the benchmark argument, so the ranges registered at the end must stay within these
// five entries.
const double kGridStepsAng[] = {4, 1, 0.25, 0.0625, 0.03125};

// Seconds per grid point per step: the rate multiplies points by iterations and divides by time,
// and kInvert turns it over. A 1 ms step on 20550 points reads about 49 ns.
void setPerPointCounter(benchmark::State& state, int points) {
    state.counters["per_point"] = benchmark::Counter(
        static_cast<double>(points),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["points"] = points;
}

enum class Kind { oneElectron, phonons, photons, twoElectrons };

// Set-up stays outside the timed loop. Each iteration advances the same wavefunctions by one step,
// so the state evolves throughout the measurement.
void stepBench(benchmark::State& state, Kind kind) {
    Project project;
    RunState run;
    buildOneBarrier(project, run, kGridStepsAng[state.range(0)]);
    project.interaction = kind == Kind::phonons   ? Interaction::phonon
                          : kind == Kind::photons ? Interaction::photon
                                                  : Interaction::noneChosen;
    project.problem =
        kind == Kind::twoElectrons ? ElectronProblem::twoElectron : ElectronProblem::oneElectron;
    // Goes with the division by 10 in the storage size below; change both together.
    project.eeMultiple = 10;
    AllocateSolverStorage(run, kind == Kind::twoElectrons ? run.gridPoints / 10 : 0);
    SetUpCrankNicolson(project, run, run.potential);
    // As RunCase: both packets start in channel 0 alone.
    run.solver.sideChannelsZero = {true, true};
    int n = 0;
    for (auto _ : state) {
        run.step = n++;
        SetCouplings(project, run);
        if (kind == Kind::twoElectrons) {
            if (const EngineStatus status = PrepareTwoElectronStep(project, run); !status) {
                state.SkipWithError(status.message.c_str());
                break;
            }
        }
        // Chosen inside the loop, after the two-electron preparation, because the moving electron
        // is read afresh for each step.
        auto& psi = run.solver.movingElectron == 2 ? run.psi2 : run.psi1;
        const int electron = run.solver.movingElectron;
        // The last argument is true only while no coupling is active and this electron's side
        // channels are still zero.
        CrankNicolsonStep(
            run, psi, !run.solver.couplings.active && run.solver.sideChannelsZero[electron - 1]);
        // A coupled step can fill the side channels, so the flag is cleared for the rest of the
        // run, even if the couplings later become inactive.
        if (run.solver.couplings.active) {
            run.solver.sideChannelsZero[electron - 1] = false;
        }
        benchmark::DoNotOptimize(psi.data());
    }
    setPerPointCounter(state, run.gridPoints);
}

// The floor: one complex channel, factors computed once, each sweep written plainly.
void floorBench(benchmark::State& state) {
    Project project;
    RunState run;
    buildOneBarrier(project, run, kGridStepsAng[state.range(0)]);
    const int n = run.gridPoints;
    const double hbar = 1 / (2 * constants::pi() * constants::kInversePlanck);
    // Multiplying the Crank–Nicolson equation by 2 m₀ dz²/ħ² makes it dimensionless: (d + iλ)ψ′ᵢ +
    // b(ψ′ᵢ₋₁ + ψ′ᵢ₊₁) = (−d + iλ)ψᵢ − b(ψᵢ₋₁ + ψᵢ₊₁). One mass serves the whole grid here.
    const double s = constants::kElectronMass * project.dz * project.dz / (hbar * hbar);
    const double lambda =
        2 * constants::kElectronMass * project.dz * project.dz / (hbar * project.dt);
    const double b = constants::kElectronMass / (2 * project.boundaryMass);
    // The spare entries 0 and n + 1 stay zero, so the sweeps need no special case at either end.
    std::vector<double> d(n + 2);
    std::vector<Complex> psi(n + 2), y(n + 2), g(n + 2), e(n + 2);
    for (int i = 1; i <= n; ++i) {
        d[i] = -s * run.potential[i] - 2 * b;
        psi[i] = run.psi1[3 * (i - 1) + 1];
    }
    for (int i = 1; i <= n; ++i) {  // g_i = 1 / (d_i + iλ + b e_{i−1}), e_i = −b g_i
        const Complex pivot{d[i] + b * e[i - 1].real(), lambda + b * e[i - 1].imag()};
        const double q = 1 / std::norm(pivot);
        g[i] = {pivot.real() * q, -pivot.imag() * q};
        e[i] = -b * g[i];
    }
    for (auto _ : state) {
        // Forward sweep: yᵢ = (rᵢ − b yᵢ₋₁) gᵢ. It must not write psi, since the right-hand side
        // of the next point still needs the old value of this one.
        for (int i = 1; i <= n; ++i) {
            const Complex p = psi[i];
            const double rRe =
                -d[i] * p.real() - lambda * p.imag() - b * (psi[i - 1].real() + psi[i + 1].real());
            const double rIm =
                -d[i] * p.imag() + lambda * p.real() - b * (psi[i - 1].imag() + psi[i + 1].imag());
            const double uRe = rRe - b * y[i - 1].real();
            const double uIm = rIm - b * y[i - 1].imag();
            y[i] = {uRe * g[i].real() - uIm * g[i].imag(), uRe * g[i].imag() + uIm * g[i].real()};
        }
        // Back substitution ψᵢ = yᵢ + eᵢ ψᵢ₊₁; starting from x = 0 gives ψₙ = yₙ.
        Complex x{};
        for (int i = n; i >= 1; --i) {
            x = {y[i].real() + e[i].real() * x.real() - e[i].imag() * x.imag(),
                 y[i].imag() + e[i].real() * x.imag() + e[i].imag() * x.real()};
            psi[i] = x;
        }
        benchmark::DoNotOptimize(psi.data());
    }
    setPerPointCounter(state, n);
}

}  // namespace

// The floor and one-electron cases run on all five grids, the other three only down to 0.25 Å.
BENCHMARK(floorBench)->Name("floor_one_channel")->DenseRange(0, 4);
BENCHMARK_CAPTURE(stepBench, one, Kind::oneElectron)->Name("one_electron")->DenseRange(0, 4);
BENCHMARK_CAPTURE(stepBench, phonons, Kind::phonons)->Name("phonons")->DenseRange(0, 2);
BENCHMARK_CAPTURE(stepBench, photons, Kind::photons)->Name("photons")->DenseRange(0, 2);
BENCHMARK_CAPTURE(stepBench, two, Kind::twoElectrons)->Name("two_electrons_M10")->DenseRange(0, 2);

BENCHMARK_MAIN();
