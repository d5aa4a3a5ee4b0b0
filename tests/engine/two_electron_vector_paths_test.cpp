// The two-electron preparation in vector registers gives the bits of its plain form on every
// vector unit: the FFT against the textbook in-place radix-2 transform (bit reversal, then one
// stage after another), the block Coulomb sums by FFT against the same sums taken pass by pass
// (pack, transform, real spectrum, kernel, back, inverse, near and far distances), and the lead
// factors of each unit against those of the portable path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/block_coulomb.h"
#include "engine/crank_nicolson.h"
#include "engine/fft.h"
#include "engine/hand_grid.h"
#include "engine/lane_arithmetic.h"
#include "engine/run_state.h"
#include "model/units.h"

namespace {

using lanes::VectorUnit;

// The tests take one result as the reference, repeat the calculation with the engine limited to
// each unit of kUnits in turn, and compare bit for bit, so a difference in the last rounded digit
// already fails. For the FFT and the block Coulomb sums the reference is scalar code in this file,
// plainFft and plainFftSums, which reads the same prepared tables as the engine; what is compared
// is the arithmetic and its order. For the lead factors the reference is the engine's own sse2
// run. The unit limit is shared state that outlasts a loop, so it is set before every engine call
// that is compared.
const VectorUnit kUnits[] = {VectorUnit::sse2, VectorUnit::avx2, VectorUnit::avx512};

class VectorPaths : public ::testing::Test {
  protected:
    // Runs after a failed test too, so the last limit a loop set does not carry over into the next
    // test.
    void TearDown() override { lanes::LimitVectorUnit(VectorUnit::avx512); }
};

// Comparing bytes tells 0.0 from -0.0, which == would not. The sizes are compared first, so memcmp
// never reads past the shorter vector.
template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// The in-place radix-2 transform written plainly: swaps into bit-reversed order, the length-2
// butterflies, then each stage with its twiddles w = (cos, ∓sin) of the tables.
void plainFft(const FftTables& t, double* re, double* im, bool inverse) {
    const int n = t.size;
    for (int k = 0; k < n; ++k) {
        const int r = t.reversal[k];
        // Each pair is swapped once, from its lower index: with n = 8, k = 1 swaps with 4, and k =
        // 4 finds r = 1 and leaves it. Without the test the second visit would undo the swap.
        if (r > k) {
            std::swap(re[k], re[r]);
            std::swap(im[k], im[r]);
        }
    }
    // Only the sign of the sine separates the two directions; neither divides by n.
    const double sign = inverse ? 1.0 : -1.0;
    // The twiddle of this stage is 1, so it needs no multiplication. For n = 1 the loop does not
    // run and the value stays as it is.
    for (int start = 0; start + 1 < n; start += 2) {
        const double bRe = re[start + 1];
        const double bIm = im[start + 1];
        re[start + 1] = re[start] - bRe;
        im[start + 1] = im[start] - bIm;
        re[start] += bRe;
        im[start] += bIm;
    }
    for (int half = 2; half < n; half *= 2) {
        for (int start = 0; start < n; start += 2 * half) {
            for (int j = 0; j < half; ++j) {
                // The twiddles of a stage lie at half to 2 * half - 1, so the stages share one
                // table without overlap: half = 2 reads entries 2 and 3, half = 4 reads 4 to 7.
                const double wRe = t.cosine[half + j];
                const double wIm = sign * t.sine[half + j];
                const int a = start + j;
                const int b = a + half;
                // Both products are formed before re[b] and im[b] are overwritten. Regrouping
                // these terms would change the rounding, and with it the bits the engine is held
                // to.
                const double tRe = wRe * re[b] - wIm * im[b];
                const double tIm = wRe * im[b] + wIm * re[b];
                re[b] = re[a] - tRe;
                im[b] = im[a] - tIm;
                re[a] += tRe;
                im[a] += tIm;
            }
        }
    }
}

// Repeatable numbers from a linear congruential generator modulo 2^64: the same seed gives the
// same vector. The top 53 bits become a fraction in [0, 1), so the values lie from -scale/2 up to
// scale/2.
std::vector<double> uneven(int count, std::uint64_t seed, double scale) {
    std::vector<double> v(count);
    for (double& x : v) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        x = scale * (static_cast<double>(seed >> 11) * 0x1p-53 - 0.5);
    }
    return v;
}

TEST_F(VectorPaths, FftGivesTheBitsOfThePlainTransform) {
    // The smallest sizes, 1, 2 and 4, hold fewer values than one avx512 register of eight doubles.
    for (int n = 1; n <= 16384; n *= 2) {
        FftTables tables;
        PrepareFft(n, tables);
        const std::vector<double> re = uneven(n, 7 + n, 1.0);
        const std::vector<double> im = uneven(n, 11 + n, 1e-3);
        for (const bool inverse : {false, true}) {
            std::vector<double> wantRe = re;
            std::vector<double> wantIm = im;
            plainFft(tables, wantRe.data(), wantIm.data(), inverse);
            for (const VectorUnit unit : kUnits) {
                lanes::LimitVectorUnit(unit);
                std::vector<double> gotRe = re;
                std::vector<double> gotIm = im;
                Fft(tables, gotRe.data(), gotIm.data(), inverse);
                EXPECT_TRUE(sameBits(gotRe, wantRe) && sameBits(gotIm, wantIm))
                    << "size " << n << " inverse " << inverse << " unit " << static_cast<int>(unit);
                // The same input handed over in bit-reversed order.
                std::vector<double> reversedRe(n);
                std::vector<double> reversedIm(n);
                for (int j = 0; j < n; ++j) {
                    // Reversal is its own inverse, so this puts each value where the swaps of
                    // plainFft would: with n = 8, the value at 1 goes to 4. The result must
                    // therefore equal that of the unswapped input.
                    reversedRe[tables.reversal[j]] = re[j];
                    reversedIm[tables.reversal[j]] = im[j];
                }
                FftOfReversed(tables, reversedRe.data(), reversedIm.data(), inverse);
                EXPECT_TRUE(sameBits(reversedRe, wantRe) && sameBits(reversedIm, wantIm))
                    << "reversed input, size " << n << " inverse " << inverse << " unit "
                    << static_cast<int>(unit);
            }
        }
    }
}

// The FFT route of the block Coulomb sums pass by pass, with the tables PrepareBlockCoulomb made.
std::vector<double> plainFftSums(const BlockCoulombWork& work, const std::vector<double>& q) {
    // Blocks count from 1 and q[0] is not read. The charges are packed in pairs as real and
    // imaginary parts, so h complex points carry 2h real ones, zeros after the last block: with 65
    // blocks, j = 32 takes q[65] and a zero.
    const int nb = work.blocks;
    const int h = work.fft.size;
    std::vector<double> re(h);
    std::vector<double> im(h);
    for (int j = 0; j < h; ++j) {
        re[j] = 2 * j + 1 <= nb ? q[2 * j + 1] : 0.0;
        im[j] = 2 * j + 2 <= nb ? q[2 * j + 2] : 0.0;
    }
    plainFft(work.fft, re.data(), im.data(), false);
    const std::vector<double>& c = work.halfCos;
    const std::vector<double>& s = work.halfSin;
    std::vector<double> yRe(h + 1);
    std::vector<double> yIm(h + 1);
    for (int k = 0; k <= h; ++k) {
        // The transform repeats after h points, so k = h reads point 0, and the partner of k = 0
        // is 0 too, not h, which would lie past the end.
        const int a = k == h ? 0 : k;
        const int b = k == 0 ? 0 : h - k;
        // Splits the packed spectrum into that of the real parts (e) and that of the imaginary
        // parts (o), then joins them as e + (c - i s) o, the spectrum of the 2h real values.
        const double eRe = 0.5 * (re[a] + re[b]);
        const double eIm = 0.5 * (im[a] - im[b]);
        const double oRe = 0.5 * (im[a] + im[b]);
        const double oIm = -0.5 * (re[a] - re[b]);
        yRe[k] = eRe + c[k] * oRe + s[k] * oIm;
        yIm[k] = eIm + c[k] * oIm - s[k] * oRe;
    }
    for (int k = 0; k <= h; ++k) {
        yRe[k] *= work.kernel[k];
        yIm[k] *= work.kernel[k];
    }
    // Undoes the split: half the sum gives e, half the difference turned by (c + i s) gives o, and
    // e + i o is packed again for the inverse. Here k = 0 pairs with h, which exists because yRe
    // and yIm have h + 1 entries.
    for (int k = 0; k < h; ++k) {
        const int b = h - k;
        const double eRe = 0.5 * (yRe[k] + yRe[b]);
        const double eIm = 0.5 * (yIm[k] - yIm[b]);
        const double dRe = 0.5 * (yRe[k] - yRe[b]);
        const double dIm = 0.5 * (yIm[k] + yIm[b]);
        const double oRe = dRe * c[k] - dIm * s[k];
        const double oIm = dRe * s[k] + dIm * c[k];
        re[k] = eRe - oIm;
        im[k] = eIm + oRe;
    }
    plainFft(work.fft, re.data(), im.data(), true);
    std::vector<double> sums(nb + 1, 0.0);
    for (int u = 1; u <= nb; ++u) {
        // Unpacks in the order of packing: block 1 from re[0], block 2 from im[0], block 3 from
        // re[1].
        sums[u] = (u - 1) % 2 == 0 ? re[(u - 1) / 2] : im[(u - 1) / 2];
    }
    // Distance by distance: the block above, then the one below.
    auto addDistance = [&](int k) {
        for (int u = 1; u + k <= nb; ++u) {
            sums[u] += work.inverseDistance[k] * q[u + k];
        }
        for (int u = 1 + k; u <= nb; ++u) {
            sums[u] += work.inverseDistance[k] * q[u - k];
        }
    };
    for (int k = 1; k <= kCoulombNearBlocks && k < nb; ++k) {
        addDistance(k);
    }
    // Starting after the larger of the two limits keeps a distance already added by the near loop
    // from being added twice. The order of the additions matters as well, since each one rounds.
    for (int k = std::max(work.farBlocks, kCoulombNearBlocks) + 1; k < nb; ++k) {
        addDistance(k);
    }
    return sums;
}

TEST_F(VectorPaths, BlockCoulombSumsGiveTheBitsOfThePlainPasses) {
    // Odd counts such as 65 and 4097 leave the last pair half filled.
    for (const int nb : {64, 65, 100, 513, 1000, 2055, 4097, 8220}) {
        BlockCoulombWork work;
        PrepareBlockCoulomb(nb, work);
        // Charges over every block, a packet over a few dozen with tails down to 1e-30, and all
        // in the last block.
        std::vector<std::vector<double>> cases;
        std::vector<double> q = uneven(nb + 1, 3 + nb, 1.6e-19);
        for (double& x : q) {
            x = std::fabs(x) + 1e-21;
        }
        cases.push_back(q);
        for (int u = 1; u <= nb; ++u) {
            const double x = (u - 0.3 * nb) / 20.0;
            // The cap of 69 stops the tails at exp(-69), about 1e-30 of the peak. It takes hold
            // some 166 blocks from the centre, so it plays no part for 64 blocks.
            q[u] = 1.6e-19 * std::exp(-std::min(x * x, 69.0));
        }
        cases.push_back(q);
        std::fill(q.begin(), q.end(), 0.0);
        q[nb] = 1.6e-19;
        cases.push_back(q);
        for (std::size_t kind = 0; kind < cases.size(); ++kind) {
            const std::vector<double> want = plainFftSums(work, cases[kind]);
            for (const VectorUnit unit : kUnits) {
                lanes::LimitVectorUnit(unit);
                std::vector<double> got(nb + 1, 0.0);
                BlockCoulombSumsFft(work, cases[kind].data(), got.data());
                EXPECT_TRUE(sameBits(got, want))
                    << nb << " blocks, charges " << kind << ", unit " << static_cast<int>(unit);
            }
        }
    }
}

TEST_F(VectorPaths, LeadFactorsOfEveryUnitAreThoseOfThePortablePath) {
    // A left lead longer than the right and the other way round, under a potential that changes
    // from point to point as the two-electron step's does.
    const std::vector<std::vector<HandRegion>> grids = {
        {{9000, 0, 0.067, 0}, {9150, 0.3, 0.092, 0}, {9300, 0, 0.067, 0}, {12550, -0.05, 0.067, 0}},
        {{3000, 0, 0.067, 0}, {3150, 0.3, 0.092, 0}, {3300, 0, 0.067, 0}, {20550, 0, 0.067, 0}}};
    for (std::size_t g = 0; g < grids.size(); ++g) {
        Project project;
        project.dz = 1e-10;
        project.dt = 5e-15;
        RunState run;
        fillHandGrid(project, run, grids[g]);
        AllocateSolverStorage(run);
        SetUpCrankNicolson(project, run, run.potential);
        std::vector<double> rough = run.potential;
        for (int i = 1; i <= run.gridPoints; ++i) {
            // A ripple of at most 0.02 eV, in joules like the potential it is added to.
            rough[i] +=
                0.02 * constants::kElementaryCharge * std::sin(0.37 * i) * std::cos(1e-3 * i);
        }
        run.solver.deferLeadRhsFactor = true;
        lanes::LimitVectorUnit(VectorUnit::sse2);
        ComputeDiagonalAndFactors(run, rough);
        // A copy, because the next ComputeDiagonalAndFactors writes into run.solver again. The
        // loop also repeats sse2, which shows that a second call on the same storage gives the
        // same bits.
        const SolverStorage want = run.solver;
        for (const VectorUnit unit : kUnits) {
            lanes::LimitVectorUnit(unit);
            ComputeDiagonalAndFactors(run, rough);
            EXPECT_TRUE(sameBits(run.solver.inversePivot, want.inversePivot) &&
                        sameBits(run.solver.chainFactor, want.chainFactor) &&
                        sameBits(run.solver.backFactor, want.backFactor))
                << "grid " << g << ", unit " << static_cast<int>(unit);
        }
    }
}

}  // namespace
