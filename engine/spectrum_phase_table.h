#pragma once

// The energy spectrum of a graph that is recomputed every P steps, from phase factors made once:
// cos(k_j i dz) and σ sin(k_j i dz) of every energy j and summed point i, computed as
// EnergySpectrum computes them, are kept in a table, so a sampling step only multiplies and adds,
// several energies side by side in the vector unit. Every energy's sum runs over the points in
// the order EnergySpectrum uses, so the values are EnergySpectrum's, bit for bit.
//
// The table is made when a spectrum graph first needs it and kept while the graph's parameters
// and the grid stay the same (across cases as well); it holds at most kMaxPhaseFactors factors,
// and the energies beyond them are computed as EnergySpectrum does, with their cosines and sines.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/observables.h"
#include "engine/run_state.h"
#include "model/project.h"

// Energies summed side by side: one group of the table.
inline constexpr int kPhaseGroup = 8;
// Bound of a table: (energies) × (summed points) factors, 16 bytes each (16 MB).
inline constexpr long long kMaxPhaseFactors = 1LL << 20;

// What a table's factors depend on, compared bit for bit.
struct SpectrumPhaseKey {
    std::uint64_t fromEv = 0;
    std::uint64_t toEv = 0;
    std::uint64_t dz = 0;
    std::uint64_t boundaryMass = 0;
    int intervals = 0;
    int spatialMultiple = 0;
    int first = 1;  // the summed points, inside the grid
    int last = 0;
    int sigma = -1;
    bool operator==(const SpectrumPhaseKey&) const = default;
};

struct SpectrumPhaseTable {
    SpectrumPhaseKey key;
    int points = 0;          // summed points first, first + S, … ≤ last
    int tabledEnergies = 0;  // energies 0 .. tabledEnergies − 1 have factors (whole groups)
    // Group g, point p: the cosines of energies 8g .. 8g + 7, then their σ sines (0 past K).
    std::vector<double> factors;
    std::vector<double> waveNumbers;  // k_j, j = 0..K
    std::vector<double> weights;      // w_j, j = 0..K
    // Per sampling step: the real and imaginary parts of each summed point's amplitude.
    std::vector<double> amplitudeRe;
    std::vector<double> amplitudeIm;
    bool wanted = false;  // used by a graph at the latest feed
};

// The key of a spectrum request in the current grid; empty when EnergySpectrum would write
// nothing for it whatever the wavefunction (bad parameters, unknown kind, no grid).
std::optional<SpectrumPhaseKey> SpectrumPhaseKeyFor(const Project& project, const RunState& run,
                                                    const SpectrumRequest& request);

// Makes the table of `key` (the request's, in this grid), replacing whatever `table` held, with
// factors for as many whole groups of energies as `maxFactors` allows.
void BuildSpectrumPhaseTable(const Project& project, const SpectrumRequest& request,
                             const SpectrumPhaseKey& key, SpectrumPhaseTable& table,
                             long long maxFactors = kMaxPhaseFactors);

// EnergySpectrum's values, from a table made for this request and grid (with a table of other
// parameters, EnergySpectrum's own sums). Writes nothing and returns false where EnergySpectrum
// would.
bool EnergySpectrumFromTable(const Project& project, const RunState& run,
                             const SpectrumRequest& request, SpectrumPhaseTable& table,
                             std::span<double> values);

// The tables of one calculation's feed, found by key.
struct SpectrumPhaseTables {
    std::vector<SpectrumPhaseTable> tables;
};

// The table of `key`, made when there is none yet, and marked wanted. The reference holds until
// the next call.
SpectrumPhaseTable& PhaseTableFor(SpectrumPhaseTables& tables, const Project& project,
                                  const SpectrumRequest& request, const SpectrumPhaseKey& key);
// Marks the table of `key`, if there is one, as wanted by a graph.
void KeepPhaseTable(SpectrumPhaseTables& tables, const SpectrumPhaseKey& key);
// Releases the tables no graph wanted since the last call, and clears the marks.
void ReleaseUnwantedPhaseTables(SpectrumPhaseTables& tables);
