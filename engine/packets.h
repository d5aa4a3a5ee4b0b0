#pragma once

// The initial wavepackets: electron 1 as a travelling Gaussian packet or a localized
// sine packet, electron 2 (two-electron problem) always a localized sine packet, written into
// RunState.psi1 / RunState.psi2 in the three-channel layout (point i channel c at
// 3(i − 1) + c + 1, entry 0 unused) and normalised.

#include <complex>
#include <cstddef>
#include <vector>

#include "engine/engine_status.h"
#include "engine/run_state.h"
#include "model/project.h"

// Σ (re² + im²) over the amplitudes 1..count of `psi` (entry 0 is not read), in index order: the
// S of the normalisation rule. `count` is 3N for a whole wavefunction.
double SquaredNorm(const std::complex<double>* psi, std::size_t count);

// Where a localized sine packet lies on the grid: its first point i1 and its number
// of intervals M (points i1 .. i1 + M). `ok` is false, with a message, when the packet breaks the
// limits (M ≤ 0, i1 < 1 or i1 + M > N) or its end points are not finite numbers.
struct LocalizedPlacement {
    int firstPoint = 0;  // i1
    int intervals = 0;   // M
    EngineStatus status;
};

// The placement of a localized packet between z1 and z2 (m) on a grid of `gridPoints` points of
// spacing dz (m): k1 = trunc(3 z1 / dz), k2 = trunc(3 z2 / dz), i1 = (k1 + 2) div 3,
// M = (k2 − k1) div 3. `electron` (1 or 2) only names the packet in the message.
LocalizedPlacement PlaceLocalizedPacket(double z1, double z2, double dz, int gridPoints,
                                        int electron);

// BuildPackets at the packet energy `energy` (J) of electron 1: psi1 from
// Project.e1Kind (0 travelling, 1 localized; Project.e1Dir 1 is "Left", any other value "Right"),
// and in the two-electron problem (Project.problem twoElectron) psi2 as the localized packet
// between Project.e2Width and Project.e2Center. Each array is (re)allocated with 3N + 1 entries
// when it does not have that size, and reused otherwise; psi2 is not touched in the one-electron
// problem. Reads Project.boundaryMass (set by BuildPotential), Project.dz and RunState.gridPoints.
//
// Refuses, leaving `run` untouched: no grid (N < 1); a travelling packet whose width is not a
// positive finite number, whose centre or energy is not finite, whose energy is negative, or
// whose norm S is 0 (the Gaussian lies outside the grid) or not finite; a localized packet outside
// the packet limits (M ≤ 0, an end outside the grid). Never divides by a norm of 0 and never
// writes outside the arrays.
EngineStatus BuildPackets(const Project& project, RunState& run, double energy);

// The same at the current energy RunState.energy (before the first case, and after Quit).
EngineStatus BuildPackets(const Project& project, RunState& run);
