#pragma once

// The coupled three-channel sweep of one lane or of two side by side, and the pivot blocks of
// the transport region it needs.

#include "engine/lane_step.h"

struct RunState;

// The inverse pivot blocks of the transport region from the factors and this step's couplings,
// into `inverse` (SolverStorage.transportInverse).
void TransportInverses(const RunState& run, double* inverse);

// All three channels of one lane: ψ receives x (not yet normalised), `sum` Σ |x|².
void SweepAllChannels(const RunState& run, const LaneAmplitudes& lane, double& sum);

// All three channels of lanes[0] and lanes[1] side by side, each normalised.
void SweepAllChannelsPair(const RunState& run, const LaneAmplitudes* lanes);
