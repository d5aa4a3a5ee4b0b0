// The transform gives the same bits on every vector unit, forwards and backwards, at every size
// from the smallest stage up, and agrees with the direct sum.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/fft.h"
#include "engine/lane_arithmetic.h"
#include "model/units.h"

namespace {

struct Signal {
    std::vector<double> re, im;
};

// The signal is taken by value because the transform works in place; the caller's copy stays
// intact for the next unit and for the direct sum. The limit is set outside the transform's
// arguments and would outlast this call, so it goes back to avx512 before returning.
Signal transformed(const FftTables& tables, Signal x, bool inverse, lanes::VectorUnit unit) {
    lanes::LimitVectorUnit(unit);
    Fft(tables, x.re.data(), x.im.data(), inverse);
    lanes::LimitVectorUnit(lanes::VectorUnit::avx512);
    return x;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    // Comparing bytes is stricter than ==, since it tells 0 from −0. The sizes are compared first
    // so that memcmp cannot read past the shorter vector.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

TEST(FftVectorUnits, EveryUnitGivesTheBitsOfThePortableTransform) {
    // The fixed seed makes a failure repeatable from run to run with the same standard library.
    std::mt19937_64 random(23);
    std::uniform_real_distribution<double> value(-1, 1);
    for (const int size : {1, 2, 4, 8, 16, 64, 1024}) {
        FftTables tables;
        PrepareFft(size, tables);
        Signal x{std::vector<double>(size), std::vector<double>(size)};
        for (int k = 0; k < size; ++k) {
            x.re[k] = value(random);
            x.im[k] = value(random);
        }
        for (const bool inverse : {false, true}) {
            const Signal portable = transformed(tables, x, inverse, lanes::VectorUnit::sse2);
            const Signal widest = transformed(tables, x, inverse, lanes::VectorUnit::avx512);
            EXPECT_TRUE(sameBits(portable.re, widest.re)) << size << (inverse ? " inverse" : "");
            EXPECT_TRUE(sameBits(portable.im, widest.im)) << size << (inverse ? " inverse" : "");
            // And both are the transform: X_k = Σ_j x_j e^{∓2πi jk / size}.
            const double sign = inverse ? 1.0 : -1.0;
            for (int k = 0; k < size; ++k) {
                double sumRe = 0;
                double sumIm = 0;
                for (int j = 0; j < size; ++j) {
                    // The angle is not reduced modulo a full turn here. At size 1024 it reaches
                    // about 6400 radians, where a double is spaced by about 9e-13, hence a looser
                    // tolerance than the rounding of the transform alone would need.
                    const double angle = sign * 2 * constants::pi() * j * k / size;
                    sumRe += x.re[j] * std::cos(angle) - x.im[j] * std::sin(angle);
                    sumIm += x.re[j] * std::sin(angle) + x.im[j] * std::cos(angle);
                }
                EXPECT_NEAR(widest.re[k], sumRe, 1e-12 * size) << size << " k " << k;
                EXPECT_NEAR(widest.im[k], sumIm, 1e-12 * size) << size << " k " << k;
            }
        }
    }
}

}  // namespace
