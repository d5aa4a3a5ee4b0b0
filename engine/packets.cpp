/*
 * Computes the normalised starting amplitudes of one or two electrons and stores them in the run
 * state. BuildPackets works in two phases: the plan functions check the input and sum the
 * unnormalised norm into a local packet, and only when every plan has succeeded do the write
 * functions fill psi1 and psi2. Both phases take their values from the same amplitude or value
 * method, so the norm matches what is written. The grid and the boundary mass must be set
 * beforehand.
 */
#include "engine/packets.h"

#include <cmath>
#include <string>

#include "engine/grid.h"
#include "model/number_text.h"
#include "model/units.h"

namespace {

using Complex = std::complex<double>;

// Trunc(x) as a long long when it is finite and |trunc(x)| ≤ limit.
bool truncBounded(double x, double limit, long long& out) {
    if (!std::isfinite(x)) {
        return false;
    }
    const double t = std::trunc(x);
    // The bound is tested while the value is still a double, because converting one beyond the
    // range of long long is undefined behaviour. On failure out keeps its old value.
    if (!(std::fabs(t) <= limit)) {
        return false;
    }
    out = static_cast<long long>(t);
    return true;
}

// --- Travelling packet (electron 1, Project.e1Kind 0).

struct TravellingPacket {
    double k = 0;   // wavenumber, 1/m
    double z0 = 0;  // centre, m
    double s0 = 0;  // width, m
    bool left = false;
    double dz = 0;
    int n = 0;
    double norm = 0;  // S

    // Channel 0 of point i (travelling packet).
    Complex amplitude(int i) const {
        const double z = i * dz;
        // With 4 s0² in the divisor, it is the squared amplitude that has standard deviation s0:
        // one width from the centre g is e^(−1/4), about 0.78, and the density e^(−1/2), about
        // 0.61.
        const double g = std::exp(-((z - z0) * (z - z0)) / (4 * s0 * s0));
        const double re = g * std::cos(k * z);
        // Flipping the sign of the imaginary part gives e^(−ikz), a left-moving wave. The density
        // is unchanged, so the norm does not depend on the direction.
        const double im = left ? -g * std::sin(k * z) : g * std::sin(k * z);
        return {re, im};
    }
};

// Fills t completely only on success; after a refusal its norm is still 0 and it must not be
// written.
EngineStatus planTravelling(const Project& p, const RunState& run, double energy,
                            TravellingPacket& t) {
    // The Gaussian divides by 4 s0²: a width whose square underflows is refused with the rest.
    if (!std::isfinite(p.e1Width) || !(p.e1Width > 0) || !(4 * p.e1Width * p.e1Width > 0)) {
        return EngineStatus::refused("The width of the travelling wavepacket must be positive (" +
                                     formatReal(p.e1Width * units::kMetresToAngstrom) + " Å).");
    }
    if (!std::isfinite(p.e1Center)) {
        return EngineStatus::refused("The centre of the travelling wavepacket is not a number.");
    }
    // An energy of exactly 0 is accepted and gives k = 0, a real Gaussian with no direction of
    // motion. A negative one would make the root below NaN.
    if (!std::isfinite(energy) || energy < 0) {
        return EngineStatus::refused(
            "The energy of the travelling wavepacket must not be negative (" +
            formatReal(energy * units::kJoulesToEv) + " eV).");
    }
    if (!std::isfinite(p.boundaryMass) || p.boundaryMass < 0) {
        return EngineStatus::refused(
            "The boundary mass is not usable; rebuild the potential first.");
    }
    // 1. k = π × sqrt(8 × mB × energy) / h.
    t.k = constants::pi() * std::sqrt(8 * p.boundaryMass * energy) * constants::kInversePlanck;
    t.z0 = p.e1Center;
    t.s0 = p.e1Width;
    t.left = p.e1Dir == 1;
    t.dz = p.dz;
    t.n = run.gridPoints;
    // S over all 3N amplitudes in index order; channels 1 and 2 are 0 and add nothing.
    double s = 0;
    for (int i = 1; i <= t.n; ++i) {
        const Complex a = t.amplitude(i);
        s += a.real() * a.real() + a.imag() * a.imag();
    }
    // The sum vanishes only when the Gaussian underflows at every point, roughly 39 widths from
    // the nearest one. A packet partly off the grid passes, and its remaining part is scaled up to
    // norm 1. The negated test also catches a NaN sum, for example from a dz that is not a number.
    if (!(s > 0) || !std::isfinite(s)) {
        return EngineStatus::refused(
            "The travelling wavepacket lies outside the grid: its norm is 0 (centre " +
            formatReal(p.e1Center * units::kMetresToAngstrom) + " Å, width " +
            formatReal(p.e1Width * units::kMetresToAngstrom) + " Å).");
    }
    t.norm = s;
    return EngineStatus::success();
}

// Sets all three channels of every point, so nothing from an earlier packet survives in a reused
// array. Point 2, for example, fills entries 4, 5 and 6.
void writeTravelling(const TravellingPacket& t, Complex* psi) {
    const double r = std::sqrt(t.norm);
    for (int i = 1; i <= t.n; ++i) {
        const Complex a = t.amplitude(i);
        const int k = 3 * (i - 1) + 1;
        psi[k] = {a.real() / r, a.imag() / r};
        psi[k + 1] = {0.0, 0.0};  // channels 1 and 2: 0, and 0 / sqrt(S) = 0
        psi[k + 2] = {0.0, 0.0};
    }
}

// --- Localized packet.

struct LocalizedPacket {
    LocalizedPlacement place;
    double dz = 0;
    int n = 0;
    double norm = 0;

    // Channel 0 of point i1 + j: real and imaginary part both sin(j dz π / L).
    double value(int j) const {
        // The length is a whole number of grid steps, not z2 − z1, so that the sine has its zeros
        // on the first and last points. With 4 intervals the values are 0, 0.71, 1, 0.71 and 0.
        const double L = place.intervals * dz;
        return std::sin(j * dz * constants::pi() / L);
    }
};

EngineStatus planLocalized(double z1, double z2, double dz, int n, int electron,
                           LocalizedPacket& l) {
    l.place = PlaceLocalizedPacket(z1, z2, dz, n, electron);
    if (!l.place.status) {
        return l.place.status;
    }
    l.dz = dz;
    l.n = n;
    double s = 0;
    for (int j = 0; j <= l.place.intervals; ++j) {
        const double v = l.value(j);
        // Added twice because the real and imaginary parts are equal. For 4 intervals the squares
        // sum to 2 and s becomes 4, so each part of the peak amplitude is written as 1/2.
        s += v * v + v * v;
    }
    if (!(s > 0) || !std::isfinite(s)) {
        return EngineStatus::refused("The localized wavepacket of electron " + formatInt(electron) +
                                     " has a norm of 0.");
    }
    l.norm = s;
    return EngineStatus::success();
}

void writeLocalized(const LocalizedPacket& l, Complex* psi) {
    // 3. Every amplitude 0 (and 0 stays 0 under the normalisation).
    for (int k = 1; k <= 3 * l.n; ++k) {
        psi[k] = {0.0, 0.0};
    }
    const double r = std::sqrt(l.norm);
    for (int j = 0; j <= l.place.intervals; ++j) {
        const double v = l.value(j);
        // firstPoint is 1-based and j starts at 0: a packet starting at point 5 has its first
        // amplitude in entry 13.
        const int k = 3 * (l.place.firstPoint + j - 1) + 1;
        psi[k] = {v / r, v / r};
    }
}

void ensureSize(std::vector<Complex>& psi, int n) {
    const auto size = static_cast<std::size_t>(3) * static_cast<std::size_t>(n) + 1;
    if (psi.size() != size) {
        // The swap frees the old storage before the new block is allocated, so the two never exist
        // together. An array of the right size keeps its old contents, which the write functions
        // must replace.
        std::vector<Complex>().swap(psi);
        psi.assign(size, Complex{});
    }
}

}  // namespace

// Reads amplitudes already stored, so psi needs count + 1 entries; a count of 0 gives 0. The
// planners sum for themselves because they run before anything is written.
double SquaredNorm(const std::complex<double>* psi, std::size_t count) {
    double s = 0;
    for (std::size_t k = 1; k <= count; ++k) {
        s += psi[k].real() * psi[k].real() + psi[k].imag() * psi[k].imag();
    }
    return s;
}

// Works in thirds of a grid step. For z1 = 10 Å, z2 = 20 Å and dz = 2 Å, k1 = 15 and k2 = 30 give
// i1 = 5 and M = 5, points 5 to 10. Moving z1 to 11 Å gives k1 = 16, i1 = 6 and M = 4: the left
// end moves up to the next point.
LocalizedPlacement PlaceLocalizedPacket(double z1, double z2, double dz, int gridPoints,
                                        int electron) {
    LocalizedPlacement out;
    const std::string who = "The localized wavepacket of electron " + formatInt(electron);
    const auto ang = [](double z) { return formatReal(z * units::kMetresToAngstrom); };
    // 1. k1 = trunc(3 × z1 / dz), k2 = trunc(3 × z2 / dz). Far outside the grid either end is
    // refused before the integer arithmetic could overflow.
    const double limit = 3.0 * static_cast<double>(kMaxGridPoints);
    long long k1 = 0;
    long long k2 = 0;
    if (!std::isfinite(z1) || !std::isfinite(z2) || !std::isfinite(dz) || !(dz > 0)) {
        out.status = EngineStatus::refused(who +
                                           " needs end points and a spatial resolution "
                                           "that are finite numbers.");
        return out;
    }
    if (!truncBounded(3 * z1 / dz, limit, k1) || !truncBounded(3 * z2 / dz, limit, k2)) {
        out.status = EngineStatus::refused(who + " has an end point outside the grid (z1 " +
                                           ang(z1) + " Å, z2 " + ang(z2) + " Å).");
        return out;
    }
    // 2. i1 = (k1 + 2) div 3; M = (k2 − k1) div 3.
    const long long i1 = (k1 + 2) / 3;
    const long long m = (k2 - k1) / 3;
    // Ends less than a full step apart give M = 0 by integer division, and ends in reverse order
    // give 0 or a negative M.
    if (m <= 0) {
        out.status = EngineStatus::refused(
            who + " needs its right end z2 at least one grid step beyond its left end z1 (z1 " +
            ang(z1) + " Å, z2 " + ang(z2) + " Å).");
        return out;
    }
    // Points start at 1, which lies at dz, so a left end of exactly 0 gives i1 = 0 and is refused.
    // Passing this test also guarantees that both values fit an int.
    if (i1 < 1 || i1 + m > gridPoints) {
        out.status = EngineStatus::refused(who + " does not lie inside the grid of 0 to " +
                                           formatReal(gridPoints * dz * units::kMetresToAngstrom) +
                                           " Å (z1 " + ang(z1) + " Å, z2 " + ang(z2) + " Å).");
        return out;
    }
    out.firstPoint = static_cast<int>(i1);
    out.intervals = static_cast<int>(m);
    return out;
}

EngineStatus BuildPackets(const Project& project, RunState& run, double energy) {
    const int n = run.gridPoints;
    if (n < 1) {
        return EngineStatus::refused("There is no grid; build the grid before the wavepackets.");
    }
    const bool twoElectrons = project.problem == ElectronProblem::twoElectron;

    // Plan both packets first, so that a refusal leaves the run state untouched.
    TravellingPacket travelling;
    LocalizedPacket localized1;
    LocalizedPacket localized2;
    const bool e1Travelling = project.e1Kind != 1;
    // For a localized packet the two position fields change meaning: e1Width is the left end z1
    // and e1Center the right end z2. Any kind other than 1 is planned as travelling.
    if (e1Travelling) {
        if (EngineStatus s = planTravelling(project, run, energy, travelling); !s) {
            return s;
        }
    } else if (EngineStatus s =
                   planLocalized(project.e1Width, project.e1Center, project.dz, n, 1, localized1);
               !s) {
        return s;
    }
    if (twoElectrons) {
        if (EngineStatus s =
                planLocalized(project.e2Width, project.e2Center, project.dz, n, 2, localized2);
            !s) {
            return s;
        }
    }

    // No refusal is returned from here on. Sizing must precede data(), since a reallocation would
    // leave an earlier pointer dangling.
    ensureSize(run.psi1, n);
    if (e1Travelling) {
        writeTravelling(travelling, run.psi1.data());
    } else {
        writeLocalized(localized1, run.psi1.data());
    }
    if (twoElectrons) {
        ensureSize(run.psi2, n);
        writeLocalized(localized2, run.psi2.data());
    }
    return EngineStatus::success();
}

EngineStatus BuildPackets(const Project& project, RunState& run) {
    return BuildPackets(project, run, run.energy);
}
