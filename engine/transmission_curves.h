#pragma once

// The stationary transmission curves of a whole project, for a picture: one curve T(E) per
// combination of the sweeps that change the potential (bias outermost, then the inner regions'
// potential combinations), over the project's packet-energy sweep, with the quasi-bound levels of
// each. Computed on a copy: the caller's project and run state are left alone.

#include <functional>
#include <vector>

#include "engine/engine_status.h"
#include "engine/transmission.h"
#include "formats/transmission_csv.h"
#include "model/project.h"

struct RunState;

// The energies of a curve, eV: `points` from `fromEv` to `toEv` inclusive.
struct CurveEnergies {
    double fromEv = 0;
    double toEv = 0;
    int points = 2;
};

// Ends a range that reaches the top of the lattice's band (eV) this fraction below it, where
// waves still travel; true when it did.
inline constexpr double kRangeBelowBandTop = 1e-6;
bool EndRangeBelowBandTop(CurveEnergies& range, double bandTopEv);

// The project's electron-1 energy sweep, rising (from 0 at the lowest), or 0 to twice the
// energy when the sweep has one value.
CurveEnergies ProjectEnergyRange(const Project& project, int points);

// Energy k of the range: the last is `toEv` exactly, and a range of one point is `fromEv`.
double CurveEnergyAt(const CurveEnergies& range, int k);

// The side the waves come in from: the one the packet travels from.
IncidentSide IncidentSideOf(const Project& project);

// The number of combinations of the sweeps that change the potential: bias values × the inner
// regions' potential combinations, as the case loops count them.
long long PotentialCombinationCount(const Project& project, const RunState& run);

// The stationary lattice of each such combination, bias outermost, then the potential
// combinations, until `visit` returns false. `run` holds the project's grid (BuildGrid); the
// potential is built into `project` and `run` for each. Refuses what the potential refuses.
using CombinationVisit =
    std::function<bool(double volt, int combination, const StationaryLattice& lattice)>;
EngineStatus ForEachPotentialCombination(Project& project, RunState& run, IncidentSide side,
                                         const CombinationVisit& visit);

struct TransmissionCurveSet {
    double fromEv = 0;  // the energy range of every curve
    double toEv = 0;
    bool clippedAtBandTop = false;  // the range stopped where waves stop travelling on the grid
    int combinations = 0;           // bias values × potential combinations
    std::vector<TransmissionCurve> curves;  // the first `maxCurves` combinations
};

// The range is ProjectEnergyRange, ended below the top of the lattice's band. `points` energies
// from the start to the end inclusive (at least 2). Refuses a structure the engine cannot build and
// a project whose energy range is empty. The waves come in from the side the packet travels from.
EngineStatus ComputeTransmissionCurves(const Project& project, int points, int maxCurves,
                                       TransmissionCurveSet& set);
