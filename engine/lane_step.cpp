#include "engine/lane_step.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "engine/crank_nicolson.h"
#include "engine/lane_arithmetic.h"
#include "engine/lane_channel_zero.h"
#include "engine/lane_coupled.h"
#include "engine/run_state.h"

namespace lanes {

namespace {
std::atomic<VectorUnit> widestAllowed{VectorUnit::avx512};
}  // namespace

VectorUnit DetectedVectorUnit() {
#if defined(__x86_64__)
    static const VectorUnit unit =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") ? VectorUnit::avx512
        : __builtin_cpu_supports("avx2")                                        ? VectorUnit::avx2
                                                                                : VectorUnit::sse2;
    return unit;
#else
    return VectorUnit::sse2;
#endif
}

VectorUnit BestVectorUnit() {
    return std::min(DetectedVectorUnit(), widestAllowed.load(std::memory_order_relaxed));
}

void LimitVectorUnit(VectorUnit widest) {
    widestAllowed.store(widest, std::memory_order_relaxed);
}

}  // namespace lanes

namespace {

// One sweep of L lanes, each lane normalised as soon as its sweep is done (while its amplitudes
// are still in the cache). With more than one lane, channel 0 alone is swept through `scratch`
// (LaneScratchSize doubles, 64-byte aligned), which also normalises.
template <int L>
void stepRound(const RunState& run, const LaneAmplitudes* lanes, bool channelZeroOnly,
               double* scratch) {
    if constexpr (L == 1) {
        if (channelZeroOnly) {
            SweepChannelZero(run, lanes[0]);
        } else {
            double sum = 0;
            SweepAllChannels(run, lanes[0], sum);
            lanes::normalise(run, lanes[0], sum, false);
        }
    } else if (channelZeroOnly) {
        SweepChannelZeroSideBySide(run, lanes, L, scratch);
    } else {
        for (int l = 0; l < L; l += 2) {
            SweepAllChannelsPair(run, lanes + l);
        }
    }
}

}  // namespace

void PrepareCoupledStep(RunState& shared) {
    SolverStorage& solver = shared.solver;
    if (solver.leadRhsFactorStale) {
        FillLeadRhsFactor(shared);
    }
    TransportInverses(shared, solver.transportInverse.data());
}

std::size_t LaneScratchSize(int gridPoints) {
    // 2 × kMaxSweepLanes doubles a point for points 0..N, and room to align the start.
    return 2 * kMaxSweepLanes * (static_cast<std::size_t>(gridPoints) + 1) + 8;
}

void StepLanes(const RunState& shared, std::span<const LaneAmplitudes> lanes, bool channelZeroOnly,
               std::span<double> scratch) {
    double* aligned = nullptr;
    if (scratch.size() >= LaneScratchSize(shared.gridPoints)) {
        const auto address = reinterpret_cast<std::uintptr_t>(scratch.data());
        aligned = scratch.data() + ((64 - address % 64) % 64) / sizeof(double);
    }
    // Rounds of four, then two, then one: the widths the lanes fill vectors with. Without the
    // scratch, one at a time (the same results).
    const std::size_t widest = aligned != nullptr ? 4 : 1;
    std::size_t k = 0;
    while (k < lanes.size()) {
        const std::size_t left = lanes.size() - k;
        const LaneAmplitudes* round = lanes.data() + k;
        if (left >= 4 && widest >= 4) {
            stepRound<4>(shared, round, channelZeroOnly, aligned);
            k += 4;
        } else if (left >= 2 && widest >= 2) {
            stepRound<2>(shared, round, channelZeroOnly, aligned);
            k += 2;
        } else {
            stepRound<1>(shared, round, channelZeroOnly, aligned);
            k += 1;
        }
    }
}
