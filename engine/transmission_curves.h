#pragma once

// The stationary transmission curves of a whole project, for a picture: one curve T(E) per
// combination of the sweeps that change the potential (bias outermost, then the inner regions'
// potential combinations), over the project's packet-energy sweep, with the quasi-bound levels of
// each. Computed on a copy: the caller's project and run state are left alone.

#include <vector>

#include "engine/engine_status.h"
#include "model/project.h"

struct TransmissionCurve {
    double biasV = 0;
    int potentialIndex = 0;             // 0-based combination of the inner regions' potentials
    std::vector<double> energyEv;       // packet energies, rising
    std::vector<double> transmission;   // T at each
    std::vector<double> levelEnergyEv;  // the peaks of T inside the range, eV
    std::vector<double> levelTransmission;
};

struct TransmissionCurveSet {
    double fromEv = 0;  // the energy range of every curve
    double toEv = 0;
    bool clippedAtBandTop = false;  // the range stopped where waves stop travelling on the grid
    int combinations = 0;           // bias values × potential combinations
    std::vector<TransmissionCurve> curves;  // the first `maxCurves` combinations
};

// The range is the project's electron-1 energy sweep, or 0 to twice the energy when the sweep
// has one value, ended below the top of the lattice's band. `points` energies from the start to
// the end inclusive (at least 2). Refuses a structure the engine cannot build and a project
// whose energy range is empty. The waves come in from the side the packet travels from.
EngineStatus ComputeTransmissionCurves(const Project& project, int points, int maxCurves,
                                       TransmissionCurveSet& set);
