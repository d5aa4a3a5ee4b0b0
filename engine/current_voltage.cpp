/*
 * Integrates the transmission of a stationary lattice against the thermal supply of electrons to
 * get a current density, repeats this over a bias range for each potential combination, and finds
 * the peaks and valleys of the curves. ComputeCurrentVoltage drives the work: it checks the
 * options, builds the grid and potential, then sets a single-valued bias sweep for each bias and
 * integrates every lattice it is handed. LatticeCurrentDensity supplies the transmission callback
 * and the energies where panels should meet, and TsuEsakiCurrentDensity does the adaptive
 * integration. Energies in the integral are in J above the incident band edge. The peak search
 * comes last because it reuses and overwrites the bias and potential in the same run state.
 */
#include "engine/current_voltage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/case_table.h"
#include "engine/fermi_level.h"
#include "engine/grid.h"
#include "engine/run_state.h"
#include "engine/transmission_batch.h"
#include "engine/transmission_curves.h"
#include "model/number_text.h"
#include "model/units.h"

namespace {

// Where the supply counts: down to this fraction of its value at the band edge.
constexpr double kSupplyFloor = 1e-12;
// The integral is refined until a round of refinement changes it by less than this.
constexpr double kRelativeChange = 1e-8;
// Each stretch between two nodes starts as this many panels; at most this many panels in all.
constexpr int kStartPanels = 4;
// The limit is tested before a round starts and a round can at most double the count, so a refined
// list can end just under 400000.
constexpr std::size_t kMostPanels = 200000;
// The midpoint check in the refinement usually matters first, since repeated halving exhausts the
// digits of a double.
constexpr int kMostRounds = 60;
// Points of the level search over the supply range.
constexpr int kLevelSearchPoints = 129;
// Peaks and valleys are located to this bias, V.
constexpr double kBiasTolerance = 1e-6;
// The most biases of one curve.
constexpr int kMostBiases = 1'000'000;

// Gauss–Kronrod 7–15 on [−1, 1]: the Kronrod nodes (positive half, the odd ones are the Gauss
// nodes), their weights and the Gauss weights.
constexpr std::array<double, 8> kKronrodNodes = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
// Ordered as the nodes are, from the outermost inwards, with the centre last.
constexpr std::array<double, 8> kKronrodWeights = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
// These belong to the nodes at index 1, 3, 5 and 7, so node q uses entry q / 2.
constexpr std::array<double, 4> kGaussWeights = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};
// Seven nodes taken on both sides plus the centre once: 2 · 7 + 1.
constexpr int kRulePoints = 15;

// log(1 + exp(x)) without overflow.
double softplus(double x) {
    // For positive x the identity log(1 + e^x) = x + log(1 + e^−x) keeps the exponent negative. At
    // x = 800, exp(x) would overflow, while this branch gives 800.
    return x > 0 ? x + std::log1p(std::exp(-x)) : std::log1p(std::exp(x));
}

// The supply term kB T ln[(1 + e^{(EF − E)/kT}) / (1 + e^{(EF − eV − E)/kT})], J; its limit
// max(EF − E, 0) − max(EF − eV − E, 0) at 0 K.
double supply(const SupplyWindow& w, double energy) {
    if (w.drop == 0) {
        return 0;
    }
    // The emitter's level counts positive and the collector's negative, so a negative drop gives a
    // negative supply and a current of the other sign.
    const double upper = w.fermi - energy;
    const double lower = w.fermi - w.drop - energy;
    // At 0 K the division by the thermal energy is impossible, so the limit is used. The negated
    // test also sends a NaN this way.
    if (!(w.thermal > 0)) {
        return std::max(upper, 0.0) - std::max(lower, 0.0);
    }
    return w.thermal * (softplus(upper / w.thermal) - softplus(lower / w.thermal));
}

// e mB / (2π² ħ³): J in A/m² of the energy integral in J².
double prefactor(const SupplyWindow& w) {
    const double hbar = constants::kHbar;
    const double pi = constants::pi();
    return constants::kElementaryCharge * w.leadMass / (2 * pi * pi * hbar * hbar * hbar);
}

// The part of the energy axis worth integrating. `cut` is set when the supply is still above the
// floor at the band top, so the band and not the supply ends the range.
struct SupplyRange {
    double end = 0;  // J above the band edge
    bool cut = false;
};

// The supply falls with the energy from its largest magnitude at the band edge; the range ends
// where it is below kSupplyFloor of that, or at the band top.
SupplyRange supplyRange(const SupplyWindow& w) {
    const double edge = std::fabs(supply(w, 0));
    // The search starts at the higher of the two Fermi levels, or at the band edge if both lie
    // below it. At 0 K the supply is exactly 0 above this point, so no search follows.
    double end = std::max({w.fermi, w.fermi - w.drop, 0.0});
    if (w.thermal > 0 && edge > 0) {
        const double floor = kSupplyFloor * edge;
        double step = w.thermal;
        double below = end;
        // Doubling steps bracket the end: `below` stays above the floor and `end` drops under it.
        // With both levels far below the edge the supply goes as e^(−E/kT), which reaches 1e-12
        // near 27.6 kT. The tries are then 0, 1, 3, 7, 15 and 31 kT, leaving the bracket 15 to 31
        // kT if the band reaches that far.
        while (std::fabs(supply(w, end)) > floor && end < w.bandTop) {
            below = end;
            end += step;
            step *= 2;
        }
        // Bisection to a thousandth of kT. A bracket 16 kT wide takes 14 halvings, so the limit of
        // 60 is only a backstop.
        for (int k = 0; k < 60 && end - below > 1e-3 * w.thermal; ++k) {
            const double mid = 0.5 * (below + end);
            (std::fabs(supply(w, mid)) > floor ? below : end) = mid;
        }
    }
    // The doubling can overshoot the band top, so the end is brought back to it before the supply
    // there is tested.
    if (end >= w.bandTop) {
        return {w.bandTop, std::fabs(supply(w, w.bandTop)) > kSupplyFloor * edge};
    }
    return {end, false};
}

// One panel of the integral in u = √E (E = u², dE = 2u du), which keeps T ∝ √E at the band
// edge smooth.
struct Panel {
    // Both limits are in √J. `kronrod` and `error` are in J², before the prefactor, and hold 0
    // until evaluate has run over the panel.
    double from = 0;  // u
    double to = 0;
    double kronrod = 0;
    double error = 0;
};

// The 15 energies of a panel's rule, J.
void ruleEnergies(const Panel& p, double* energy) {
    // Writes each node as a pair, the lower side first, and the centre last. ruleSums walks the
    // values in the same order, so the two loops must change together.
    const double centre = 0.5 * (p.from + p.to);
    const double half = 0.5 * (p.to - p.from);
    int k = 0;
    for (std::size_t q = 0; q < kKronrodNodes.size(); ++q) {
        for (const double sign : {-1.0, 1.0}) {
            if (q == kKronrodNodes.size() - 1 && sign > 0) {
                break;  // the centre once
            }
            const double u = centre + sign * half * kKronrodNodes[q];
            energy[k++] = u * u;
        }
    }
}

// The rule over a panel from T at its energies.
void ruleSums(const SupplyWindow& w, Panel& p, const double* energy, const double* transmission) {
    const double half = 0.5 * (p.to - p.from);
    double kronrod = 0;
    double gauss = 0;
    int k = 0;
    for (std::size_t q = 0; q < kKronrodNodes.size(); ++q) {
        for (const double sign : {-1.0, 1.0}) {
            if (q == kKronrodNodes.size() - 1 && sign > 0) {
                break;
            }
            const double e = energy[k];
            // The factor 2√E is dE/du = 2u, written with the energy because that is what was
            // stored.
            const double f = transmission[k] * supply(w, e) * 2 * std::sqrt(e);
            kronrod += kKronrodWeights[q] * f;
            // The Gauss rule reuses seven of the fifteen values, so the error estimate needs no
            // further transmission.
            if (q % 2 == 1) {
                gauss += kGaussWeights[q / 2] * f;
            }
            ++k;
        }
    }
    p.kronrod = half * kronrod;
    // The difference of the two rules on the same panel serves as its error. The half width scales
    // both from [−1, 1] to the panel.
    p.error = half * std::fabs(kronrod - gauss);
}

// T and the rule of every panel in `panels` from index `first` on, in one batch.
void evaluate(const SupplyWindow& w, const TransmissionOfEnergies& transmission,
              std::vector<Panel>& panels, std::size_t first, std::vector<double>& energy,
              std::vector<double>& values) {
    // Panels before `first` keep their earlier sums. Panel k of the new ones owns the 15 entries
    // from k · 15 on in both buffers, which the caller passes in again each round to reuse their
    // storage.
    const std::size_t count = panels.size() - first;
    energy.resize(count * kRulePoints);
    values.resize(count * kRulePoints);
    for (std::size_t k = 0; k < count; ++k) {
        ruleEnergies(panels[first + k], energy.data() + k * kRulePoints);
    }
    // The callback must fill `values` entry by entry for `energy`; both have the same length.
    transmission(energy, values);
    for (std::size_t k = 0; k < count; ++k) {
        ruleSums(w, panels[first + k], energy.data() + k * kRulePoints,
                 values.data() + k * kRulePoints);
    }
}

// Adds up all panels afresh each round, so rounding errors from replaced panels do not accumulate.
double total(const std::vector<Panel>& panels) {
    double sum = 0;
    for (const Panel& p : panels) {
        sum += p.kronrod;
    }
    return sum;
}

// Stationary energy above the incident band edge for a wave number, the inverse of the acos in
// LatticeCurrentDensity. θ = 0 gives 0 and θ = π gives 4 · leadLink / scale, the band top.
double stationaryAboveEdge(const StationaryLattice& lattice, double theta) {
    return 2 * lattice.leadLink * (1 - std::cos(theta)) / lattice.scale;
}

}  // namespace

// Cuts the range at the nodes, lays a few equal panels in each stretch and splits the worst ones
// until the sum settles. `nodes` are in J above the band edge and may be unsorted, repeated or out
// of range; those outside the open range are ignored.
CurrentDensityResult TsuEsakiCurrentDensity(const SupplyWindow& window,
                                            const TransmissionOfEnergies& transmission,
                                            std::span<const double> nodes) {
    CurrentDensityResult result;
    if (window.drop == 0) {
        return result;  // no supply at all: exactly 0
    }
    const SupplyRange range = supplyRange(window);
    result.cutAtBandTop = range.cut;
    // Happens at 0 K when both Fermi levels lie at or below the band edge, where no electron is
    // supplied.
    if (!(range.end > 0)) {
        return result;
    }
    // The stretches between nodes, in u.
    std::vector<double> cuts = {0.0, std::sqrt(range.end)};
    const auto addCut = [&](double energy) {
        if (energy > 0 && energy < range.end) {
            cuts.push_back(std::sqrt(energy));
        }
    };
    // At 0 K the supply has a kink at each Fermi level, and at low temperature a sharp bend. A
    // panel boundary there keeps it out of the inside of a rule, which converges fast only on
    // smooth functions.
    addCut(window.fermi);
    addCut(window.fermi - window.drop);
    for (const double e : nodes) {
        addCut(e);
    }
    // Panels are laid between neighbours, so the cuts must be in order, and a repeated cut would
    // only make an empty stretch.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<Panel> panels;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const double step = (cuts[k + 1] - cuts[k]) / kStartPanels;
        for (int q = 0; q < kStartPanels; ++q) {
            const double from = cuts[k] + q * step;
            // The last panel ends on the cut itself, so rounding in q · step leaves no gap or
            // overlap with the next stretch.
            const double to = q == kStartPanels - 1 ? cuts[k + 1] : from + step;
            // Two cuts a few units of rounding apart can give panels of zero width, which are
            // dropped.
            if (to > from) {
                panels.push_back({from, to, 0, 0});
            }
        }
    }
    std::vector<double> energy;
    std::vector<double> values;
    evaluate(window, transmission, panels, 0, energy, values);
    double sum = total(panels);
    std::vector<Panel> kept;
    for (int round = 0; round < kMostRounds && panels.size() < kMostPanels; ++round) {
        // Split every panel whose error estimate exceeds its share of the tolerance.
        double errors = 0;
        for (const Panel& p : panels) {
            errors += p.error;
        }
        // The allowed error is shared equally. With a sum of 1 and 100 panels each may err by
        // 1e-10. When the errors together exceed the tolerance, at least one panel is above the
        // average and becomes a candidate for splitting.
        const double share = kRelativeChange * std::fabs(sum) / static_cast<double>(panels.size());
        if (!(errors > kRelativeChange * std::fabs(sum))) {
            break;
        }
        kept.clear();
        std::vector<Panel> split;
        for (const Panel& p : panels) {
            if (p.error > share) {
                const double mid = 0.5 * (p.from + p.to);
                // Once the ends are neighbouring doubles the midpoint falls on one of them. Such a
                // panel is kept as it is, as halving it would not make progress.
                if (mid > p.from && mid < p.to) {
                    split.push_back({p.from, mid, 0, 0});
                    split.push_back({mid, p.to, 0, 0});
                    continue;
                }
            }
            kept.push_back(p);
        }
        if (split.empty()) {
            break;
        }
        // The kept panels go first and the new halves after them, so evaluate can start at `first`
        // and compute the transmission for the halves alone.
        const std::size_t first = kept.size();
        kept.insert(kept.end(), split.begin(), split.end());
        evaluate(window, transmission, kept, first, energy, values);
        panels.swap(kept);
        const double next = total(panels);
        // A second way to stop, by the actual change of the sum. The comparison is strict, so a
        // sum that stays exactly 0 does not count as settled and the error test decides.
        const bool settled = std::fabs(next - sum) < kRelativeChange * std::fabs(next);
        sum = next;
        if (settled) {
            break;
        }
    }
    result.currentDensity = prefactor(window) * sum;
    return result;
}

// Gathers what the supply needs from a lattice; fermi, drop and thermal are in J. The lead mass
// follows from the link: a leadLink of 0.5 gives the free electron mass and 7.5 gives a fifteenth
// of it.
SupplyWindow SupplyWindowOf(const StationaryLattice& lattice, double fermi, double drop,
                            double thermal) {
    SupplyWindow w;
    w.fermi = fermi;
    w.drop = drop;
    w.thermal = thermal;
    w.bandTop = 4 * lattice.leadLink / lattice.scale;
    w.leadMass = constants::kElectronMass / (2 * lattice.leadLink);
    return w;
}

CurrentDensityResult LatticeCurrentDensity(const StationaryLattice& lattice,
                                           const SupplyWindow& window) {
    const double bandTop = 4 * lattice.leadLink / lattice.scale;
    const TransmissionOfEnergies transmission = [&](std::span<const double> energy,
                                                    std::span<double> t) {
        // The wave number of each stationary energy in the incident lead.
        thread_local std::vector<double> theta;
        // The buffer belongs to the thread and keeps its capacity, so repeated batches need not
        // allocate again.
        theta.resize(energy.size());
        for (std::size_t k = 0; k < energy.size(); ++k) {
            // Solves E = 2 · leadLink · (1 − cos θ) / scale for cos θ. Rounding at the band top
            // can push the cosine just past −1, where acos would give NaN, hence the clamp.
            const double c = 1 - lattice.scale * energy[k] / (2 * lattice.leadLink);
            theta[k] = std::acos(std::clamp(c, -1.0, 1.0));
        }
        TransmissionAtWaveNumbers(lattice, theta, t);
    };
    std::vector<double> nodes;
    // The bottom of the outgoing lead's band, measured from the incident one. That lead opens here
    // and closes one band width higher, so the transmission can bend sharply at both energies.
    const double outgoingEdge =
        (lattice.outgoingPotential - lattice.incidentPotential) / lattice.scale;
    nodes.push_back(outgoingEdge);
    nodes.push_back(outgoingEdge + bandTop);
    // TsuEsakiCurrentDensity finds the same range from the same window; it is needed here already
    // to limit the level search.
    const SupplyRange range = supplyRange(window);
    if (range.end > 0 && window.drop != 0) {
        const double lastTheta = std::acos(
            std::clamp(1 - lattice.scale * range.end / (2 * lattice.leadLink), -1.0, 1.0));
        // FindLevels is given packet energies, which differ from the stationary energies of the
        // integral, so the end of the range is converted through its wave number.
        const double to = PacketEnergyOfWaveNumber(lattice, lastTheta);
        for (const ResonanceLevel& level : FindLevels(lattice, 1e-6 * to, to, kLevelSearchPoints)) {
            // A narrow resonance could slip between the points of a wide panel and leave the error
            // estimate small. Nodes at its peak and both half-height energies force panels of its
            // own width, after conversion back to stationary energy.
            for (const double e : {level.halfLeft, level.energy, level.halfRight}) {
                nodes.push_back(stationaryAboveEdge(lattice, WaveNumberOfPacketEnergy(lattice, e)));
            }
        }
    }
    return TsuEsakiCurrentDensity(window, transmission, nodes);
}

CurrentVoltageOptions DefaultCurrentVoltageOptions(const Project& project) {
    CurrentVoltageOptions o;
    o.temperatureK = project.temperature;
    const Sweep bias = RealSweeps(project)[kBiasSweep];
    const int count = SweepCount(bias);
    // A sweep of a single bias, or of too many, leaves the default range and point count of the
    // options in place.
    if (count > 1 && count <= kMostBiases) {
        // A falling sweep is turned round, since the options need the first bias below the last:
        // start 0.5 V, step −0.1 V and 6 points become 0 to 0.5 V.
        const double last = bias.start + (count - 1) * bias.step;
        o.biasFromV = std::min(bias.start, last);
        o.biasToV = std::max(bias.start, last);
        o.biasPoints = count;
    }
    return o;
}

// Both ends are returned as given, free of rounding, and a single point avoids the division by 0.
// For 0 to 0.5 V with 6 points, k = 2 gives 2 · 0.5 / 5 = 0.2 V.
double CurrentVoltageBiasAt(const CurrentVoltageOptions& o, int k) {
    if (o.biasPoints <= 1 || k == 0) {
        return o.biasFromV;
    }
    if (k == o.biasPoints - 1) {
        return o.biasToV;
    }
    return o.biasFromV + k * (o.biasToV - o.biasFromV) / (o.biasPoints - 1);
}

// A Fermi energy that is given takes precedence over the doping. The factor 1e6 turns cm⁻³ into
// m⁻³, so 1e18 becomes 1e24.
double FermiLevelOfOptions(const CurrentVoltageOptions& o, double leadMass) {
    if (o.fermiEv) {
        return *o.fermiEv * units::kEvToJoules;
    }
    return FermiLevelOfDensity(o.dopingPerCm3 * 1e6, leadMass, o.temperatureK);
}

namespace {

// Refuses options the later steps could not handle. The comparisons are written negated where a
// NaN must fail them too, and the doping is looked at only when no Fermi energy is given.
EngineStatus checkOptions(const CurrentVoltageOptions& o) {
    if (o.biasPoints < 1 || o.biasPoints > kMostBiases) {
        return EngineStatus::refused("the bias needs from 1 to " + formatInt(kMostBiases) +
                                     " points");
    }
    if (!std::isfinite(o.biasFromV) || !std::isfinite(o.biasToV)) {
        return EngineStatus::refused("the bias range must be numbers");
    }
    if (o.biasPoints > 1 ? !(o.biasToV > o.biasFromV) : o.biasToV != o.biasFromV) {
        return EngineStatus::refused(
            "the last bias must lie above the first (or equal it with 1 point)");
    }
    if (!(o.temperatureK >= 0) || !std::isfinite(o.temperatureK)) {
        return EngineStatus::refused("the temperature must not be negative");
    }
    if (o.fermiEv ? !std::isfinite(*o.fermiEv)
                  : !(o.dopingPerCm3 > 0) || !std::isfinite(o.dopingPerCm3)) {
        return EngineStatus::refused(o.fermiEv ? "the Fermi energy must be a number"
                                               : "the doping must be above 0");
    }
    return EngineStatus::success();
}

// The Fermi level's drop from the emitter to the collector at a bias: the run's bias lowers the
// right lead.
double dropAt(double volt, IncidentSide side) {
    // At 0.1 V the drop is +0.1 eV for incidence from the left and −0.1 eV from the right.
    const double drop = constants::kElementaryCharge * volt;
    return side == IncidentSide::Left ? drop : -drop;
}

double thermalOf(const CurrentVoltageOptions& o) {
    // The constant is twice kB, so the half gives kB T in J.
    return 0.5 * constants::kTwoBoltzmann * o.temperatureK;
}

// A/m² to A/cm².
constexpr double kPerSquareCentimetre = 1e-4;

// Narrows a bracket a < b < c (in either order) with f(b) ≥ f(a), f(c) to kBiasTolerance,
// halving the larger side each time; returns b and f(b).
std::pair<double, double> narrowMaximum(double a, double b, double c, double fb,
                                        const std::function<double(double)>& f) {
    if (a > c) {
        std::swap(a, c);
    }
    while (c - a > kBiasTolerance) {
        // With a = 0, b = 0.01 and c = 0.03 the larger side is on the right and 0.02 is tried. If
        // it is higher the bracket becomes 0.01 to 0.03 around 0.02, otherwise 0 to 0.02 around
        // 0.01. Either way b keeps the best value found.
        const bool right = c - b >= b - a;
        const double x = right ? 0.5 * (b + c) : 0.5 * (a + b);
        if (!(x > a && x < c) || x == b) {
            break;
        }
        const double fx = f(x);
        // A NaN from `f` fails this test, so a bias that cannot be computed narrows the bracket
        // like a lower value and cannot become the result.
        if (fx > fb) {
            (right ? a : c) = b;
            b = x;
            fb = fx;
        } else {
            (right ? c : a) = x;
        }
    }
    return {b, fb};
}

// The peaks of one branch, `volt` and `value` in the order walked away from zero bias, `value`
// being J times `sign`.
void branchPeaks(int potentialIndex, const std::vector<double>& volt,
                 const std::vector<double>& value, double sign, const CurrentAtBias& current,
                 std::vector<PeakValley>& peaks) {
    const std::size_t n = volt.size();
    const std::function<double(double)> up = [&](double v) { return sign * current(v); };
    // A valley is found as the maximum of the negated curve, so one narrowing routine serves both.
    const std::function<double(double)> down = [&](double v) { return -sign * current(v); };
    std::size_t i = 1;
    while (i + 1 < n) {
        // Strictly above the point before but only at least equal to the one after, so a flat top
        // is taken at its first point. The end points of a branch cannot be peaks, as they lack a
        // neighbour.
        if (!(value[i] > value[i - 1] && value[i] >= value[i + 1])) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        // The mirrored rule takes a flat bottom at its last point, just before the curve rises.
        while (j + 1 < n && !(value[j] <= value[j - 1] && value[j] < value[j + 1])) {
            ++j;
        }
        if (j + 1 >= n) {
            return;  // J does not rise again on the curve: no valley
        }
        PeakValley row;
        row.potentialIndex = potentialIndex;
        double peakValue = value[i];
        double valleyValue = value[j];
        row.peakVolt = volt[i];
        row.valleyVolt = volt[j];
        // Without a callback the row keeps the sampled points, whose bias is only as fine as the
        // curve.
        if (current) {
            std::tie(row.peakVolt, peakValue) =
                narrowMaximum(volt[i - 1], volt[i], volt[i + 1], value[i], up);
            double negated = 0;
            std::tie(row.valleyVolt, negated) =
                narrowMaximum(volt[j - 1], volt[j], volt[j + 1], -value[j], down);
            valleyValue = -negated;
        }
        // Multiplying by `sign` undoes the flip of the negative branch, so the row holds the
        // current densities with their own signs.
        row.peakCurrentDensity = sign * peakValue;
        row.valleyCurrentDensity = sign * valleyValue;
        row.peakToValley = row.peakCurrentDensity / row.valleyCurrentDensity;
        peaks.push_back(row);
        // The curve rises after point j, so the next peak can be at j + 1 at the earliest.
        i = j + 1;
    }
}

}  // namespace

// Splits the curve at zero bias and searches each half outwards, so that a peak is always met
// before its valley. Points may come in any order, and the negative half's rows come first in the
// result.
std::vector<PeakValley> FindPeaksAndValleys(const CurrentVoltageCurve& curve,
                                            const CurrentAtBias& current) {
    std::vector<PeakValley> peaks;
    const std::size_t n = std::min(curve.biasVolt.size(), curve.currentDensity.size());
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k) {
        order[k] = k;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return curve.biasVolt[a] < curve.biasVolt[b];
    });
    std::vector<double> volt;
    std::vector<double> value;
    // Below zero bias, walked from 0 outwards on −J.
    for (auto k = order.rbegin(); k != order.rend(); ++k) {
        // Zero bias belongs to both halves as their starting point. Biases −0.2, −0.1, 0 and 0.1 V
        // are walked here as 0, −0.1, −0.2 and below as 0, 0.1.
        if (curve.biasVolt[*k] <= 0) {
            volt.push_back(curve.biasVolt[*k]);
            value.push_back(-curve.currentDensity[*k]);
        }
    }
    branchPeaks(curve.potentialIndex, volt, value, -1, current, peaks);
    volt.clear();
    value.clear();
    for (const std::size_t k : order) {
        if (curve.biasVolt[k] >= 0) {
            volt.push_back(curve.biasVolt[k]);
            value.push_back(curve.currentDensity[k]);
        }
    }
    branchPeaks(curve.potentialIndex, volt, value, 1, current, peaks);
    return peaks;
}

// Clears `set` first and fills it as it goes. A refusal part way through leaves the curves
// computed so far in it, so the returned status must be checked before the contents are used.
EngineStatus ComputeCurrentVoltage(const Project& project, const CurrentVoltageOptions& options,
                                   CurrentVoltageSet& set) {
    set = {};
    if (EngineStatus status = checkOptions(options); !status) {
        return status;
    }
    Project p = project;  // the bias sweep is set to each bias in turn
    RunState run;
    if (EngineStatus status = BuildGrid(p, run); !status) {
        return status;
    }
    if (EngineStatus status = BuildPotential(p, run); !status) {
        return status;
    }
    const IncidentSide side = IncidentSideOf(p);
    // Computed once from the mass at the boundary, so all biases and combinations share one Fermi
    // level.
    const double fermi = FermiLevelOfOptions(options, p.boundaryMass);
    if (!std::isfinite(fermi)) {
        return EngineStatus::refused("the Fermi energy of this doping is not a number");
    }
    const double thermal = thermalOf(options);
    set.fermiEv = fermi * units::kJoulesToEv;
    set.temperatureK = options.temperatureK;
    // The band top depends on the lattice alone, so the other window values can be 0 here.
    set.bandTopEv =
        SupplyWindowOf(LatticeOfCase(p, run, side), 0, 0, 0).bandTop * units::kJoulesToEv;
    const int combinations = SweepCounts(p, run)[kPotentialSweep];
    set.curves.resize(static_cast<std::size_t>(combinations));
    for (int c = 0; c < combinations; ++c) {
        set.curves[c].potentialIndex = c;
        set.curves[c].biasVolt.reserve(static_cast<std::size_t>(options.biasPoints));
        set.curves[c].currentDensity.reserve(static_cast<std::size_t>(options.biasPoints));
    }
    std::string unusable;
    const auto density = [&](const StationaryLattice& lattice, double volt) {
        const CurrentDensityResult r = LatticeCurrentDensity(
            lattice, SupplyWindowOf(lattice, fermi, dropAt(volt, side), thermal));
        // The flag stays set once a single integral was cut, including those made while narrowing
        // peaks.
        set.cutAtBandTop = set.cutAtBandTop || r.cutAtBandTop;
        return r.currentDensity * kPerSquareCentimetre;
    };
    for (int k = 0; k < options.biasPoints; ++k) {
        const double volt = CurrentVoltageBiasAt(options, k);
        // Start and stop are equal, so the sweep holds just this bias and the call below goes
        // through the potential combinations at it.
        p.voltStart = volt;
        p.voltStep = 0;
        p.voltStop = volt;
        EngineStatus built = ForEachPotentialCombination(
            p, run, side, [&](double v, int combination, const StationaryLattice& lattice) {
                const double j = density(lattice, v);
                if (!std::isfinite(j)) {
                    unusable = "the current density at " + formatReal(v) +
                               " V (potential combination " + formatInt(combination + 1) +
                               ") is not a number: the masses or potentials of this structure lie "
                               "too far out of range for the stationary calculation";
                    // The callback can only say stop, so the reason travels in `unusable` and is
                    // turned into a refusal after the call.
                    return false;
                }
                set.curves[combination].biasVolt.push_back(v);
                set.curves[combination].currentDensity.push_back(j);
                return true;
            });
        if (!built) {
            return built;
        }
        if (!unusable.empty()) {
            return EngineStatus::refused(unusable);
        }
    }
    for (const CurrentVoltageCurve& curve : set.curves) {
        // Recomputes the current of this one curve at a bias between the samples. It changes
        // `run`, which is why the peaks are sought only after all curves are complete.
        const CurrentAtBias at = [&](double volt) {
            run.volt = volt;
            run.potentialIndex = curve.potentialIndex;
            run.strengthIndex = 0;
            // A potential that cannot be built becomes a NaN, which narrowMaximum passes over.
            if (!BuildPotential(p, run)) {
                return std::numeric_limits<double>::quiet_NaN();
            }
            return density(LatticeOfCase(p, run, side), volt);
        };
        for (const PeakValley& row : FindPeaksAndValleys(curve, at)) {
            set.peaks.push_back(row);
        }
    }
    return EngineStatus::success();
}
