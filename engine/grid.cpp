/*
 * Turns a project's region table into the discrete grid of a run, or refuses with a message that
 * names the offending value. The work runs in a fixed order: the table is validated first, then a
 * plan of indices and sweep counts is derived from it, and only a complete plan is written to the
 * run state. The derivation indexes the table and divides by the resolution and the sweep steps
 * unguarded, so it depends on the validation having passed. CheckGrid stops after the plan and
 * gives the verdict alone, while BuildGrid goes on to size the arrays and store the counts.
 */
#include "engine/grid.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "model/units.h"

namespace {

std::string regionText(int r) {
    return "Region " + formatInt(r);
}

// A sweep (start, step, stop) the engine can count: a finite, non-zero step that runs with the
// range. `what` names the sweep in the message ("potential", "strength").
EngineStatus checkInnerSweep(int r, const char* what, double start, double step, double stop) {
    if (!std::isfinite(start) || !std::isfinite(step) || !std::isfinite(stop)) {
        return EngineStatus::refused(regionText(r) + ": the " + what +
                                     " start, step and stop must be finite numbers.");
    }
    if (step == 0) {
        return EngineStatus::refused(regionText(r) + ": the " + what +
                                     " step is 0; an inner region needs a non-zero step.");
    }
    // Only the sign of the quotient matters, so a falling sweep with a negative step passes, and
    // start equal to stop passes with either sign. A quotient that overflows to +infinity also
    // passes here and is refused later by sweepCount.
    if ((stop - start) / step < 0) {
        return EngineStatus::refused(
            regionText(r) + ": the " + what + " sweep runs backwards (start " + formatReal(start) +
            ", step " + formatReal(step) + ", stop " + formatReal(stop) + ").");
    }
    return EngineStatus::success();
}

// trunc(x) as an int, when x is finite and trunc(x) lies in [lo, hi].
bool truncToInt(double x, long long lo, long long hi, int& out) {
    // NaN has to be caught here: both range comparisons below are false for it, so it would reach
    // the cast.
    if (!std::isfinite(x)) {
        return false;
    }
    const double t = std::trunc(x);
    // The range is tested on the double before the cast, because converting an out-of-range double
    // to int is undefined behaviour.
    if (t < static_cast<double>(lo) || t > static_cast<double>(hi)) {
        return false;
    }
    out = static_cast<int>(t);
    return true;
}

// Sweep count: trunc((stop − start) / step + 1.5). False when it is not a
// count of at least 1 that fits an int.
bool sweepCount(double start, double step, double stop, int& count) {
    // The 1 counts the start value and the 0.5 rounds to the nearest whole number of steps. From 0
    // to 0.3 by 0.1 the quotient can come out just below 3; adding 1.5 gives about 4.5, hence 4
    // values, where adding 1 alone could truncate to 3. Start equal to stop gives 1.5, hence 1
    // value.
    return truncToInt((stop - start) / step + 1.5, 1, INT_MAX, count);
}

// Releases the storage of `v` before allocating `size` entries of `value` (every array
// is freed before the new one is allocated).
template <typename T>
void replaceArray(std::vector<T>& v, std::size_t size, T value) {
    // Swapping with an empty temporary gives the old block back at once; assign alone would keep a
    // larger old capacity, or hold the old and new blocks together while it grows.
    std::vector<T>().swap(v);
    v.assign(size, value);
}

// The grid derived from a region table, before it is stored in the run state.
struct GridPlan {
    // Grid points count from 1 to n. Points 1 to iS − 1 belong to the left boundary region, iS to
    // iE to the transport region (t of them), and iE + 1 to n to the right boundary region.
    int n = 0;
    int iS = 0;
    int iE = 0;
    int t = 0;
    // Both count vectors hold region r at entry r − 1, so entry 0 stands for region 1, which has
    // no sweep, and stays 0.
    std::vector<int> potentialCounts;
    std::vector<int> strengthCounts;
    int potentialCombinations = 1;
    int strengthCombinations = 1;
};

// Requires a project that CheckStructure has accepted. On a refusal g may be partly filled, so
// callers must drop it.
EngineStatus planGrid(const Project& p, GridPlan& g) {
    const int R = p.regionCount;
    const double dz = p.dz;
    // Positions are converted to metres, the unit of dz, so that the quotients below are pure
    // numbers of grid steps.
    const double z1 = p.regions[1].z * units::kAngstromToMetres;
    const double zRm1 = p.regions[R - 1].z * units::kAngstromToMetres;
    const double zR = p.regions[R].z * units::kAngstromToMetres;

    // 1. N = trunc(z_R / dz + 0.5).
    if (!truncToInt(zR / dz + 0.5, 0, kMaxGridPoints, g.n)) {
        return EngineStatus::refused("The grid would have more than " + formatInt(kMaxGridPoints) +
                                     " points; choose a coarser spatial resolution.");
    }
    // 2. iS = trunc(z_1 / dz + 1.5). 3. iE = trunc(z_{R−1} / dz + 0.5). Both lie in 0..N + 1
    // because z_1 < z_{R−1} < z_R and the divisions and additions round monotonically.
    if (!truncToInt(z1 / dz + 1.5, INT_MIN, INT_MAX, g.iS) ||
        !truncToInt(zRm1 / dz + 0.5, INT_MIN, INT_MAX, g.iE)) {
        return EngineStatus::refused("The structure does not fit the grid at this resolution.");
    }
    // 4. T = iE − iS + 1.
    g.t = g.iE - g.iS + 1;

    // Region 1 owns points 1 to iS − 1, so iS must be at least 2. With z_1 / dz = 0.4 the sum 1.9
    // truncates to 1 and is refused; with 0.5 it is 2 and passes.
    if (g.iS < 2) {
        return EngineStatus::refused("The left boundary region (region 1, " +
                                     formatReal(p.regions[1].z) +
                                     " Å) holds no grid point at this spatial resolution.");
    }
    // The right boundary region needs at least point N for itself, so the transport region may
    // reach N − 1 at most.
    if (g.iE > g.n - 1) {
        return EngineStatus::refused("The right boundary region (region " + formatInt(R) +
                                     ") holds no grid point at this spatial resolution.");
    }
    // Happens when both ends of the transport region round to the same point: z_1 / dz = 10.1
    // gives iS = 11 and z_{R−1} / dz = 10.3 gives iE = 10, so T = 0.
    if (g.t < 1) {
        return EngineStatus::refused("The transport region (regions 2 to " + formatInt(R - 1) +
                                     ") holds no grid point at this spatial resolution.");
    }
    // BuildPotential fills the transport points from near(z_1 / dz) + 1 on; that must be iS, so
    // that every transport point belongs to exactly one inner region.
    int firstFilled = 0;
    // Adding 1.5 and adding 0.5 then 1 agree in exact arithmetic, but each floating-point sum is
    // rounded on its own, so next to a half-integer quotient the two can truncate to different
    // points.
    if (!truncToInt(z1 / dz + 0.5, INT_MIN, INT_MAX, firstFilled) || firstFilled + 1 != g.iS) {
        return EngineStatus::refused(
            "The end of region 1 falls on a rounding boundary of the grid; change the spatial "
            "resolution or the position slightly.");
    }

    // 6. and 7. The sweep counts of the inner regions and their products.
    g.potentialCounts.assign(static_cast<std::size_t>(R) - 1, 0);
    g.strengthCounts.assign(static_cast<std::size_t>(R) - 1, 0);
    // The products are kept in 64 bits and tested after every region. Before each multiplication
    // both factors are at most INT_MAX, so the result stays below 2^62 and cannot overflow;
    // testing only after the loop would lose that bound.
    long long potentialProduct = 1;
    long long strengthProduct = 1;
    for (int r = 2; r <= R - 1; ++r) {
        const Region& region = p.regions[r];
        const RegionStrength& strength = p.strengths[r];
        int pc = 0;
        int sc = 0;
        if (!sweepCount(region.vStart, region.vStep, region.vStop, pc)) {
            return EngineStatus::refused(regionText(r) +
                                         ": the potential sweep has too many values.");
        }
        if (!sweepCount(strength.start, strength.step, strength.stop, sc)) {
            return EngineStatus::refused(regionText(r) +
                                         ": the strength sweep has too many values.");
        }
        g.potentialCounts[r - 1] = pc;
        g.strengthCounts[r - 1] = sc;
        // Regions sweep independently, so the counts multiply: 3 potentials in one region and 5 in
        // another give 15 combinations. Potentials and strengths are kept as separate products.
        potentialProduct *= pc;
        strengthProduct *= sc;
        if (potentialProduct > INT_MAX) {
            return EngineStatus::refused("The inner regions give more than " + formatInt(INT_MAX) +
                                         " combinations of potentials.");
        }
        if (strengthProduct > INT_MAX) {
            return EngineStatus::refused("The inner regions give more than " + formatInt(INT_MAX) +
                                         " combinations of strengths.");
        }
    }
    // Neither cast can lose anything, since the loop has refused any product above INT_MAX.
    g.potentialCombinations = static_cast<int>(potentialProduct);
    g.strengthCombinations = static_cast<int>(strengthProduct);
    return EngineStatus::success();
}

}  // namespace

// The order of the checks matters: the table sizes are settled before any row is read, and
// finiteness before positions are compared.
EngineStatus CheckStructure(const Project& p) {
    if (!p.hasRegions() || !p.hasStrengths()) {
        return EngineStatus::refused("No quantum structure is defined.");
    }
    const int R = p.regionCount;
    if (R < 3) {
        return EngineStatus::refused("The structure needs at least 3 regions; it has " +
                                     formatInt(R) + ".");
    }
    // Rows are numbered from 1 like the regions, so a table for R regions has R + 1 rows and row 0
    // is not read here.
    const auto rows = static_cast<std::size_t>(R) + 1;
    if (p.regions.size() != rows) {
        return EngineStatus::refused("The region table holds " +
                                     formatInt(static_cast<long long>(p.regions.size()) - 1) +
                                     " rows but the structure has " + formatInt(R) + " regions.");
    }
    if (p.strengths.size() != rows) {
        return EngineStatus::refused("The strength table holds " +
                                     formatInt(static_cast<long long>(p.strengths.size()) - 1) +
                                     " rows but the structure has " + formatInt(R) + " regions.");
    }
    // Written as !(x > 0) so that the test also refuses NaN, as in the position checks below.
    if (!std::isfinite(p.dz) || !(p.dz > 0)) {
        return EngineStatus::refused("The spatial resolution must be a positive number.");
    }
    for (int r = 1; r <= R; ++r) {
        const Region& region = p.regions[r];
        if (!std::isfinite(region.z)) {
            return EngineStatus::refused(regionText(r) + ": the position must be a finite number.");
        }
        // For the two boundary regions the start value is the only potential checked; their step
        // and stop are ignored.
        if (!std::isfinite(region.vStart)) {
            return EngineStatus::refused(regionText(r) +
                                         ": the potential must be a finite number.");
        }
        // The mass of the right boundary region is not read by the engine.
        if (r < R && !(std::isfinite(region.mass) && region.mass > 0)) {
            return EngineStatus::refused(regionText(r) + ": the mass must be a positive number (" +
                                         formatReal(region.mass) + " me).");
        }
    }
    if (!(p.regions[1].z > 0)) {
        return EngineStatus::refused("Region 1 must end to the right of 0 Å (it ends at " +
                                     formatReal(p.regions[1].z) + " Å).");
    }
    // The loop below would also refuse such a table, but testing this first gives a message about
    // the transport region as a whole.
    if (!(p.regions[R - 1].z > p.regions[1].z)) {
        return EngineStatus::refused("The transport region is empty: region " + formatInt(R - 1) +
                                     " ends at " + formatReal(p.regions[R - 1].z) +
                                     " Å, not to the right of region 1 (" +
                                     formatReal(p.regions[1].z) + " Å).");
    }
    // Equal positions are refused too, so every region has a width above zero. This pass also
    // covers the last pair, R − 1 and R.
    for (int r = 1; r < R; ++r) {
        if (!(p.regions[r + 1].z > p.regions[r].z)) {
            return EngineStatus::refused("Positions must rise from region to region: region " +
                                         formatInt(r) + " ends at " + formatReal(p.regions[r].z) +
                                         " Å, region " + formatInt(r + 1) + " at " +
                                         formatReal(p.regions[r + 1].z) + " Å.");
        }
    }
    for (int r = 2; r <= R - 1; ++r) {
        const Region& region = p.regions[r];
        const RegionStrength& strength = p.strengths[r];
        if (EngineStatus s =
                checkInnerSweep(r, "potential", region.vStart, region.vStep, region.vStop);
            !s) {
            return s;
        }
        if (EngineStatus s =
                checkInnerSweep(r, "strength", strength.start, strength.step, strength.stop);
            !s) {
            return s;
        }
    }
    return EngineStatus::success();
}

// Gives the same verdict as BuildGrid without needing a run state; the plan is discarded.
EngineStatus CheckGrid(const Project& project) {
    if (EngineStatus s = CheckStructure(project); !s) {
        return s;
    }
    GridPlan g;
    return planGrid(project, g);
}

EngineStatus BuildGrid(const Project& project, RunState& run) {
    if (EngineStatus s = CheckStructure(project); !s) {
        return s;
    }
    GridPlan g;
    if (EngineStatus s = planGrid(project, g); !s) {
        return s;
    }

    // Nothing in the run is touched before this point, so a refused project leaves the previous
    // grid and arrays as they were.
    run.gridPoints = g.n;
    run.transportFirst = g.iS;
    run.transportLast = g.iE;
    run.transportCount = g.t;
    // 4. T + 1 entries each; filled by BuildPotential.
    replaceArray(run.transportMass, static_cast<std::size_t>(g.t) + 1, 0.0);
    replaceArray(run.transportStrength, static_cast<std::size_t>(g.t) + 1, 0.0);
    // 5. N + 1 entries each, entries 1..N set to 0.
    replaceArray(run.potential, static_cast<std::size_t>(g.n) + 1, 0.0);
    replaceArray(run.effPotential, static_cast<std::size_t>(g.n) + 1, 0.0);
    // 6. and 7.
    std::vector<int>().swap(run.potentialCounts);
    // The plan's vector is moved rather than copied, so g.potentialCounts must not be read after
    // this.
    run.potentialCounts = std::move(g.potentialCounts);
    std::vector<int>().swap(run.strengthCounts);
    run.strengthCounts = std::move(g.strengthCounts);
    run.potentialCombinations = g.potentialCombinations;
    run.strengthCombinations = g.strengthCombinations;
    return EngineStatus::success();
}
