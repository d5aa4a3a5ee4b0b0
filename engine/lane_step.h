#pragma once

// The Crank–Nicolson step of several wavefunctions at once. Cases that share the grid, the
// potential, the elimination factors and the couplings of a step (they differ only in their
// packets) are swept together: their independent recurrences run side by side in every loop, so
// one core keeps several dependent chains in flight and reads each factor once for all of them.
// Every wavefunction receives exactly the arithmetic, in the same order, of a step taken alone.

#include <complex>
#include <cstddef>
#include <span>

struct RunState;

// One wavefunction of a step and its own work vector, [3N+1] each.
struct LaneAmplitudes {
    std::complex<double>* psi = nullptr;
    std::complex<double>* work = nullptr;
};

// The most wavefunctions one sweep carries; more are swept in rounds of this many.
inline constexpr int kMaxSweepLanes = 4;

// What a coupled step needs beyond the factors of the case, computed from them and from this
// step's couplings alone: β when stale, and the inverse pivot blocks of the transport region.
// Once per step, before StepLanes with channelZeroOnly false.
void PrepareCoupledStep(RunState& shared);

// The doubles of scratch a sweep of several lanes needs on a grid of `gridPoints` points.
std::size_t LaneScratchSize(int gridPoints);

// Advances every lane by one step with the factors (and, unless channelZeroOnly, the couplings
// and PrepareCoupledStep's blocks) of `shared`, then normalises it over its 3N amplitudes. With
// channelZeroOnly, channels 1 and 2 are 0 and uncoupled and are not touched. Lanes are swept
// side by side when `scratch` holds LaneScratchSize doubles, one at a time otherwise (a single
// lane needs none); the results are the same. Allocation-free.
void StepLanes(const RunState& shared, std::span<const LaneAmplitudes> lanes, bool channelZeroOnly,
               std::span<double> scratch);
