#pragma once

// The sweeps of a calculation and the numbering of its cases. A case is one combination of an
// electron-1 energy (outermost), a bias, a phonon/photon energy, a pulse centre, an inner-region
// potential combination and an inner-region strength combination (innermost).

#include <array>
#include <vector>

#include "engine/run_state.h"
#include "model/project.h"

// One real sweep: values start, start + step, ... while value < stop + step / 2 (a rising
// sweep) or while value > stop + step / 2 (a falling sweep, step below 0).
struct Sweep {
    double start = 0;
    double step = 0;
    double stop = 0;
};

// Order of the six sweeps in the case table.
enum SweepSlot {
    kEnergySweep,
    kBiasSweep,
    kBosonSweep,
    kPulseSweep,
    kPotentialSweep,
    kStrengthSweep
};

// Whether the loop over `sweep` goes on to `value` (the start is always visited).
bool SweepContinues(const Sweep& sweep, double value);

// Number of values the loop over a sweep visits, the step accumulated as the loop adds it: at
// most trunc((stop − start) / step + 1.5) + 1 and usually that. A step of zero or not finite, or
// a stop on the wrong side of the start for the step's sign, gives the start value alone (a
// sweep never runs away).
int SweepCount(const Sweep& sweep);

// The four real sweeps of the project, in case-table order.
std::array<Sweep, 4> RealSweeps(const Project& project);

// The six sweep counts, in case-table order. A piecewise-linear structure is its rows: its
// potential and strength combinations count 1 whatever the derived region table holds.
std::array<int, 6> SweepCounts(const Project& project, const RunState& run);

// Fills RunState.caseWeights (place values of the case number) and returns the number of cases.
long long FillCaseWeights(const Project& project, RunState& run);

// Sets RunState.caseDigits from the current case values and returns 1 + Σ digit × weight.
int ComputeCaseIndex(const Project& project, RunState& run);

// The values of one case, in case-table order.
struct CaseValues {
    double energy = 0;       // J
    double volt = 0;         // V
    double ep = 0;           // J
    double pulseCenter = 0;  // fs
    int potentialIndex = 0;
    int strengthIndex = 0;
};

// The most cases one calculation may hold.
inline constexpr long long kMaxCases = 10'000'000;

// Every case the six nested loops visit, in their order: as many as the product of the counts,
// numbered 1.. in this order. Empty when there would be more than kMaxCases.
std::vector<CaseValues> EnumerateCases(const Project& project, const RunState& run);

// Makes `values` the current case of the run state.
void ApplyCaseValues(const CaseValues& values, RunState& run);

// Calls visit(value) for each value of a sweep, accumulating the step as the loops do
// (value += step), at most SweepCount(sweep) times. Stops early when visit returns false.
template <typename Visit>
bool ForEachSweepValue(const Sweep& sweep, Visit&& visit) {
    const int count = SweepCount(sweep);
    double value = sweep.start;
    for (int k = 0; k < count; ++k) {
        if (k > 0 && !SweepContinues(sweep, value)) {
            break;
        }
        if (!visit(value)) {
            return false;
        }
        value += sweep.step;
    }
    return true;
}
