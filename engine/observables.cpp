/*
 * Turns the amplitudes of a run state into densities, charge, current, spectra and the centre of
 * charge. Positions in ångström first become point indices, truncated and clamped to a range an
 * int can hold, and the sums then clip these to the grid points 1..N. Amplitudes lie three to a
 * point from element 1, and a wavefunction too small for the grid is treated as absent. The run
 * state is only read; charges that StepLockstep has already summed are reused from stepCharges.
 */
#include "engine/observables.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "model/units.h"

namespace {

using Complex = std::complex<double>;

// trunc(x) clamped to ±kRangeLimit; NaN gives `nanValue`.
int clampedIndex(double x, int nanValue) {
    // NaN compares false with both limits, so it needs its own test. The clamp must precede the
    // cast, because converting a double outside the int range is undefined; infinities end at the
    // limits.
    if (std::isnan(x)) {
        return nanValue;
    }
    const double t = std::trunc(x);
    if (t < -kRangeLimit) {
        return -kRangeLimit;
    }
    if (t > kRangeLimit) {
        return kRangeLimit;
    }
    return static_cast<int>(t);
}

// The wavefunction of electron 1 or 2 when it holds the 3N + 1 amplitudes of the grid.
const Complex* wavefunction(const RunState& run, int electron) {
    // Any electron number but 2 selects psi1. For N = 100 the vector needs 301 entries: element 0
    // belongs to no point and element 300 is the last one read.
    const std::vector<Complex>& psi = electron == 2 ? run.psi2 : run.psi1;
    const int n = run.gridPoints;
    if (n < 1 || psi.size() < static_cast<std::size_t>(3) * static_cast<std::size_t>(n) + 1) {
        return nullptr;
    }
    return psi.data();
}

double norm2(const Complex& a) {
    return a.real() * a.real() + a.imag() * a.imag();
}

// p(i): the total density of point i (1..N).
double totalDensity(const Complex* psi, int i) {
    // Point i occupies elements 3i − 2 to 3i, so point 1 has 1..3. Nothing is checked here:
    // callers must keep i within 1..N.
    const int k = 3 * (i - 1) + 1;
    return norm2(psi[k]) + norm2(psi[k + 1]) + norm2(psi[k + 2]);
}

}  // namespace

PointRange GraphGridRange(const Project& project, double fromAng, double toAng) {
    const double dz = project.dz;
    // With dz = 1 Å, 10 to 20 Å gives 11.5 and 20.5, hence points 11..20. The lower bound's own
    // point is left out, so a following range from 20 Å starts at 21 and no point counts twice.
    const double first = fromAng * units::kAngstromToMetres / dz + 1.5;
    const double last = toAng * units::kAngstromToMetres / dz + 0.5;
    if (std::isnan(first) || std::isnan(last)) {
        return PointRange{};  // empty
    }
    return PointRange{clampedIndex(first, 1), clampedIndex(last, 0)};
}

PointRange DensityArrayRange(const Project& project, double fromAng, double toAng) {
    const double dz = project.dz;
    // Truncating before adding 1 differs from GraphGridRange just below 0: with dz = 1 Å, a start
    // of −1 Å gives −0.5, then 0, then point 1, where GraphGridRange gives point 0.
    const double first = fromAng * units::kAngstromToMetres / dz + 0.5;
    const double last = toAng * units::kAngstromToMetres / dz + 0.5;
    if (std::isnan(first) || std::isnan(last)) {
        return PointRange{};  // empty
    }
    const int i0 = clampedIndex(first, 0);
    // Without the increment at the limit, the start stays within kRangeLimit.
    return PointRange{i0 < kRangeLimit ? i0 + 1 : i0, clampedIndex(last, 0)};
}

std::optional<int> TimeSampleIndex(const Project& project, int n, int startFs, double spanFs) {
    const double dt = project.dt;
    // With dt = 1 fs, a start of 10 fs and n = 14, x is 15 − 10 = 5, the sample index. Truncation
    // is toward zero, so x between −1 and 0 still gives sample 0.
    const double x = (n + 1) - startFs * units::kFemtosecondsToSeconds / dt;
    if (!(x > -1)) {  // trunc(x) < 0, or x is not a number
        return std::nullopt;
    }
    const double t = std::trunc(x);
    // Written as a negated comparison so that a NaN span is rejected as well.
    if (!(t * dt * units::kSecondsToFemtoseconds <= spanFs) || t > kRangeLimit) {
        return std::nullopt;
    }
    return static_cast<int>(t);
}

int ShownElectron(const Project& project) {
    return project.problem == ElectronProblem::twoElectron && project.viewElectron == 2 ? 2 : 1;
}

bool DensityDueAt(const Project& project, int n) {
    // Electron 1 is due at steps 0, 2, 4 and electron 2 at 1, 3, 5.
    return ShownElectron(project) == 1 ? n % 2 == 0 : n % 2 != 0;
}

double PointDensity(const RunState& run, int electron, int component, int i) {
    const Complex* psi = wavefunction(run, electron);
    if (psi == nullptr || i < 1 || i > run.gridPoints) {
        return 0;
    }
    const int k = 3 * (i - 1) + 1;
    // The own channel comes first within a point, then absorbed, then emitted. Any other component
    // value gives the total of the three.
    switch (component) {
        case kComponentAbsorbed:
            return norm2(psi[k + 1]);
        case kComponentOwn:
            return norm2(psi[k]);
        case kComponentEmitted:
            return norm2(psi[k + 2]);
        default:
            return totalDensity(psi, i);
    }
}

int DensityProfile(const RunState& run, int electron, int component, int first, int last,
                   std::span<double> density, std::span<double> potential) {
    if (first > last) {
        return 0;
    }
    // Computed in 64 bits because the length of a wide range can overflow an int. The count is
    // then cut to the room in `density`: points −2..5 with room for four give 0, 0, 0 and the
    // density of point 1, and 4 is returned.
    const long long wanted = static_cast<long long>(last) - first + 1;
    const int count = static_cast<int>(std::min<long long>(wanted, density.size()));
    const int n = run.gridPoints;
    // Points index effPotential directly, so it needs N + 1 entries; with fewer, the potential is
    // reported as 0 everywhere.
    const bool havePotential = run.effPotential.size() > static_cast<std::size_t>(std::max(n, 0));
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        density[k] = PointDensity(run, electron, component, i);
        if (static_cast<std::size_t>(k) < potential.size()) {
            potential[k] = havePotential && i >= 1 && i <= n ? run.effPotential[i] : 0.0;
        }
    }
    return count;
}

double ChargeInRange(const RunState& run, int first, int last) {
    // A stored charge is used only if both ends match the request as given, before clipping. Any
    // other range is summed from the amplitudes.
    for (const RangeCharge& known : run.stepCharges) {
        if (known.first == first && known.last == last) {
            return known.charge;
        }
    }
    const Complex* psi = wavefunction(run, 1);
    if (psi == nullptr) {
        return 0;
    }
    const int lo = std::max(first, 1);
    const int hi = std::min(last, run.gridPoints);
    double q = 0;
    for (int i = lo; i <= hi; ++i) {
        q += totalDensity(psi, i);
    }
    return q;
}

int CurrentPoint(const Project& project, double locationAng) {
    // Adding 0.5 before truncation rounds positive positions to the nearest point: 10.6 spacings
    // give 11. NaN gives 0, for which LinkCurrent returns no value.
    return clampedIndex(locationAng * units::kAngstromToMetres / project.dz + 0.5, 0);
}

std::optional<double> LinkCurrent(const Project& project, const RunState& run, int i) {
    const Complex* psi = wavefunction(run, 1);
    if (psi == nullptr || i < 2 || i > run.gridPoints) {
        return std::nullopt;
    }
    // The mass table counts from 1 at transportFirst: if that is 40, point 40 reads entry 1, while
    // point 39 gives j = 0 and takes the boundary mass. The link from i − 1 to i uses the mass of
    // its right end.
    const int j = i - run.transportFirst + 1;
    const bool inTransport =
        j >= 1 && j <= run.transportCount && static_cast<std::size_t>(j) < run.transportMass.size();
    const double m = inTransport ? run.transportMass[j] : project.boundaryMass;
    if (!(m > 0)) {
        return std::nullopt;
    }
    const int kPrev = 3 * (i - 2) + 1;
    const int kHere = 3 * (i - 1) + 1;
    // Each channel contributes its own flux, with no cross terms. The sign is positive when the
    // phase grows with i: amplitudes 1 and i contribute +1.
    double sum = 0;
    for (int c = 0; c < 3; ++c) {
        const Complex& a = psi[kPrev + c];
        const Complex& b = psi[kHere + c];
        // Im(conj(a) b)
        sum += a.real() * b.imag() - a.imag() * b.real();
    }
    return constants::kHbar / m * sum;
}

std::optional<SpectrumRegion> SpectrumRegionFor(const Project& project, const RunState& run,
                                                int spectrum) {
    if (spectrum < kSpectrumIncident || spectrum > kSpectrumTransmitted) {
        return std::nullopt;
    }
    const bool left = project.e1Dir == 1;
    const bool wholeGrid = project.wholeGridSpectra == 1;
    const int n = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    // σ: the incident and transmitted waves move in the packet's direction, the reflected one
    // against it; σ = −1 selects right-moving waves.
    const int forward = left ? +1 : -1;
    SpectrumRegion region;
    region.sigma = spectrum == kSpectrumReflected ? -forward : forward;
    if (wholeGrid) {
        region.first = 1;
        region.last = n;
        return region;
    }
    // The lead where the packet is (incident, reflected) or goes (transmitted).
    const bool leftLead = left == (spectrum == kSpectrumTransmitted);
    // A left-moving packet arrives and reflects in the right lead and is transmitted into the left
    // one; a right-moving packet is the mirror image. A lead without points gives an empty region,
    // such as 1..0 when transportFirst is 1.
    if (leftLead) {
        region.first = 1;
        region.last = iS - 1;
    } else {
        region.first = iE + 1;
        region.last = n;
    }
    return region;
}

bool SpectrumDueAt(int n, double temporalMultiple, int spectrum) {
    if (spectrum == kSpectrumIncident) {
        return n == 0;
    }
    // P = trunc(m_dSpan); a multiple below 1 (not offered by the dialog) counts as 1.
    const double p = std::trunc(temporalMultiple);
    // A multiple of 2.7 becomes 2, so steps 0, 2 and 4 are due. The negated test also sends NaN to
    // "every step", which keeps the modulo below away from 0.
    if (!(p >= 1)) {
        return true;
    }
    if (p > kRangeLimit) {
        return n == 0;
    }
    return n % static_cast<int>(p) == 0;
}

double SpectrumEnergy(const SpectrumRequest& request, int j) {
    return request.fromEv + j * (request.toEv - request.fromEv) / request.intervals;
}

double SpectrumWaveNumber(const Project& project, const SpectrumRequest& request, int j) {
    const double e = SpectrumEnergy(request, j);
    // Negative and NaN energies give 0, so the root below never sees them.
    if (!(e >= 0)) {
        return 0.0;
    }
    // Equal to √(2mE)/ħ with E in joules: the elementary charge converts from eV, and 2π/h ×
    // √(2mE) is π√(8mE)/h.
    return constants::pi() *
           std::sqrt(e * project.boundaryMass * constants::kEightElementaryCharges) *
           constants::kInversePlanck;
}

double SpectrumWeight(const Project& project, const SpectrumRequest& request, int j) {
    const int K = request.intervals;
    const double dz = project.dz;
    const double pi = constants::pi();
    // Energies are evenly spaced but wave numbers are not, so each point is weighted by its own
    // step in k. An end takes the step beside it, and an inner point half the distance between its
    // neighbours, hence 4π instead of 2π.
    const auto k = [&](int m) { return SpectrumWaveNumber(project, request, m); };
    if (j == 0) {
        return dz * (k(1) - k(0)) / (2 * pi);
    }
    if (j == K) {
        return dz * (k(K) - k(K - 1)) / (2 * pi);
    }
    return dz * (k(j + 1) - k(j - 1)) / (4 * pi);
}

Complex SpectrumAmplitude(const Complex* psi, int first, int last, int spatialMultiple, int sigma,
                          double k, double dz) {
    double aRe = 0;
    double aIm = 0;
    // A 64-bit index cannot overflow when the stride passes `last`. The stride must be at least 1
    // for the loop to end, and the range must lie on the grid; EnergySpectrum ensures both.
    for (long long i = first; i <= last; i += spatialMultiple) {
        const int at = 3 * (static_cast<int>(i) - 1) + 1;
        const Complex amp = psi[at] + psi[at + 1] + psi[at + 2];
        const double angle = k * static_cast<double>(i) * dz;
        const double c = std::cos(angle);
        const double s = sigma * std::sin(angle);
        // amp × (c + i s)
        aRe += amp.real() * c - amp.imag() * s;
        aIm += amp.real() * s + amp.imag() * c;
    }
    return {aRe, aIm};
}

bool EnergySpectrum(const Project& project, const RunState& run, const SpectrumRequest& request,
                    std::span<double> values) {
    const int K = request.intervals;
    const int S = request.spatialMultiple;
    // Refused before anything is written. K intervals have K + 1 end points, and K also divides in
    // SpectrumEnergy.
    if (K < 1 || S < 1 || values.size() < static_cast<std::size_t>(K) + 1) {
        return false;
    }
    const Complex* psi = wavefunction(run, 1);
    const std::optional<SpectrumRegion> region = SpectrumRegionFor(project, run, request.spectrum);
    if (psi == nullptr || !region) {
        return false;
    }
    // The summed points, clamped to the grid (the table's ends always lie inside it).
    const int iA = std::max(region->first, 1);
    const int iB = std::min(region->last, run.gridPoints);
    // Summing every S-th point makes the amplitude of a slowly varying sum about S times smaller,
    // so its square is scaled by S². The product is formed in double to avoid int overflow.
    const double s2 = static_cast<double>(S) * static_cast<double>(S);
    for (int j = 0; j <= K; ++j) {
        if (!(SpectrumEnergy(request, j) >= 0)) {
            values[j] = 0;  // no travelling wave below 0 eV
            continue;
        }
        const Complex a = SpectrumAmplitude(psi, iA, iB, S, region->sigma,
                                            SpectrumWaveNumber(project, request, j), project.dz);
        // F_j = |A_j|² × S² × w_j.
        values[j] =
            (a.real() * a.real() + a.imag() * a.imag()) * s2 * SpectrumWeight(project, request, j);
    }
    return true;
}

std::optional<double> CentreOfCharge(const Project& project, const RunState& run, double fromAng,
                                     double toAng) {
    const PointRange range = GraphGridRange(project, fromAng, toAng);
    if (range.empty()) {
        return std::nullopt;
    }
    const int iLo = range.first;
    const int iHi = range.last;
    // Spreads the points evenly so that the last one lands on toAng: 10 to 20 Å on a 1 Å grid has
    // points 11..20, w = 11 / 10 = 1.1, and z runs from 10.1 to 20.
    const double w = (toAng - fromAng + 1) / (iHi - iLo + 1);
    const auto z = [&](int i) { return (i - iLo + 1) * w + fromAng - 1; };
    const Complex* psi = wavefunction(run, 1);
    double num = 0;
    double den = 0;
    if (psi != nullptr) {
        // Only the sum is clipped to the grid; z still counts from the unclipped iLo, so clipping
        // does not shift positions.
        const int lo = std::max(iLo, 1);
        const int hi = std::min(iHi, run.gridPoints);
        for (int i = lo; i <= hi; ++i) {
            const double p = totalDensity(psi, i);
            num += z(i) * p;
            den += p;
        }
    }
    // Without any charge in the range, or without a wavefunction, the middle of the range is
    // returned instead of 0 / 0.
    if (!(den > 0)) {
        return (z(iLo) + z(iHi)) / 2;
    }
    return num / den;
}
