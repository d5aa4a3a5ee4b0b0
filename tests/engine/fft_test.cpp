// The radix-2 transform against the plain discrete Fourier sum, both directions, for sizes from
// 1 up (the smallest sizes take their own first stages).

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/fft.h"
#include "model/units.h"

namespace {

class FftSize : public ::testing::TestWithParam<int> {};

TEST_P(FftSize, AgreesWithThePlainSum) {
    const int n = GetParam();
    FftTables tables;
    // The tables belong to one size and must be prepared before the transform; one set serves both
    // directions.
    PrepareFft(n, tables);
    std::vector<std::complex<double>> x(n);
    for (int j = 0; j < n; ++j) {
        x[j] = {std::sin(1.3 * j + 0.2), std::cos(0.7 * j * j + 1.0)};
    }
    for (const bool inverse : {false, true}) {
        // The transform overwrites its arrays, so each direction starts from a fresh copy of x.
        std::vector<double> re(n);
        std::vector<double> im(n);
        for (int j = 0; j < n; ++j) {
            re[j] = x[j].real();
            im[j] = x[j].imag();
        }
        Fft(tables, re.data(), im.data(), inverse);
        // Only the sign of the exponent differs between directions. Neither result is divided by
        // n, so forward then inverse would give n times the input.
        const double sign = inverse ? 1.0 : -1.0;
        for (int k = 0; k < n; ++k) {
            std::complex<long double> sum = 0;
            for (int j = 0; j < n; ++j) {
                // Reducing j k modulo n keeps the angle below one turn, so it loses no digits at
                // large products: for n = 512, 511 × 511 leaves 1.
                const long double angle = sign * 2 * static_cast<long double>(constants::pi()) *
                                          ((static_cast<long>(j) * k) % n) / n;
                sum += std::complex<long double>(x[j].real(), x[j].imag()) *
                       std::complex<long double>(std::cos(angle), std::sin(angle));
            }
            EXPECT_NEAR(re[k], static_cast<double>(sum.real()), 1e-14 * n) << n << " " << k;
            EXPECT_NEAR(im[k], static_cast<double>(sum.imag()), 1e-14 * n) << n << " " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FftSize, ::testing::Values(1, 2, 4, 8, 16, 64, 512));

}  // namespace
