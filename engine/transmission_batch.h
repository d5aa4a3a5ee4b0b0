#pragma once

// The transmission of many incident waves on one stationary lattice: the form the curves, the
// levels, the packet transmission and the current–voltage integral ask for when they need T at a
// list of wave numbers. The recurrences of several wave numbers run side by side in the vector
// unit; each value has the bits of ScatterAtWaveNumber(lattice, theta[i]).

#include <span>

#include "engine/transmission.h"

// transmission[i] = T at lattice wave number theta[i] (rad per point); the spans have one length.
// No allocation.
void TransmissionAtWaveNumbers(const StationaryLattice& lattice, std::span<const double> theta,
                               std::span<double> transmission);

// scattering[i] = ScatterAtWaveNumber(lattice, theta[i], withPhase); the spans have one length.
// No allocation.
void ScatterAtWaveNumbers(const StationaryLattice& lattice, std::span<const double> theta,
                          std::span<Scattering> scattering, bool withPhase = false);

// scattering[i] = ScatterAt(lattice, packetEnergy[i], withPhase) (J); the spans have one length.
// No allocation.
void ScatterAtPacketEnergies(const StationaryLattice& lattice, std::span<const double> packetEnergy,
                             std::span<Scattering> scattering, bool withPhase = false);
