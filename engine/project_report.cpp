/*
 * Turns the project settings and the run state into the text lines of the report. Each of six
 * sweeps is first reduced to a 1-based position and a count; these pairs supply the "(i/n)" marks
 * beside the values and, near the end, the case number and total. Region values are decoded from
 * the same combination indices that BuildPotential reads, with region 2 as the lowest digit in
 * both places, so a change to that order must be made in both. Values held in SI units are
 * converted as the text is made, and the finished lines are cut to a fixed length.
 */
#include "engine/project_report.h"

#include <cmath>
#include <limits>

#include "engine/case_table.h"
#include "model/number_text.h"
#include "model/units.h"

namespace {

constexpr std::size_t kLineLimit = 199;

std::string R(double v) {
    return formatReal(v);
}
std::string I(long long v) {
    return formatInt(v);
}
std::string A(double metres) {
    return R(metres * units::kMetresToAngstrom);
}
// Takes joules; region potentials are already in eV and go through R instead.
std::string E(double joules) {
    return R(joules * units::kJoulesToEv);
}

// The default, 1 of 1, stands for a sweep with a single value or a structure without combinations;
// a count of 1 leaves the case total unchanged.
struct Position {
    long long index = 1;
    long long count = 1;
};

// The number of values of a real sweep. The calculation's count stops at the largest int (such
// a sweep is refused by the run anyway); the report shows the real count beyond it.
long long ValueCount(double start, double step, double stop) {
    const int walked = SweepCount(Sweep{start, step, stop});
    if (walked < std::numeric_limits<int>::max()) {
        return walked;
    }
    // Adds 1 for the start value and a half to round to the nearest step: 0 to 1 in steps of 0.25
    // gives trunc(4 + 1.5) = 5.
    const double formula = std::trunc((stop - start) / step + 1.5);
    // Casting a double beyond the long long range is undefined, so large results, and NaN, for
    // which the comparison is false, become the largest value.
    return formula < 9e18 ? static_cast<long long>(formula) : std::numeric_limits<long long>::max();
}

// 1-based position of `current` in a real sweep, of as many values as the calculation's loop
// visits. A step of zero (or not finite) would make the index divide by zero: such a sweep shows
// as its single value, (1/1).
Position RealPosition(double current, double start, double step, double stop) {
    if (!(step != 0) || !std::isfinite(step)) {
        return {};
    }
    const long long count = ValueCount(start, step, stop);
    // The half step absorbs rounding error: with start 0, step 0.1 and current 0.3 the quotient
    // can fall just below 3, and the position is still 4.
    const double index = std::trunc((current - start) / step + 1.5);
    if (!std::isfinite(index) || std::fabs(index) > 9e18) {
        return {1, count};
    }
    Position p{static_cast<long long>(index), count};
    // Holds a current value outside the sweep to its nearest end. The lower bound is applied last,
    // so the index is at least 1 whatever the count.
    if (p.index > p.count) {
        p.index = p.count;
    }
    if (p.index < 1) {
        p.index = 1;
    }
    return p;
}

std::string Ratio(const Position& p) {
    return "(" + I(p.index) + "/" + I(p.count) + ")";
}

// The value of each inner region in the current combination: a mixed-radix number whose lowest
// digit belongs to region 2.
double DecodeInner(int& remaining, int count, double start, double step) {
    // With counts 3 and 2 and index 5, region 2 gets 5 % 3 = 2 and passes on 5 / 3 = 1, which
    // region 3 reads as digit 1. Calls must therefore run upward from region 2. A count of zero or
    // less gives the start value and clears the remainder.
    const int digit = count > 0 ? remaining % count : 0;
    remaining = count > 0 ? remaining / count : 0;
    return start + digit * step;
}

// Region r has its count in slot r - 1. A slot that does not exist counts as 1, so the region
// shows its start value and the index passes on unchanged.
int CountOf(const std::vector<int>& counts, int r) {
    const std::size_t k = static_cast<std::size_t>(r - 1);
    return k < counts.size() ? counts[k] : 1;
}

}  // namespace

std::string HoursLeftText(long long caseMs, double casesLeft) {
    const double hours = static_cast<double>(caseMs) * units::kMillisecondsToHours * casesLeft;
    if (!std::isfinite(hours)) {
        return "0.0";
    }
    // Tenths are cut, not rounded: 2.96 hours become "2.9". The fabs below keeps a second minus
    // sign out of negative results.
    const double whole = std::trunc(hours);
    const double tenths = std::trunc((hours - whole) * 10);
    return I(static_cast<long long>(whole)) + "." + I(static_cast<long long>(std::fabs(tenths)));
}

std::vector<std::string> ProjectReportLines(const Project& p, const RunState& run) {
    std::vector<std::string> lines;
    lines.push_back("Resolutions:     Space: " + A(p.dz) +
                    " Ang     Time: " + R(p.dt * units::kSecondsToFemtoseconds) + " fs");
    lines.push_back("    ");

    const bool table = p.structureKind == StructureForm::regionTable;
    Position pos[6];
    pos[0] = RealPosition(run.energy, p.e1EStart, p.e1EStep, p.e1EStop);
    pos[1] = RealPosition(run.volt, p.voltStart, p.voltStep, p.voltStop);
    pos[2] = RealPosition(run.ep, p.epStart, p.epStep, p.epStop);
    pos[3] =
        RealPosition(run.pulseCenter, p.pulseCenterStart, p.pulseCenterStep, p.pulseCenterStop);
    pos[4] = table ? Position{run.potentialIndex + 1, run.potentialCombinations} : Position{};
    pos[5] = table ? Position{run.strengthIndex + 1, run.strengthCombinations} : Position{};
    // The combination indices count from 0 and were raised by one above; here they are held to the
    // count, as RealPosition does for the real sweeps.
    for (int k = 4; k < 6; ++k) {
        if (pos[k].index > pos[k].count) {
            pos[k].index = pos[k].count;
        }
    }

    if (p.e1Kind == 0) {
        std::string line = "Wavepacket:";
        if (p.e1Dir == 0) {
            line += "     Travelling Right";
        } else if (p.e1Dir == 1) {
            line += "     Travelling Left";
        }
        line += "        Center: " + A(p.e1Center) + " Ang        Width: " + A(p.e1Width) + " Ang";
        lines.push_back(line);
        lines.push_back("    ");
        lines.push_back("E0: " + E(run.energy) + " eV\t" + Ratio(pos[0]));
    } else if (p.e1Kind == 1) {
        // This kind uses the width and center fields as the two ends of the packet. The energy
        // line is left out, but pos[0] still enters the case total.
        lines.push_back("Wavepacket:     Localized        z1: " + A(p.e1Width) +
                        " Ang        z2: " + A(p.e1Center) + " Ang");
        lines.push_back("    ");
    }
    lines.push_back("Voltage: " + R(run.volt) + " V\t" + Ratio(pos[1]));
    const std::string source = p.interaction == Interaction::phonon   ? "Phonon"
                               : p.interaction == Interaction::photon ? "Photon"
                                                                      : "";
    lines.push_back(source + " Energy: " + E(run.ep) + " eV\t" + Ratio(pos[2]));
    if (p.pulseWidth > 0.05) {
        lines.push_back("Temporal Case: " + R(run.pulseCenter) + " fs\t" + Ratio(pos[3]));
    }
    if (p.problem == ElectronProblem::twoElectron) {
        lines.push_back("    ");
        lines.push_back("Electron-Electron Interaction");
        lines.push_back("Number of electrons    " + I(p.localizedElectrons));
        lines.push_back("Localized from " + A(p.e2Width) + " to " + A(p.e2Center) + " Ang");
        lines.push_back("Dielectric constant:  " + R(p.diel));
    }
    lines.push_back("    ");

    if (table && p.hasStructure()) {
        const int n = p.regionCount;
        lines.push_back("QUANTUM STRUCTURE (" + I(n) + " regions - zero bias structure)\t" +
                        Ratio(pos[4]));
        lines.push_back("Region: 1   " + R(p.regions[1].vStart) + " eV");
        // Regions 1 and n are the leads and come straight from the table; the inner ones each take
        // a digit off this working copy.
        int remaining = run.potentialIndex;
        for (int r = 2; r <= n - 1; ++r) {
            const Region& region = p.regions[r];
            const double v = DecodeInner(remaining, CountOf(run.potentialCounts, r), region.vStart,
                                         region.vStep);
            lines.push_back("Region: " + I(r) + "   " + R(v) + " eV");
        }
        if (n >= 2) {
            lines.push_back("Region: " + I(n) + "   " + R(p.regions[n].vStart) + " eV");
        }
        lines.push_back("    ");
        lines.push_back("INTERACTION STRENGTH (" + I(n) + " Regions)\t" + Ratio(pos[5]));
        // The leads show a fixed 0, as BuildPotential fills strengths for the inner regions only.
        lines.push_back("Region: 1   0");
        // Strength combinations are numbered separately from the potentials, so decoding starts
        // again at region 2.
        remaining = run.strengthIndex;
        for (int r = 2; r <= n - 1; ++r) {
            const RegionStrength& s = p.strengths[r];
            const double v =
                DecodeInner(remaining, CountOf(run.strengthCounts, r), s.start, s.step);
            lines.push_back("Region: " + I(r) + "   " + R(v));
        }
        if (n >= 2) {
            lines.push_back("Region: " + I(n) + "   0");
        }
    } else if (p.structureKind == StructureForm::piecewiseLinear && p.hasLinear()) {
        const int rows = p.linearRows;
        lines.push_back("QUANTUM STRUCTURE (" + I(rows) + " regions - zero bias structure)\t(1/1)");
        for (int m = 1; m <= rows; ++m) {
            lines.push_back("Region: " + I(m) + "   " + R(p.linear[m].vStart) + " to " +
                            R(p.linear[m].vEnd) + " eV");
        }
        lines.push_back("    ");
        lines.push_back("INTERACTION STRENGTH (" + I(rows) + " Regions)\t(1/1)");
        for (int m = 1; m <= rows; ++m) {
            lines.push_back("Region: " + I(m) + "   " + R(p.linear[m].strength));
        }
    }
    lines.push_back("      ");

    // Case number and total, with the energy varying slowest and the strengths fastest.
    double weight = 1;
    double caseNumber = 1;
    double total = 1;
    // Mixed-radix sum from the fastest sweep up: at strength 2 of 2 and potential 3 of 3, with the
    // other counts 1, the number is 1 + 1 * 1 + 2 * 2 = 6 of 6.
    for (int k = 5; k >= 0; --k) {
        caseNumber += static_cast<double>(pos[k].index - 1) * weight;
        weight *= static_cast<double>(pos[k].count);
        total *= static_cast<double>(pos[k].count);
    }
    lines.push_back("Total:\t(" + I(static_cast<long long>(caseNumber)) + "/" + R(total) + ")");
    lines.push_back("      ");
    // Cases on further workers than one: the sweep's own estimate counts all of them.
    const long long sweepMsLeft = run.sweepMsLeft;
    // A negative sweepMsLeft means that no sweep estimate exists; the time of the last case is
    // then multiplied by the number of cases after this one.
    lines.push_back("Estimated Time Left (Hours):\t" +
                    (sweepMsLeft >= 0 ? HoursLeftText(sweepMsLeft, 1.0)
                                      : HoursLeftText(run.caseMs, total - caseNumber)));

    for (std::string& line : lines) {
        if (line.size() > kLineLimit) {
            line.resize(kLineLimit);
        }
    }
    return lines;
}
