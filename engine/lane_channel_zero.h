#pragma once

// The channel-0 sweep (no coupling) of one lane, or of several side by side.

#include "engine/lane_step.h"

struct RunState;

// Channel 0 of one lane with the factors of the case: ψ receives x (not yet normalised), `sum`
// Σ |x|².
void SweepChannelZero(const RunState& run, const LaneAmplitudes& lane, double& sum);

// Channel 0 of two or four lanes side by side through `scratch` (LaneScratchSize doubles,
// 64-byte aligned); each lane's ψ receives its x normalised.
void SweepChannelZeroSideBySide(const RunState& run, const LaneAmplitudes* lanes, int count,
                                double* scratch);
