#include "engine/transmission.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>

#include "engine/transmission_batch.h"
#include "engine/transmission_recurrence.h"
#include "model/units.h"

namespace {

using Complex = std::complex<double>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// 1 eV in J, for the energy tolerances stated in eV.
constexpr double kEv = units::kEvToJoules;

// Where the level search stops refining: peaks located to 1e-10 eV (a tenth of what is promised),
// half-maximum points to 1e-13 eV, and no interval below 1e-12 eV split for a phase jump.
constexpr double kPeakTolerance = 1e-10 * kEv;
constexpr double kHalfTolerance = 1e-13 * kEv;
constexpr double kSmallestSplit = 1e-12 * kEv;
// A phase change beyond this between neighbouring energies may hide a resonance.
constexpr double kPhaseStep = 0.785398163397448;  // π/4
// Most energies the phase refinement may add to one search.
constexpr int kRefineBudget = 200000;

struct Sample {
    double energy;  // packet energy, J
    double transmission;
    double phase;
};

Sample sampleAt(const StationaryLattice& lattice, double energy) {
    const Scattering s = ScatterAt(lattice, energy, true);
    return {energy, s.transmission, s.phase};
}

// Adds, in order, the energies strictly between a and b that the phase shows a resonance may
// hide between them.
void refineBetween(const StationaryLattice& lattice, const Sample& a, const Sample& b,
                   std::vector<Sample>& out, int& budget, int depth) {
    if (depth > 60 || budget <= 0 || !std::isfinite(a.phase) || !std::isfinite(b.phase) ||
        std::fabs(b.phase - a.phase) <= kPhaseStep || b.energy - a.energy <= kSmallestSplit) {
        return;
    }
    --budget;
    const Sample m = sampleAt(lattice, 0.5 * (a.energy + b.energy));
    refineBetween(lattice, a, m, out, budget, depth + 1);
    out.push_back(m);
    refineBetween(lattice, m, b, out, budget, depth + 1);
}

// The maximum of T on [a, b] by golden-section search, starting from the best known sample.
Sample goldenMaximum(const StationaryLattice& lattice, double a, double b, Sample best) {
    const double g = 0.6180339887498949;
    double x1 = b - g * (b - a);
    double x2 = a + g * (b - a);
    Sample s1 = sampleAt(lattice, x1);
    Sample s2 = sampleAt(lattice, x2);
    while (b - a > kPeakTolerance) {
        if (s1.transmission >= s2.transmission) {
            b = x2;
            x2 = x1;
            s2 = s1;
            x1 = b - g * (b - a);
            s1 = sampleAt(lattice, x1);
        } else {
            a = x1;
            x1 = x2;
            s1 = s2;
            x2 = a + g * (b - a);
            s2 = sampleAt(lattice, x2);
        }
        for (const Sample& s : {s1, s2}) {
            if (s.transmission > best.transmission) {
                best = s;
            }
        }
    }
    return best;
}

// The energy between `above` (T ≥ half) and `below` (T < half) where T crosses half.
double bisectHalf(const StationaryLattice& lattice, double above, double below, double half) {
    for (int k = 0; k < 200 && std::fabs(below - above) > kHalfTolerance; ++k) {
        const double mid = 0.5 * (above + below);
        if (ScatterAt(lattice, mid).transmission >= half) {
            above = mid;
        } else {
            below = mid;
        }
    }
    return 0.5 * (above + below);
}

// Walks from the peak (sample index `peak`, refined to `top`) in direction `dir` (±1) over the
// samples, and past their end in steps `h`, to where T falls below half of the peak. Nothing when
// T rises again first (the valley stays above half) or the band ends.
std::optional<double> halfCrossing(const StationaryLattice& lattice,
                                   const std::vector<Sample>& samples, std::size_t peak,
                                   const Sample& top, int dir, double h) {
    const double half = 0.5 * top.transmission;
    const double bandTop = BandTopPacketEnergy(lattice);
    double prevE = top.energy;
    double prevT = top.transmission;
    long long j = static_cast<long long>(peak) + dir;
    const long long count = static_cast<long long>(samples.size());
    for (int extension = 0; extension < 1000000;) {
        double e = 0;
        double t = 0;
        if (j >= 0 && j < count) {
            e = samples[static_cast<std::size_t>(j)].energy;
            t = samples[static_cast<std::size_t>(j)].transmission;
        } else {
            ++extension;
            e = prevE + dir * h;
            if (e <= 0 || e >= bandTop) {
                e = e <= 0 ? 0 : bandTop;  // no wave travels at a band edge: T is 0 there
                t = 0;
            } else {
                t = ScatterAt(lattice, e).transmission;
            }
        }
        if (t < half) {
            return bisectHalf(lattice, prevE, e, half);
        }
        if (t > prevT) {
            return std::nullopt;
        }
        prevE = e;
        prevT = t;
        j += dir;
    }
    return std::nullopt;
}

// The adaptive Simpson rule over many intervals at once, level by level, so that the integrand's
// values of a level are asked for together (side by side). Each interval is refined as the
// recursive rule would refine it, and its value is summed in the same order:
//   S(a, b) = left + right + delta / 15 where the refinement ends, else S(a, m) + S(m, b),
// with left and right the Simpson values of the halves and delta = left + right − whole.
struct SimpsonNode {
    double a, b;
    double fa, fm, fb;
    double whole;
    double tolerance;
    int depth;
    int firstChild = -1;  // the two halves, when refined
    double value = 0;
};

// ∫ f over each [edges[2k], edges[2k + 1]] to `tolerance` each (depth 48 at most), with
// `evaluate(x, fx)` filling fx[i] = f(x[i]).
template <typename Evaluate>
std::vector<double> adaptiveSimpsonAll(const std::vector<double>& from,
                                       const std::vector<double>& to, double tolerance,
                                       const Evaluate& evaluate) {
    const std::size_t count = from.size();
    std::vector<double> x;
    std::vector<double> fx;
    // The ends and middles of the intervals: f(a), f(b), f((a + b)/2), as the rule starts.
    x.reserve(3 * count);
    for (std::size_t k = 0; k < count; ++k) {
        x.push_back(from[k]);
        x.push_back(to[k]);
        x.push_back(0.5 * (from[k] + to[k]));
    }
    fx.resize(x.size());
    evaluate(x, fx);
    std::vector<SimpsonNode> nodes;
    nodes.reserve(4 * count);
    for (std::size_t k = 0; k < count; ++k) {
        const double a = from[k];
        const double b = to[k];
        const double fa = fx[3 * k];
        const double fb = fx[3 * k + 1];
        const double fm = fx[3 * k + 2];
        nodes.push_back({a, b, fa, fm, fb, (b - a) / 6 * (fa + 4 * fm + fb), tolerance, 48});
    }
    std::vector<std::size_t> level(count);
    for (std::size_t k = 0; k < count; ++k) {
        level[k] = k;
    }
    std::vector<std::size_t> nextLevel;
    while (!level.empty()) {
        x.clear();
        for (const std::size_t i : level) {
            const double m = 0.5 * (nodes[i].a + nodes[i].b);
            x.push_back(0.5 * (nodes[i].a + m));
            x.push_back(0.5 * (m + nodes[i].b));
        }
        fx.resize(x.size());
        evaluate(x, fx);
        nextLevel.clear();
        for (std::size_t j = 0; j < level.size(); ++j) {
            const std::size_t i = level[j];
            const SimpsonNode n = nodes[i];
            const double m = 0.5 * (n.a + n.b);
            const double flm = fx[2 * j];
            const double frm = fx[2 * j + 1];
            const double left = (m - n.a) / 6 * (n.fa + 4 * flm + n.fm);
            const double right = (n.b - m) / 6 * (n.fm + 4 * frm + n.fb);
            const double delta = left + right - n.whole;
            // A value that is no number ends the refinement at once (the sum is then no number
            // too).
            if (n.depth <= 0 || !(std::fabs(delta) > 15 * n.tolerance)) {
                nodes[i].value = left + right + delta / 15;
                continue;
            }
            nodes[i].firstChild = static_cast<int>(nodes.size());
            nodes.push_back({n.a, m, n.fa, flm, n.fm, left, n.tolerance / 2, n.depth - 1});
            nodes.push_back({m, n.b, n.fm, frm, n.fb, right, n.tolerance / 2, n.depth - 1});
            nextLevel.push_back(nodes.size() - 2);
            nextLevel.push_back(nodes.size() - 1);
        }
        level.swap(nextLevel);
    }
    // Children come after their parents: summing from the last node back gives every refined
    // interval the sum of its halves.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        if (nodes[i].firstChild >= 0) {
            const auto c = static_cast<std::size_t>(nodes[i].firstChild);
            nodes[i].value = nodes[c].value + nodes[c + 1].value;
        }
    }
    std::vector<double> values(count);
    for (std::size_t k = 0; k < count; ++k) {
        values[k] = nodes[k].value;
    }
    return values;
}

}  // namespace

StationaryLattice LatticeOfCase(const Project& project, const RunState& run, IncidentSide side) {
    const int iS = run.transportFirst;
    const int t = run.transportCount;
    const int c = t + 2;
    const double pi = constants::pi();
    const double me = constants::kElectronMass;
    const double inverseH = constants::kInversePlanck;
    const double dz = project.dz;
    const double mB = project.boundaryMass;

    StationaryLattice lattice;
    lattice.chainPoints = c;
    lattice.scale = 4.0 * pi * pi * me * dz * dz * inverseH * inverseH;
    lattice.leadLink = me / (2.0 * mB);
    lattice.waveNumberPerRootEnergy = pi * std::sqrt(8.0 * mB) * inverseH * dz;

    // Grid order first: chain point p is grid point iS − 1 + p.
    auto massAt = [&](int p) { return p <= 0 || p >= c - 1 ? mB : run.transportMass[p]; };
    std::vector<double> link(static_cast<std::size_t>(c) + 1);
    std::vector<double> sV(static_cast<std::size_t>(c));
    link[0] = lattice.leadLink;
    link[c] = lattice.leadLink;
    for (int q = 1; q < c; ++q) {
        link[q] = me / (massAt(q - 1) + massAt(q));
    }
    for (int p = 0; p < c; ++p) {
        sV[p] = lattice.scale * run.potential[iS - 1 + p];
    }
    if (side == IncidentSide::Right) {
        std::reverse(link.begin(), link.end());
        std::reverse(sV.begin(), sV.end());
    }
    lattice.diagonal.resize(static_cast<std::size_t>(c));
    for (int p = 0; p < c; ++p) {
        lattice.diagonal[p] = -sV[p] - link[p] - link[p + 1];
    }
    lattice.inverseLink.resize(link.size());
    for (std::size_t q = 0; q < link.size(); ++q) {
        lattice.inverseLink[q] = 1 / link[q];
    }
    lattice.link = std::move(link);
    lattice.incidentPotential = sV[0];
    lattice.outgoingPotential = sV[c - 1];
    return lattice;
}

double BandTopPacketEnergy(const StationaryLattice& lattice) {
    const double root = constants::pi() / lattice.waveNumberPerRootEnergy;
    return root * root;
}

double WaveNumberOfPacketEnergy(const StationaryLattice& lattice, double packetEnergy) {
    return lattice.waveNumberPerRootEnergy * std::sqrt(packetEnergy);
}

double PacketEnergyOfWaveNumber(const StationaryLattice& lattice, double theta) {
    const double root = theta / lattice.waveNumberPerRootEnergy;
    return root * root;
}

double StationaryEnergy(const StationaryLattice& lattice, double packetEnergy) {
    const double theta = WaveNumberOfPacketEnergy(lattice, packetEnergy);
    return (lattice.incidentPotential + 2 * lattice.leadLink * (1 - std::cos(theta))) /
           lattice.scale;
}

namespace transmission_recurrence {

IncidentWave IncidentWaveAt(const StationaryLattice& lattice, double theta) {
    IncidentWave wave;
    const double a0 = lattice.leadLink;
    wave.theta = theta;
    wave.sinTheta = std::sin(theta);
    wave.cosTheta = std::cos(theta);
    wave.scaledEnergy = lattice.incidentPotential + 2 * a0 * (1 - wave.cosTheta);
    // The outgoing lead: cos θ' = 1 − (sE − sV_out) / (2 a0); a travelling wave when |cos θ'| < 1,
    // else the solution that decays away from the structure.
    const double c = 1 - (wave.scaledEnergy - lattice.outgoingPotential) / (2 * a0);
    wave.outgoingCos = c;
    wave.travels = std::fabs(c) < 1;
    if (wave.travels) {
        wave.sinOut = std::sqrt(1 - c * c);
        wave.outward = Complex{c, wave.sinOut};
    } else {
        const double root = std::sqrt(c * c - 1);
        wave.outward = Complex{c > 0 ? c - root : c + root, 0};
    }
    return wave;
}

double OutgoingPhase(const IncidentWave& wave) {
    return std::atan2(wave.sinOut, wave.outgoingCos);
}

Scattering ScatteringAtEnds(const IncidentWave& wave, double hereRe, double hereIm, double nextRe,
                            double nextIm, int exponent, bool withPhase, double phase) {
    const Complex here{hereRe, hereIm};
    const Complex next{nextRe, nextIm};
    // here = ψ(−1), next = ψ(0), in the incident lead: A e^{iθp} + B e^{−iθp}.
    const Complex e{wave.cosTheta, wave.sinTheta};  // e^{iθ}
    const Complex incoming = (next * e - here) / Complex{0, 2 * wave.sinTheta};
    const Complex reflected = next - incoming;
    const double incomingNorm = std::norm(incoming);
    Scattering s;
    s.reflection = std::norm(reflected) / incomingNorm;
    s.transmission = 0.0;
    if (wave.travels) {
        // ldexp by 0 is the value itself: the call is left out where nothing was rescaled.
        const double unscaled = wave.sinOut / wave.sinTheta / incomingNorm;
        s.transmission = exponent == 0 ? unscaled : std::ldexp(unscaled, -2 * exponent);
    }
    s.phase = withPhase && wave.travels ? phase : kNaN;
    return s;
}

}  // namespace transmission_recurrence

Scattering ScatterAtWaveNumber(const StationaryLattice& lattice, double theta, bool withPhase) {
    using namespace transmission_recurrence;
    const double pi = constants::pi();
    if (!(theta > 0 && theta < pi)) {
        return {0, 1, kNaN};
    }
    const IncidentWave wave = IncidentWaveAt(lattice, theta);
    const double sE = wave.scaledEnergy;
    const double rescaleAbove = RescaleAbove();

    // From the outgoing lead inwards: ψ(C − 1) = 1, ψ(C) = the outgoing wave one point on.
    const int n = lattice.chainPoints;
    const double* link = lattice.link.data();
    const double* inverseLink = lattice.inverseLink.data();
    const double* d = lattice.diagonal.data();
    const bool phaseWanted = withPhase && wave.travels;
    // ψ(p − 1) = −((d_p + sE) ψ(p) + b_{p,p+1} ψ(p + 1)) / b_{p−1,p}, in real arithmetic.
    double nextRe = wave.outward.real();
    double nextIm = wave.outward.imag();
    double hereRe = 1;
    double hereIm = 0;
    int exponent = 0;
    double phase = phaseWanted ? OutgoingPhase(wave) : 0;
    for (int p = n - 1; p >= 0; --p) {
        const double w = d[p] + sE;
        const double r = -inverseLink[p];
        const double prevRe = r * (w * hereRe + link[p + 1] * nextRe);
        const double prevIm = r * (w * hereIm + link[p + 1] * nextIm);
        if (phaseWanted) {
            // arg(conj(ψ(p − 1)) ψ(p))
            phase +=
                std::atan2(prevRe * hereIm - prevIm * hereRe, prevRe * hereRe + prevIm * hereIm);
        }
        nextRe = hereRe;
        nextIm = hereIm;
        hereRe = prevRe;
        hereIm = prevIm;
        if (std::fabs(hereRe) + std::fabs(hereIm) > rescaleAbove) {
            const double down = RescaleFactor();
            hereRe *= down;
            hereIm *= down;
            nextRe *= down;
            nextIm *= down;
            exponent += kRescaleBits;
        }
    }
    return ScatteringAtEnds(wave, hereRe, hereIm, nextRe, nextIm, exponent, withPhase, phase);
}

Scattering ScatterAt(const StationaryLattice& lattice, double packetEnergy, bool withPhase) {
    if (!(packetEnergy > 0)) {
        return {0, 1, kNaN};
    }
    return ScatterAtWaveNumber(lattice, WaveNumberOfPacketEnergy(lattice, packetEnergy), withPhase);
}

std::vector<ResonanceLevel> FindLevels(const StationaryLattice& lattice, double from, double to,
                                       int points, int* withoutWidth) {
    std::vector<ResonanceLevel> levels;
    if (withoutWidth != nullptr) {
        *withoutWidth = 0;
    }
    if (points < 3 || !(to > from)) {
        return levels;
    }
    const double h = (to - from) / (points - 1);
    std::vector<Sample> samples;
    samples.reserve(static_cast<std::size_t>(points));
    int budget = kRefineBudget;
    // The equally spaced energies side by side, then the refinement between each two in order.
    std::vector<double> energies(static_cast<std::size_t>(points));
    energies[0] = from;
    for (int i = 1; i < points; ++i) {
        energies[i] = i == points - 1 ? to : from + i * h;
    }
    std::vector<Scattering> spaced(energies.size());
    ScatterAtPacketEnergies(lattice, energies, spaced, true);
    Sample previous{from, spaced[0].transmission, spaced[0].phase};
    samples.push_back(previous);
    for (int i = 1; i < points; ++i) {
        const Sample s{energies[i], spaced[i].transmission, spaced[i].phase};
        refineBetween(lattice, previous, s, samples, budget, 0);
        samples.push_back(s);
        previous = s;
    }
    for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (!(s.transmission > samples[i - 1].transmission &&
              s.transmission >= samples[i + 1].transmission && s.transmission > 0)) {
            continue;
        }
        const Sample top = goldenMaximum(lattice, samples[i - 1].energy, samples[i + 1].energy, s);
        const std::optional<double> left = halfCrossing(lattice, samples, i, top, -1, h);
        const std::optional<double> right = halfCrossing(lattice, samples, i, top, +1, h);
        if (!left || !right) {
            if (withoutWidth != nullptr) {
                ++*withoutWidth;
            }
            continue;
        }
        ResonanceLevel level;
        level.energy = top.energy;
        level.peakTransmission = top.transmission;
        level.halfLeft = *left;
        level.halfRight = *right;
        level.width = StationaryEnergy(lattice, *right) - StationaryEnergy(lattice, *left);
        levels.push_back(level);
    }
    return levels;
}

double PacketTransmission(const StationaryLattice& lattice, double packetEnergy, double width,
                          double dz) {
    const double pi = constants::pi();
    const double r = width / dz;  // s0 in grid points
    const double theta0 = WaveNumberOfPacketEnergy(lattice, std::max(packetEnergy, 0.0));
    const double sigma = 1 / (2 * r);
    const double total = std::sqrt(pi / 2) / r;  // ∫ exp(−2 r² (θ − θ0)²) dθ over all θ
    const double a = std::max(0.0, theta0 - 8 * sigma);
    const double b = std::min(pi, theta0 + 8 * sigma);
    if (!(b > a)) {
        return 0;
    }
    // Break the range at every level inside it and at its half-maximum points, so that the
    // adaptive rule sees each resonance however narrow.
    std::vector<double> cuts = {a, b};
    const double eA = PacketEnergyOfWaveNumber(lattice, a);
    const double eB = PacketEnergyOfWaveNumber(lattice, b);
    for (const ResonanceLevel& level : FindLevels(lattice, eA, eB, 257)) {
        for (const double e : {level.halfLeft, level.energy, level.halfRight}) {
            const double theta = WaveNumberOfPacketEnergy(lattice, e);
            if (theta > a && theta < b) {
                cuts.push_back(theta);
            }
        }
    }
    std::sort(cuts.begin(), cuts.end());
    constexpr int kPiecesPerPanel = 16;
    const double tolerance = 1e-12 * total;
    std::vector<double> from;
    std::vector<double> to;
    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        const double step = (cuts[k + 1] - cuts[k]) / kPiecesPerPanel;
        if (!(step > 0)) {
            continue;
        }
        for (int q = 0; q < kPiecesPerPanel; ++q) {
            const double lo = cuts[k] + q * step;
            from.push_back(lo);
            to.push_back(q == kPiecesPerPanel - 1 ? cuts[k + 1] : lo + step);
        }
    }
    // The weight of each wave number times T there, all of one level side by side.
    auto evaluate = [&](const std::vector<double>& theta, std::vector<double>& f) {
        TransmissionAtWaveNumbers(lattice, theta, f);
        for (std::size_t i = 0; i < theta.size(); ++i) {
            const double x = theta[i] - theta0;
            f[i] = std::exp(-2 * r * r * x * x) * f[i];
        }
    };
    double sum = 0;
    for (const double piece : adaptiveSimpsonAll(from, to, tolerance / kPiecesPerPanel, evaluate)) {
        sum += piece;
    }
    return sum / total;
}
