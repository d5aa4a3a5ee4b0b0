#pragma once

// Stationary scattering on the lattice the Crank–Nicolson step propagates on: the same links
// (mean of the neighbouring masses), the same potential of a case (bias and region potentials
// included), with each lead continued as a semi-infinite uniform lattice of its boundary point.
// Only channel 0 is treated: no interaction and no second electron.
//
// Energies. A curve is taken against the packet energy of the incident wave: the wave number k
// in the incident lead gives E = ħ²k²/(2 mB), the energy a packet of central wave number k is
// given in the wavepacket setup (BuildPackets), so a sweep's cases and a curve share one axis.
// Its lattice wave number per point is θ = k dz, and the stationary state's own energy is
// V_in + ħ²(1 − cos θ)/(mB dz²). Widths of levels are taken in that stationary energy, so that
// ħ/Γ is the decay time of the level. All energies here are in J.

#include <vector>

#include "engine/run_state.h"
#include "model/project.h"

// Which lead the wave comes in from: a packet moving right comes from the left lead.
enum class IncidentSide { Left, Right };

// The chain of points iS − 1 .. iE + 1 (the transport region and one point of each lead),
// written as seen from the incident side: chain point 0 is the incident lead's boundary point.
// All energies are scaled by s = me dz²/ħ², as in the step.
struct StationaryLattice {
    int chainPoints = 0;                 // C = T + 2
    std::vector<double> link;            // [C + 1]: link[p + 1] joins chain points p and p + 1
    std::vector<double> inverseLink;     // [C + 1]: 1 / link
    std::vector<double> diagonal;        // [C]: −s V − (both links) of chain point p
    double leadLink = 0;                 // a0 = me / (2 mB), the link inside both leads
    double incidentPotential = 0;        // s V of the incident lead
    double outgoingPotential = 0;        // s V of the other lead
    double scale = 0;                    // s = me dz²/ħ², per J
    double waveNumberPerRootEnergy = 0;  // θ = this × sqrt(packet energy in J)
};

// The lattice of the current case of `run` (after BuildPotential): RunState.potential,
// RunState.transportMass, Project.boundaryMass and Project.dz.
StationaryLattice LatticeOfCase(const Project& project, const RunState& run, IncidentSide side);

// The highest packet energy whose wave still travels on the lattice (θ = π), J.
double BandTopPacketEnergy(const StationaryLattice& lattice);

// The incident lattice wave number θ (rad per point) of a packet energy, and back.
double WaveNumberOfPacketEnergy(const StationaryLattice& lattice, double packetEnergy);
double PacketEnergyOfWaveNumber(const StationaryLattice& lattice, double theta);

// The stationary state's energy (J, on the potential's own scale) of a packet energy.
double StationaryEnergy(const StationaryLattice& lattice, double packetEnergy);

struct Scattering {
    double transmission = 0;
    double reflection = 0;
    // Σ over the chain's links of arg(ψ(p + 1)/ψ(p)), each in (0, π) while a current flows: a
    // continuous function of the energy that rises by about π across every resonance. NaN when
    // the outgoing lead carries no wave.
    double phase = 0;
};

// T and R of a wave of lattice wave number θ (0 < θ < π) in the incident lead. θ at or beyond
// the band edges gives T 0 and R 1. When the outgoing lead carries no wave, T is 0. The phase is
// computed only `withPhase` (one arc tangent per point), else it is NaN. O(T), no allocation.
Scattering ScatterAtWaveNumber(const StationaryLattice& lattice, double theta,
                               bool withPhase = false);

// The same at a packet energy (J).
Scattering ScatterAt(const StationaryLattice& lattice, double packetEnergy, bool withPhase = false);

// A peak of T: a quasi-bound level.
struct ResonanceLevel {
    double energy = 0;            // packet energy of the peak, J
    double peakTransmission = 0;  // T there
    double halfLeft = 0;          // packet energies where T falls to half the peak, J
    double halfRight = 0;
    double width = 0;  // full width at half maximum in stationary energy, J
};

// Every peak of T whose maximum lies strictly inside [from, to] (packet energies, J), found on
// `points` equally spaced energies that are refined wherever the phase shows a resonance
// between two of them, located to 1e-9 eV, with the energies where T falls to half of the peak
// (looked for beyond the range when needed). A peak that does not fall to half its height before
// T rises again on either side has no width: it is left out, and counted in `withoutWidth`.
std::vector<ResonanceLevel> FindLevels(const StationaryLattice& lattice, double from, double to,
                                       int points, int* withoutWidth = nullptr);

// The transmission averaged over the lattice momentum distribution of a travelling Gaussian
// packet exp(−(z − z0)²/(4 s0²)) e^{ikz} of `packetEnergy` (J) and width s0 `width` (m):
// |φ(θ)|² ∝ exp(−2 (s0/dz)² (θ − θ0)²). Components moving away from the structure count as not
// transmitted. This is the charge a case without interaction finally transmits.
double PacketTransmission(const StationaryLattice& lattice, double packetEnergy, double width,
                          double dz);
