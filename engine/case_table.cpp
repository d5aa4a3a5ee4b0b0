/*
 * Turns a project's four real sweeps and a run's two combination counts into case counts, place
 * values, case numbers and a full case list. Sweep lengths come from SweepCount, which repeats the
 * loop's own additions, so weights and enumerated cases agree. FillCaseWeights must run before
 * ComputeCaseIndex, which multiplies its digits by the weights stored in the run state.
 */
#include "engine/case_table.h"

#include <cmath>
#include <limits>

namespace {

// trunc((stop − start) / step + 1.5) for a sweep that runs in the direction of its step; 0 for
// one that cannot (the start alone is run).
double FormulaCount(const Sweep& sweep) {
    if (!(std::isfinite(sweep.start) && std::isfinite(sweep.stop) && std::isfinite(sweep.step)) ||
        sweep.step == 0 || (sweep.step > 0 && sweep.stop < sweep.start) ||
        (sweep.step < 0 && sweep.stop > sweep.start)) {
        return 0;
    }
    // The 1 counts the start and the half rounds to the nearest step: 0 to 0.9 by 0.25 gives
    // trunc(3.6 + 1.5) = 5, whose last value 1.0 is still below the loop's end at 1.025.
    const double count = std::trunc((sweep.stop - sweep.start) / sweep.step + 1.5);
    return count >= 1 ? count : 0;
}

}  // namespace

bool SweepContinues(const Sweep& sweep, double value) {
    const double end = sweep.stop + sweep.step / 2;
    return sweep.step > 0 ? value < end : value > end;
}

int SweepCount(const Sweep& sweep) {
    const double formula = FormulaCount(sweep);
    if (formula < 1) {
        return 1;
    }
    // Beyond what a calculation may hold, the loop is not walked; the formula stands.
    constexpr double kWalkLimit = static_cast<double>(kMaxCases) + 2;
    if (formula > kWalkLimit) {
        // The formula may be infinite here when the division overflows; the clamp keeps the cast
        // within int.
        return formula > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                         : static_cast<int>(formula);
    }
    // Walk the loop as the calculation does: rounding in the accumulated value decides whether
    // the last value near the stop is visited.
    const int bound = static_cast<int>(formula) + 1;
    // The start is counted unconditionally, so the walk begins at the second value. The bound ends
    // it even when the step is too small to change the accumulated value.
    int count = 1;
    double value = sweep.start + sweep.step;
    while (count < bound && SweepContinues(sweep, value)) {
        ++count;
        value += sweep.step;
    }
    return count;
}

std::array<Sweep, 4> RealSweeps(const Project& p) {
    return {Sweep{p.e1EStart, p.e1EStep, p.e1EStop}, Sweep{p.voltStart, p.voltStep, p.voltStop},
            Sweep{p.epStart, p.epStep, p.epStop},
            Sweep{p.pulseCenterStart, p.pulseCenterStep, p.pulseCenterStop}};
}

std::array<int, 6> SweepCounts(const Project& project, const RunState& run) {
    const auto sweeps = RealSweeps(project);
    const bool rows = project.structureKind == StructureForm::piecewiseLinear;
    return {SweepCount(sweeps[0]),
            SweepCount(sweeps[1]),
            SweepCount(sweeps[2]),
            SweepCount(sweeps[3]),
            rows ? 1 : run.potentialCombinations,
            rows ? 1 : run.strengthCombinations};
}

long long FillCaseWeights(const Project& project, RunState& run) {
    const auto counts = SweepCounts(project, run);
    auto& w = run.caseWeights;
    // Mixed-radix place values, built from the innermost sweep outwards. Counts 3, 2, 1, 1, 4, 5
    // in table order give weights 40, 20, 20, 20, 5, 1 and a total of 120.
    w[kStrengthSweep] = 1;
    w[kPotentialSweep] = counts[kStrengthSweep];
    w[kPulseSweep] = w[kPotentialSweep] * counts[kPotentialSweep];
    w[kBosonSweep] = counts[kPulseSweep] * w[kPulseSweep];
    w[kBiasSweep] = counts[kBosonSweep] * w[kBosonSweep];
    w[kEnergySweep] = counts[kBiasSweep] * w[kBiasSweep];
    long long total = 1;
    for (const int c : counts) {
        total *= c;
    }
    return total;
}

int ComputeCaseIndex(const Project& project, RunState& run) {
    const auto sweeps = RealSweeps(project);
    const double current[4] = {run.energy, run.volt, run.ep, run.pulseCenter};
    for (int k = 0; k < 4; ++k) {
        const Sweep& s = sweeps[k];
        // The half absorbs accumulated rounding: a quotient of 7.9999 becomes digit 8, where plain
        // truncation gives 7. A sweep of one value skips the division, as its step may be zero.
        run.caseDigits[k] =
            SweepCount(s) > 1 ? static_cast<int>(std::trunc((current[k] - s.start) / s.step + 0.5))
                              : 0;
    }
    run.caseDigits[kPotentialSweep] = run.potentialIndex;
    run.caseDigits[kStrengthSweep] = run.strengthIndex;
    int index = 1;
    for (int k = 0; k < 6; ++k) {
        index += run.caseDigits[k] * run.caseWeights[k];
    }
    return index;
}

std::vector<CaseValues> EnumerateCases(const Project& project, const RunState& run) {
    const auto counts = SweepCounts(project, run);
    long long bound = 1;
    for (const int c : counts) {
        bound *= c;
        // Testing after each factor keeps the product in range: it is at most 10,000,000 before
        // being multiplied by an int.
        if (bound > kMaxCases) {
            return {};
        }
    }
    const auto sweeps = RealSweeps(project);
    std::vector<CaseValues> cases;
    cases.reserve(static_cast<std::size_t>(bound));
    CaseValues c;
    ForEachSweepValue(sweeps[kEnergySweep], [&](double energy) {
        c.energy = energy;
        return ForEachSweepValue(sweeps[kBiasSweep], [&](double volt) {
            c.volt = volt;
            return ForEachSweepValue(sweeps[kBosonSweep], [&](double ep) {
                c.ep = ep;
                return ForEachSweepValue(sweeps[kPulseSweep], [&](double pulseCenter) {
                    c.pulseCenter = pulseCenter;
                    for (int pi = 0; pi < counts[kPotentialSweep]; ++pi) {
                        for (int si = 0; si < counts[kStrengthSweep]; ++si) {
                            c.potentialIndex = pi;
                            c.strengthIndex = si;
                            cases.push_back(c);
                        }
                    }
                    // True keeps the enclosing sweeps going; each outer visitor passes on the
                    // result of the sweep inside it.
                    return true;
                });
            });
        });
    });
    return cases;
}

// Leaves caseDigits as they were; ComputeCaseIndex derives them from the values set here.
void ApplyCaseValues(const CaseValues& values, RunState& run) {
    run.energy = values.energy;
    run.volt = values.volt;
    run.ep = values.ep;
    run.pulseCenter = values.pulseCenter;
    run.potentialIndex = values.potentialIndex;
    run.strengthIndex = values.strengthIndex;
}
