// The Fermi level of a doped lead against the limits of the Fermi–Dirac integral.

#include "engine/fermi_level.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/units.h"

namespace {

constexpr double kMe = constants::kElectronMass;

double thermal(double temperature) {
    // The constant holds 2k, so half of it times T is kT, about 0.0259 eV at 300 K.
    return 0.5 * constants::kTwoBoltzmann * temperature;
}

TEST(FermiLevel, NonDegenerateLimitIsTheBoltzmannLevel) {
    struct Case {
        double perCm3, mass, temperature;
    };
    // Each density is a tiny fraction of the band density: 1e14 against about 4.4e17 per cm³ in
    // the first case. The first correction to the logarithm, n / bandDensity / √8, is then near
    // 8e-5 kT, well inside the tolerance of 1e-3 kT.
    for (const Case c : {Case{1e14, 0.067, 300}, Case{1e12, 0.067, 77}, Case{1e15, 0.5, 300}}) {
        const double n = c.perCm3 * 1e6;
        const double m = c.mass * kMe;
        const double kT = thermal(c.temperature);
        const double hbar = constants::kHbar;
        const double a = m * kT / (2 * constants::pi() * hbar * hbar);
        // This is 2 a^(3/2), the factor 2 counting both spins.
        const double bandDensity = 2 * a * std::sqrt(a);
        const double boltzmann = kT * std::log(n / bandDensity);
        EXPECT_NEAR(FermiLevelOfDensity(n, m, c.temperature), boltzmann, 1e-3 * kT) << c.perCm3;
    }
}

TEST(FermiLevel, DegenerateLimitIsTheFilledSphere) {
    struct Case {
        double perCm3, mass, temperature;
    };
    for (const Case c : {Case{1e19, 0.067, 4}, Case{1e20, 0.067, 10}, Case{3e18, 0.092, 1}}) {
        const double n = c.perCm3 * 1e6;
        const double m = c.mass * kMe;
        const double hbar = constants::kHbar;
        const double k = std::cbrt(3 * constants::pi() * constants::pi() * n);
        const double filled = hbar * hbar * k * k / (2 * m);
        // Sommerfeld: EF = E0 (1 − π²/12 (kT/E0)²); the correction stays below the tolerance.
        ASSERT_LT(thermal(c.temperature) / filled, 1e-2);
        EXPECT_NEAR(FermiLevelOfDensity(n, m, c.temperature), filled, 1e-4 * filled) << c.perCm3;
        // At 0 K the filled sphere is exact, with no thermal correction to allow for, so only
        // rounding is tolerated.
        EXPECT_NEAR(FermiLevelOfDensity(n, m, 0), filled, 1e-12 * filled);
    }
}

TEST(FermiLevel, DensityOfTheLevelIsTheDopingBetweenTheLimits) {
    // At 300 K this mass has a band density near 4.4e17 per cm³, so the list runs from 0.02 to 11
    // times it, where neither limit formula holds. The level is checked by turning it back into a
    // density.
    for (const double perCm3 : {1e16, 4e17, 1e18, 5e18}) {
        const double n = perCm3 * 1e6;
        const double m = 0.067 * kMe;
        const double level = FermiLevelOfDensity(n, m, 300);
        EXPECT_NEAR(ElectronDensity(level, m, 300), n, 1e-10 * n) << perCm3;
    }
    // F(0) = 0.765147... (the integral at the band edge); F tends to exp(η) far below it.
    EXPECT_NEAR(FermiDiracHalf(0), 0.7651470246, 1e-9);
    // The next term of the series lowers the ratio by exp(−20) / √8, about 7e-10, which the
    // tolerance covers.
    EXPECT_NEAR(FermiDiracHalf(-20) / std::exp(-20.0), 1, 1e-8);
}

}  // namespace
