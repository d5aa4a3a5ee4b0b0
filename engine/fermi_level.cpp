#include "engine/fermi_level.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/units.h"

namespace {

// Eight-point Gauss–Legendre nodes and weights on [−1, 1] (the positive half).
constexpr std::array<double, 4> kNodes = {0.1834346424956498, 0.5255324099163290,
                                          0.7966664774136267, 0.9602898564975363};
constexpr std::array<double, 4> kWeights = {0.3626837833783620, 0.3137066458778873,
                                            0.2223810344533745, 0.1012285362903763};
// Panels of each piece, and how far in units of kB T the occupation is followed from the edge.
constexpr int kPanels = 64;
constexpr double kTail = 60;

double occupation(double x, double eta) {
    const double a = x - eta;
    return a > 0 ? std::exp(-a) / (1 + std::exp(-a)) : 1 / (1 + std::exp(a));
}

// ∫_a^b √x g(x) dx with x = t², where g is the occupation less the filled part (`filled` 1
// below the edge, 0 above): smooth on each piece that does not cross the edge.
double piece(double a, double b, double eta, double filled) {
    const double ta = std::sqrt(a);
    const double tb = std::sqrt(b);
    const double h = (tb - ta) / kPanels;
    double sum = 0;
    for (int k = 0; k < kPanels; ++k) {
        const double mid = ta + (k + 0.5) * h;
        for (std::size_t q = 0; q < kNodes.size(); ++q) {
            for (const double sign : {-1.0, 1.0}) {
                const double t = mid + sign * 0.5 * h * kNodes[q];
                const double x = t * t;
                sum += kWeights[q] * 2 * x * (occupation(x, eta) - filled);
            }
        }
    }
    return 0.5 * h * sum;
}

double thermalEnergy(double temperature) {
    return 0.5 * constants::kTwoBoltzmann * temperature;
}

// The effective density of states of the band, m⁻³: 2 (m kB T / (2π ħ²))^{3/2}.
double bandDensity(double mass, double temperature) {
    const double hbar = constants::kHbar;
    const double a = mass * thermalEnergy(temperature) / (2 * constants::pi() * hbar * hbar);
    return 2 * a * std::sqrt(a);
}

}  // namespace

double FermiDiracHalf(double eta) {
    // The filled part below the edge in closed form, the rest near the edge and in the tail.
    const double filledTo = std::max(eta, 0.0);
    const double low = std::max(0.0, eta - kTail);
    const double high = filledTo + kTail;
    double sum = (2.0 / 3.0) * filledTo * std::sqrt(filledTo);
    if (eta > 0) {
        sum += piece(low, eta, eta, 1) + piece(eta, high, eta, 0);
    } else {
        sum += piece(low, high, eta, 0);
    }
    return 2 / std::sqrt(constants::pi()) * sum;
}

double ElectronDensity(double fermi, double mass, double temperature) {
    if (!(temperature > 0)) {
        if (!(fermi > 0)) {
            return 0;
        }
        const double hbar = constants::kHbar;
        const double k = std::sqrt(2 * mass * fermi) / hbar;
        return k * k * k / (3 * constants::pi() * constants::pi());
    }
    return bandDensity(mass, temperature) * FermiDiracHalf(fermi / thermalEnergy(temperature));
}

double FermiLevelOfDensity(double density, double mass, double temperature) {
    const double hbar = constants::kHbar;
    if (!(temperature > 0)) {
        const double k = std::cbrt(3 * constants::pi() * constants::pi() * density);
        return hbar * hbar * k * k / (2 * mass);
    }
    const double kT = thermalEnergy(temperature);
    const double ratio = density / bandDensity(mass, temperature);
    // A start from the limit that applies, then a bracket of η widened until it holds the root.
    double guess = ratio < 1 ? std::log(ratio)
                             : std::pow(0.75 * std::sqrt(constants::pi()) * ratio, 2.0 / 3.0);
    double lo = guess - 4;
    double hi = guess + 4;
    while (FermiDiracHalf(lo) > ratio) {
        lo -= 2 * (hi - lo);
    }
    while (FermiDiracHalf(hi) < ratio) {
        hi += 2 * (hi - lo);
    }
    for (int k = 0; k < 200 && hi - lo > 1e-14 * std::max(1.0, std::fabs(hi)); ++k) {
        const double mid = 0.5 * (lo + hi);
        (FermiDiracHalf(mid) < ratio ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi) * kT;
}
