/*
 * Turns a project into curves of transmission and reflection against packet energy, one for each
 * bias and potential combination, with the resonance levels found in the same range.
 * ComputeTransmissionCurves builds the grid on a copy of the project, then walks the combinations;
 * each step rebuilds the potential in the shared project and run state and hands the resulting
 * lattice to a callback. The grid must exist before the walk starts. Energies are held in eV for
 * the curves and converted to joules for the scattering and level searches.
 */
#include "engine/transmission_curves.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/case_table.h"
#include "engine/grid.h"
#include "engine/run_state.h"
#include "engine/transmission_batch.h"
#include "model/units.h"

namespace {

void AddLevels(const StationaryLattice& lattice, const CurveEnergies& range,
               TransmissionCurve& curve) {
    for (const ResonanceLevel& level : FindLevels(lattice, range.fromEv * units::kEvToJoules,
                                                  range.toEv * units::kEvToJoules, range.points)) {
        curve.levels.push_back({level.energy * units::kJoulesToEv, level.peakTransmission});
    }
}

}  // namespace

CurveEnergies ProjectEnergyRange(const Project& project, int points) {
    const double a = project.e1EStart * units::kJoulesToEv;
    const double b = project.e1EStop * units::kJoulesToEv;
    // The sweep may run downwards, so the ends are sorted; a negative lower end is raised to 0.
    CurveEnergies range{std::max(0.0, std::min(a, b)), std::max(a, b), points};
    if (a == b) {
        // Equal ends would span nothing; a single energy of 0.1 eV gives 0 to 0.2 eV, with that
        // energy in the middle.
        range.fromEv = 0;
        range.toEv = 2 * a;
    }
    return range;
}

double CurveEnergyAt(const CurveEnergies& range, int k) {
    if (range.points <= 1 || k == 0) {
        return range.fromEv;
    }
    if (k == range.points - 1) {
        return range.toEv;
    }
    // With 5 points from 0 to 0.2 eV, k = 1 gives 0 + 1 × 0.2 / 4 = 0.05 eV. The product is a
    // double, so the division keeps its fraction.
    return range.fromEv + k * (range.toEv - range.fromEv) / (range.points - 1);
}

bool EndRangeBelowBandTop(CurveEnergies& range, double bandTopEv) {
    if (range.toEv < bandTopEv) {
        return false;
    }
    // A range ending exactly at the band top is shortened too: a top of 2 eV ends it at 1.999998
    // eV. The start is left alone, so the caller must check that the range is not empty.
    range.toEv = bandTopEv * (1 - kRangeBelowBandTop);
    return true;
}

IncidentSide IncidentSideOf(const Project& project) {
    return project.e1Dir == 1 ? IncidentSide::Right : IncidentSide::Left;
}

long long PotentialCombinationCount(const Project& project, const RunState& run) {
    const std::array<int, 6> counts = SweepCounts(project, run);
    // Widened before multiplying, so the product of two int counts cannot overflow.
    return static_cast<long long>(counts[kBiasSweep]) * counts[kPotentialSweep];
}

EngineStatus ForEachPotentialCombination(Project& project, RunState& run, IncidentSide side,
                                         const CombinationVisit& visit) {
    const int combinations = SweepCounts(project, run)[kPotentialSweep];
    EngineStatus result = EngineStatus::success();
    ForEachSweepValue(RealSweeps(project)[kBiasSweep], [&](double volt) {
        for (int combination = 0; combination < combinations; ++combination) {
            // The run state must name the current case before the potential and the lattice are
            // made from it.
            run.volt = volt;
            run.potentialIndex = combination;
            run.strengthIndex = 0;
            if (EngineStatus status = BuildPotential(project, run); !status) {
                result = status;
                // Returning false ends the bias sweep as well; the failure itself travels out
                // through result.
                return false;
            }
            if (!visit(volt, combination, LatticeOfCase(project, run, side))) {
                return false;
            }
        }
        return true;
    });
    return result;
}

EngineStatus ComputeTransmissionCurves(const Project& project, int points, int maxCurves,
                                       TransmissionCurveSet& set) {
    set = {};
    Project p = project;  // BuildPotential writes the boundary mass
    RunState run;
    if (EngineStatus status = BuildGrid(p, run); !status) {
        return status;
    }
    CurveEnergies range = ProjectEnergyRange(p, std::max(points, 2));
    set.combinations = static_cast<int>(
        std::min<long long>(PotentialCombinationCount(p, run), std::numeric_limits<int>::max()));
    EngineStatus refused = EngineStatus::success();
    bool rangeChecked = false;
    const EngineStatus status = ForEachPotentialCombination(
        p, run, IncidentSideOf(p),
        [&](double volt, int combination, const StationaryLattice& lattice) {
            // Stopping here is a success: set.combinations still holds the full count, so a caller
            // can tell that curves were left out.
            if (static_cast<int>(set.curves.size()) >= maxCurves) {
                return false;
            }
            if (!rangeChecked) {
                // The leads are uniform: one band for every combination.
                set.clippedAtBandTop =
                    EndRangeBelowBandTop(range, BandTopPacketEnergy(lattice) * units::kJoulesToEv);
                // Written as a negation so that a NaN end is refused as well as an empty range,
                // such as the 0 to 0 of a single zero energy.
                if (!(range.toEv > range.fromEv)) {
                    refused = EngineStatus::refused(
                        "The packet energy gives no energy range for the transmission.");
                    return false;
                }
                rangeChecked = true;
            }
            TransmissionCurve curve{volt, combination, {}, {}, {}, {}};
            curve.energyEv.resize(static_cast<std::size_t>(range.points));
            curve.transmission.resize(static_cast<std::size_t>(range.points));
            curve.reflection.resize(static_cast<std::size_t>(range.points));
            std::vector<double> energies(static_cast<std::size_t>(range.points));
            std::vector<Scattering> scattering(energies.size());
            for (int k = 0; k < range.points; ++k) {
                curve.energyEv[k] = CurveEnergyAt(range, k);
                energies[k] = curve.energyEv[k] * units::kEvToJoules;
            }
            ScatterAtPacketEnergies(lattice, energies, scattering);
            for (int k = 0; k < range.points; ++k) {
                curve.transmission[k] = scattering[k].transmission;
                curve.reflection[k] = scattering[k].reflection;
            }
            AddLevels(lattice, range, curve);
            set.curves.push_back(std::move(curve));
            return true;
        });
    set.fromEv = range.fromEv;
    set.toEv = range.toEv;
    // A refusal inside the callback only stops the walk, which then reports success, so it is
    // returned from refused; a failed potential takes precedence.
    return status ? refused : status;
}
