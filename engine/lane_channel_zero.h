#pragma once

// The channel-0 sweep (no coupling) of one lane, or of several side by side.

#include <cstddef>

#include "engine/lane_step.h"

struct RunState;

// Channel 0 of one lane with the factors of the case: ψ receives x normalised (channels 1 and 2
// are left alone); the lane's work vector, of ChannelZeroWorkSize amplitudes at least, is used as
// scratch.
void SweepChannelZero(const RunState& run, const LaneAmplitudes& lane);

// The amplitudes of work vector SweepChannelZero needs on a grid of `gridPoints` points: 3N + 1 on
// grids that fit in the cache, N + 1 (one a point, packed) on larger ones.
std::size_t ChannelZeroWorkSize(int gridPoints);

// Channel 0 of two or four lanes side by side through `scratch` (LaneScratchSize doubles,
// 64-byte aligned); each lane's ψ receives its x normalised.
void SweepChannelZeroSideBySide(const RunState& run, const LaneAmplitudes* lanes, int count,
                                double* scratch);
