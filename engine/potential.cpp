// BuildPotential: the potential, masses and strengths of one case.

#include <climits>
#include <cmath>
#include <cstddef>

#include "engine/grid.h"
#include "model/units.h"

namespace {

// near(x) = trunc(x + 0.5) as an int; false when it does not fit.
bool nearIndex(double x, int& out) {
    const double t = std::trunc(x + 0.5);
    if (!(t >= static_cast<double>(INT_MIN) && t <= static_cast<double>(INT_MAX))) {
        return false;
    }
    out = static_cast<int>(t);
    return true;
}

EngineStatus gridMismatch() {
    return EngineStatus::refused(
        "The grid does not belong to the current structure; rebuild the grid first.");
}

// Whether `run` holds a grid that BuildGrid made from this region table, so that every write of
// BuildPotential lands inside its arrays.
EngineStatus checkGridOfProject(const Project& p, const RunState& run) {
    if (EngineStatus s = CheckStructure(p); !s) {
        return s;
    }
    const int R = p.regionCount;
    const int N = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const int T = run.transportCount;
    const auto rows = static_cast<std::size_t>(R) + 1;
    if (R < 3 || p.regions.size() != rows || p.strengths.size() != rows) {
        return gridMismatch();
    }
    if (N < 1 || iS < 2 || iE > N - 1 || T < 1 || T != iE - iS + 1 ||
        run.potential.size() != static_cast<std::size_t>(N) + 1 ||
        run.effPotential.size() != static_cast<std::size_t>(N) + 1 ||
        run.transportMass.size() != static_cast<std::size_t>(T) + 1 ||
        run.transportStrength.size() != static_cast<std::size_t>(T) + 1 ||
        run.potentialCounts.size() != static_cast<std::size_t>(R) - 1 ||
        run.strengthCounts.size() != static_cast<std::size_t>(R) - 1) {
        return gridMismatch();
    }
    if (!(p.dz > 0) || !(p.regions[R - 1].z - p.regions[1].z != 0)) {
        return gridMismatch();
    }
    for (int r = 2; r <= R - 1; ++r) {
        if (run.potentialCounts[r - 1] < 1 || run.strengthCounts[r - 1] < 1) {
            return gridMismatch();
        }
        int iHi = 0;
        int iLo = 0;
        if (!nearIndex(p.regions[r].z * units::kAngstromToMetres / p.dz, iHi) ||
            !nearIndex(p.regions[r - 1].z * units::kAngstromToMetres / p.dz, iLo)) {
            return gridMismatch();
        }
        // Points iLo + 1 .. iHi must be transport points: transport index 1..T.
        if (iHi > iLo && (iLo + 1 - iS + 1 < 1 || iHi - iS + 1 > T)) {
            return gridMismatch();
        }
    }
    return EngineStatus::success();
}

}  // namespace

EngineStatus BuildPotential(Project& project, RunState& run) {
    if (EngineStatus s = checkGridOfProject(project, run); !s) {
        return s;
    }
    const Project& p = project;
    const int R = p.regionCount;
    const int N = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const double dz = p.dz;
    const double e = constants::kElementaryCharge;
    const double volt = run.volt;
    double* V = run.potential.data();
    double* mass = run.transportMass.data();
    double* strength = run.transportStrength.data();

    // 1. Grid spacing in Å and the bias slope in volts per Å across the transport region.
    const double dzA = dz * units::kMetresToAngstrom;
    const double z1A = p.regions[1].z;
    const double slope = volt / (p.regions[R - 1].z - z1A);

    // 2. The combination indices; region 2 is the least significant digit of both.
    int pIndex = run.potentialIndex;
    int sIndex = run.strengthIndex;

    // 3. The inner regions.
    for (int r = 2; r <= R - 1; ++r) {
        const Region& region = p.regions[r];
        const RegionStrength& rs = p.strengths[r];
        int iHi = 0;
        int iLo = 0;
        nearIndex(region.z * units::kAngstromToMetres / dz, iHi);
        nearIndex(p.regions[r - 1].z * units::kAngstromToMetres / dz, iLo);

        const int pc = run.potentialCounts[r - 1];
        const double vr = (pIndex % pc) * region.vStep + region.vStart;  // eV
        pIndex = pIndex / pc;
        const int sc = run.strengthCounts[r - 1];
        const double sr = (sIndex % sc) * rs.step + rs.start;
        sIndex = sIndex / sc;

        const double m = region.mass * constants::kElectronMass;
        for (int i = iLo + 1; i <= iHi; ++i) {
            V[i] = (vr - ((i - 1) * dzA - z1A) * slope) * e;
            mass[i - iS + 1] = m;
            strength[i - iS + 1] = sr;
        }
    }

    // 4. Left lead.
    const double vLeft = p.regions[1].vStart * e;
    for (int i = 1; i <= iS - 1; ++i) {
        V[i] = vLeft;
    }
    // 5. Right lead.
    const double vRight = (p.regions[R].vStart - volt) * e;
    for (int i = iE + 1; i <= N; ++i) {
        V[i] = vRight;
    }
    // 6. Boundary mass.
    project.boundaryMass = p.regions[1].mass * constants::kElectronMass;
    // 7. The shown (and two-electron) potential starts as a copy.
    for (int i = 1; i <= N; ++i) {
        run.effPotential[i] = V[i];
    }
    return EngineStatus::success();
}
