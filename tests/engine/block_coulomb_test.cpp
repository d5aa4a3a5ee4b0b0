// The block Coulomb sums, direct and by FFT, against the plain double loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/block_coulomb.h"

namespace {

// Σ_{v≠u} q[v] / |u − v| written out with divisions.
std::vector<double> plainSums(const std::vector<double>& q, int nb) {
    std::vector<double> s(nb + 1, 0.0);
    for (int u = 1; u <= nb; ++u) {
        for (int v = 1; v <= nb; ++v) {
            if (v != u) {
                s[u] += q[v] / std::abs(u - v);
            }
        }
    }
    return s;
}

enum class Charges { uneven, packet, leftEnd };

// Positive charges (C): pseudo-random over every block, a Gaussian packet over a few dozen
// blocks with tails down to 1e-30 of its peak, or all of it in the first block (the far
// blocks then see the largest range of magnitudes).
std::vector<double> charges(Charges kind, int nb) {
    std::vector<double> q(nb + 1, 0.0);
    std::uint64_t state = 12345;
    for (int u = 1; u <= nb; ++u) {
        switch (kind) {
            case Charges::uneven:
                state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                q[u] = 1.6e-19 * (0.05 + static_cast<double>(state >> 11) * 0x1p-53);
                break;
            case Charges::packet: {
                const double x = (u - 0.3 * nb) / 20.0;
                q[u] = 1.6e-19 * std::exp(-std::min(x * x, 69.0));
                break;
            }
            case Charges::leftEnd:
                q[u] = u == 1 ? 1.6e-19 : 0.0;
                break;
        }
    }
    return q;
}

struct Case {
    int blocks;
    Charges kind;
    friend void PrintTo(const Case& c, std::ostream* out) {
        const char* const names[] = {"uneven", "packet", "leftEnd"};
        *out << c.blocks << " blocks, " << names[static_cast<int>(c.kind)] << " charges";
    }
};

class BlockCoulomb : public ::testing::TestWithParam<Case> {};

TEST_P(BlockCoulomb, DirectAndFftAgreeWithThePlainLoop) {
    const Case c = GetParam();
    const std::vector<double> q = charges(c.kind, c.blocks);
    const std::vector<double> expected = plainSums(q, c.blocks);
    BlockCoulombWork work;
    PrepareBlockCoulomb(c.blocks, work);
    std::vector<double> direct(c.blocks + 1, -1.0);
    BlockCoulombSumsDirect(work, q.data(), direct.data());
    std::vector<double> chosen(c.blocks + 1, -1.0);
    BlockCoulombSums(work, q.data(), chosen.data());
    // Relative 1e-12 wherever the sum is not 0; where it is (all the charge in block u), the
    // rounding of the total charge.
    double total = 0;
    for (double charge : q) {
        total += charge;
    }
    for (int u = 1; u <= c.blocks; ++u) {
        const double tolerance = expected[u] != 0 ? 1e-12 * expected[u] : 1e-15 * total;
        EXPECT_NEAR(direct[u], expected[u], tolerance) << c.blocks << " blocks, block " << u;
        EXPECT_NEAR(chosen[u], expected[u], tolerance) << c.blocks << " blocks, block " << u;
    }
    if (c.blocks >= kCoulombFftBlocks) {
        std::vector<double> fft(c.blocks + 1, -1.0);
        BlockCoulombSumsFft(work, q.data(), fft.data());
        EXPECT_EQ(fft, chosen) << "many blocks go through the FFT";
    } else {
        EXPECT_EQ(direct, chosen) << "few blocks are summed directly";
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothSidesOfTheThreshold, BlockCoulomb,
    ::testing::Values(
        Case{1, Charges::uneven}, Case{2, Charges::uneven}, Case{7, Charges::leftEnd},
        Case{kCoulombFftBlocks - 1, Charges::uneven}, Case{kCoulombFftBlocks, Charges::uneven},
        Case{kCoulombFftBlocks + 1, Charges::packet}, Case{kCoulombFftBlocks + 1, Charges::leftEnd},
        Case{111, Charges::leftEnd}, Case{112, Charges::uneven}, Case{513, Charges::leftEnd},
        Case{513, Charges::packet}, Case{4080, Charges::uneven}, Case{4096, Charges::leftEnd},
        Case{514, Charges::uneven}, Case{514, Charges::packet}, Case{514, Charges::leftEnd},
        Case{2055, Charges::packet}, Case{8220, Charges::uneven}, Case{8220, Charges::leftEnd}));

}  // namespace
