#include "engine/transmission_curves.h"

#include <algorithm>

#include "engine/case_table.h"
#include "engine/grid.h"
#include "engine/run_state.h"
#include "engine/transmission.h"
#include "model/units.h"

namespace {

// The end of a range that reaches the band top stays this fraction below it.
constexpr double kBelowBandTop = 1e-6;

void AddLevels(const StationaryLattice& lattice, const TransmissionCurveSet& set, int points,
               TransmissionCurve& curve) {
    for (const ResonanceLevel& level : FindLevels(lattice, set.fromEv * units::kEvToJoules,
                                                  set.toEv * units::kEvToJoules, points)) {
        curve.levelEnergyEv.push_back(level.energy * units::kJoulesToEv);
        curve.levelTransmission.push_back(level.peakTransmission);
    }
}

}  // namespace

EngineStatus ComputeTransmissionCurves(const Project& project, int points, int maxCurves,
                                       TransmissionCurveSet& set) {
    set = {};
    Project p = project;  // BuildPotential writes the boundary mass
    RunState run;
    if (EngineStatus status = BuildGrid(p, run); !status) {
        return status;
    }
    const IncidentSide side = p.e1Dir == 1 ? IncidentSide::Right : IncidentSide::Left;
    const double a = p.e1EStart * units::kJoulesToEv;
    const double b = p.e1EStop * units::kJoulesToEv;
    set.fromEv = std::max(0.0, std::min(a, b));
    set.toEv = std::max(a, b);
    if (set.toEv == std::min(a, b)) {
        set.fromEv = 0;
        set.toEv = 2 * a;
    }
    points = std::max(points, 2);

    std::vector<double> biases;
    ForEachSweepValue(RealSweeps(p)[kBiasSweep], [&](double v) {
        biases.push_back(v);
        return true;
    });
    const int potentialCombinations = SweepCounts(p, run)[kPotentialSweep];
    set.combinations = static_cast<int>(biases.size()) * potentialCombinations;
    bool rangeChecked = false;
    for (const double volt : biases) {
        for (int combination = 0; combination < potentialCombinations; ++combination) {
            if (static_cast<int>(set.curves.size()) >= maxCurves) {
                return EngineStatus::success();
            }
            run.volt = volt;
            run.potentialIndex = combination;
            run.strengthIndex = 0;
            if (EngineStatus status = BuildPotential(p, run); !status) {
                return status;
            }
            const StationaryLattice lattice = LatticeOfCase(p, run, side);
            if (!rangeChecked) {
                // The leads are uniform: one band for every combination.
                const double bandTopEv = BandTopPacketEnergy(lattice) * units::kJoulesToEv;
                if (set.toEv >= bandTopEv) {
                    set.toEv = bandTopEv * (1 - kBelowBandTop);
                    set.clippedAtBandTop = true;
                }
                if (!(set.toEv > set.fromEv)) {
                    return EngineStatus::refused(
                        "The packet energy gives no energy range for the transmission.");
                }
                rangeChecked = true;
            }
            TransmissionCurve curve{volt, combination, {}, {}, {}, {}};
            curve.energyEv.resize(static_cast<std::size_t>(points));
            curve.transmission.resize(static_cast<std::size_t>(points));
            for (int k = 0; k < points; ++k) {
                const double ev = k == points - 1
                                      ? set.toEv
                                      : set.fromEv + k * (set.toEv - set.fromEv) / (points - 1);
                curve.energyEv[k] = ev;
                curve.transmission[k] = ScatterAt(lattice, ev * units::kEvToJoules).transmission;
            }
            AddLevels(lattice, set, points, curve);
            set.curves.push_back(std::move(curve));
        }
    }
    return EngineStatus::success();
}
