#include "engine/block_coulomb.h"

#include <cmath>
#include <cstring>

#include "engine/double_vector.h"
#include "engine/lane_arithmetic.h"
#include "model/units.h"

// Vector types wider than the build's own are passed only between inlined functions of one target.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Spectrum X_k, k = 0..H, of the real sequence x of length 2H already packed as
// re[j] + i im[j] = x[2j] + i x[2j + 1]; re and im are overwritten.
void realSpectrum(BlockCoulombWork& work) {
    const int h = work.fft.size;
    double* re = work.re.data();
    double* im = work.im.data();
    Fft(work.fft, re, im, false);
    const double* c = work.halfCos.data();
    const double* s = work.halfSin.data();
    for (int k = 0; k <= h; ++k) {
        // E = (Z_k + conj Z_{H−k}) / 2, O = (Z_k − conj Z_{H−k}) / 2i, X = E + e^{−2πik/L} O.
        const int a = k == h ? 0 : k;
        const int b = k == 0 ? 0 : h - k;
        const double eRe = 0.5 * (re[a] + re[b]);
        const double eIm = 0.5 * (im[a] - im[b]);
        const double oRe = 0.5 * (im[a] + im[b]);
        const double oIm = -0.5 * (re[a] - re[b]);
        work.specRe[k] = eRe + c[k] * oRe + s[k] * oIm;
        work.specIm[k] = eIm + c[k] * oIm - s[k] * oRe;
    }
}

// sums[u] += Σ_{k = first..last} (charge[u − k] + charge[u + k]) / k over the blocks that exist;
// distance by distance, both inner loops run over contiguous blocks and vectorise.
void addDistances(const BlockCoulombWork& work, const double* charge, double* sums, int first,
                  int last) {
    const int nb = work.blocks;
    const double* w = work.inverseDistance.data();
    for (int k = first; k <= last; ++k) {
        const double wk = w[k];
        const int count = nb - k;
        const double* above = charge + 1 + k;
        const double* below = charge + 1;
        double* sumsLow = sums + 1;
        double* sumsHigh = sums + 1 + k;
        for (int j = 0; j < count; ++j) {
            sumsLow[j] += wk * above[j];
        }
        for (int j = 0; j < count; ++j) {
            sumsHigh[j] += wk * below[j];
        }
    }
}

// The three-bit reversal: rev3(i), i < 8.
constexpr int kReversed3[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// W entries of a plane from p on, and the W entries p[0], p[−1], .., p[−(W − 1)].
template <int W>
[[gnu::always_inline]] inline DoubleVector<W> loadAt(const double* p) {
    DoubleVector<W> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <int W>
[[gnu::always_inline]] inline DoubleVector<W> loadMirrored(const double* p) {
    const DoubleVector<W> v = loadAt<W>(p - (W - 1));
    if constexpr (W == 2) {
        return __builtin_shufflevector(v, v, 1, 0);
    } else if constexpr (W == 4) {
        return __builtin_shufflevector(v, v, 3, 2, 1, 0);
    } else {
        return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    }
}
template <int W>
[[gnu::always_inline]] inline void storeAt(double* p, DoubleVector<W> v) {
    std::memcpy(p, &v, sizeof v);
}

// From the transform Z of the packed charges in re, im: the real spectrum X_k, k = 0..H (as
// realSpectrum makes it), times the kernel gives Y_k in specRe, specIm; then back to
// Z_k = E_k + i O_k with E = (Y_k + conj Y_{H−k}) / 2, O = (Y_k − conj Y_{H−k}) / 2 × e^{2πik/L},
// k < H, written into re, im in the bit-reversed order the inverse transform takes. W values of k
// at a time, with their mirrors H − k read backwards. H ≥ 64.
template <int W>
[[gnu::always_inline]] inline void kernelProduct(BlockCoulombWork& work) {
    using V = DoubleVector<W>;
    const int h = work.fft.size;
    const int* reversal = work.fft.reversal.data();
    double* re = work.re.data();
    double* im = work.im.data();
    const double* kernel = work.kernel.data();
    const double* c = work.halfCos.data();
    const double* s = work.halfSin.data();
    double* yRe = work.specRe.data();
    double* yIm = work.specIm.data();
    auto productAt = [&](int k) {
        const int a = k == h ? 0 : k;
        const int b = k == 0 ? 0 : h - k;
        const double eRe = 0.5 * (re[a] + re[b]);
        const double eIm = 0.5 * (im[a] - im[b]);
        const double oRe = 0.5 * (im[a] + im[b]);
        const double oIm = -0.5 * (re[a] - re[b]);
        yRe[k] = (eRe + c[k] * oRe + s[k] * oIm) * kernel[k];
        yIm[k] = (eIm + c[k] * oIm - s[k] * oRe) * kernel[k];
    };
    productAt(0);
    int k = 1;
    for (; k + W <= h; k += W) {
        const V reA = loadAt<W>(re + k);
        const V imA = loadAt<W>(im + k);
        const V reB = loadMirrored<W>(re + h - k);
        const V imB = loadMirrored<W>(im + h - k);
        const V eRe = 0.5 * (reA + reB);
        const V eIm = 0.5 * (imA - imB);
        const V oRe = 0.5 * (imA + imB);
        const V oIm = -0.5 * (reA - reB);
        const V ck = loadAt<W>(c + k);
        const V sk = loadAt<W>(s + k);
        const V kernelK = loadAt<W>(kernel + k);
        storeAt<W>(yRe + k, (eRe + ck * oRe + sk * oIm) * kernelK);
        storeAt<W>(yIm + k, (eIm + ck * oIm - sk * oRe) * kernelK);
    }
    for (; k <= h; ++k) {
        productAt(k);
    }
    // Z_k for k = a H/8 + 8 m + b (a, b < 8) goes to entry rev(k) = rev3(b) H/8 + rev(m) 8 +
    // rev3(a): the 64 values of one m are made eight consecutive k at a time (one a), turned
    // round in a tile and written as eight runs of eight consecutive entries (one b), not as 64
    // entries a power of two apart (which would share a few sets of the first-level cache).
    const int eighth = h / 8;
    for (int m = 0; 8 * m < eighth; ++m) {
        double tileRe[8][8];
        double tileIm[8][8];
        for (int j = 0; j < 8; ++j) {
            const int first = kReversed3[j] * eighth + 8 * m;
            for (int part = 0; part < 8; part += W) {
                const int k = first + part;
                const V yr = loadAt<W>(yRe + k);
                const V yi = loadAt<W>(yIm + k);
                const V mr = loadMirrored<W>(yRe + h - k);
                const V mi = loadMirrored<W>(yIm + h - k);
                const V eRe = 0.5 * (yr + mr);
                const V eIm = 0.5 * (yi - mi);
                const V dRe = 0.5 * (yr - mr);
                const V dIm = 0.5 * (yi + mi);
                const V ck = loadAt<W>(c + k);
                const V sk = loadAt<W>(s + k);
                const V oRe = dRe * ck - dIm * sk;
                const V oIm = dRe * sk + dIm * ck;
                storeAt<W>(tileRe[j] + part, eRe - oIm);
                storeAt<W>(tileIm[j] + part, eIm + oRe);
            }
        }
        const int middle = reversal[8 * m];
        for (int b = 0; b < 8; ++b) {
            double* toRe = re + kReversed3[b] * eighth + middle;
            double* toIm = im + kReversed3[b] * eighth + middle;
            for (int j = 0; j < 8; ++j) {
                toRe[j] = tileRe[j][b];
                toIm[j] = tileIm[j][b];
            }
        }
    }
}

// The near distances k = 1 .. kCoulombNearBlocks (those below nb) added to every sum as
// addDistances adds them, in the same order for each block: for k = 1, 2, .. the block k above,
// then the block k below. One pass over the sums, W blocks at a time away from the ends.
template <int W>
[[gnu::always_inline]] inline void nearDistances(const BlockCoulombWork& work, const double* charge,
                                                 double* sums) {
    using V = DoubleVector<W>;
    const int nb = work.blocks;
    const int reach = kCoulombNearBlocks < nb ? kCoulombNearBlocks : nb - 1;
    const double* w = work.inverseDistance.data();
    auto one = [&](int u) {
        double sum = sums[u];
        for (int k = 1; k <= reach; ++k) {
            if (u + k <= nb) {
                sum = sum + w[k] * charge[u + k];
            }
            if (u - k >= 1) {
                sum = sum + w[k] * charge[u - k];
            }
        }
        sums[u] = sum;
    };
    // Blocks reach + 1 .. nb − reach have every near neighbour on both sides.
    const int first = reach + 1;
    const int last = nb - reach;
    int u = 1;
    for (; u < first && u <= nb; ++u) {
        one(u);
    }
    for (; u + W - 1 <= last; u += W) {
        V sum = loadAt<W>(sums + u);
        for (int k = 1; k <= reach; ++k) {
            sum = sum + w[k] * loadAt<W>(charge + u + k);
            sum = sum + w[k] * loadAt<W>(charge + u - k);
        }
        storeAt<W>(sums + u, sum);
    }
    for (; u <= nb; ++u) {
        one(u);
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void kernelProductAvx2(BlockCoulombWork& work) {
    kernelProduct<4>(work);
}
__attribute__((target("avx2,avx512f"))) void kernelProductAvx512(BlockCoulombWork& work) {
    kernelProduct<8>(work);
}
__attribute__((target("avx2"))) void nearDistancesAvx2(const BlockCoulombWork& work,
                                                       const double* charge, double* sums) {
    nearDistances<4>(work, charge, sums);
}
__attribute__((target("avx2,avx512f"))) void nearDistancesAvx512(const BlockCoulombWork& work,
                                                                 const double* charge,
                                                                 double* sums) {
    nearDistances<8>(work, charge, sums);
}
#endif

void multiplyByKernel(BlockCoulombWork& work) {
#if defined(__x86_64__)
    const lanes::VectorUnit unit = lanes::BestVectorUnit();
    if (unit == lanes::VectorUnit::avx512) {
        kernelProductAvx512(work);
        return;
    }
    if (unit == lanes::VectorUnit::avx2) {
        kernelProductAvx2(work);
        return;
    }
#endif
    kernelProduct<2>(work);
}

void addNearDistances(const BlockCoulombWork& work, const double* charge, double* sums) {
#if defined(__x86_64__)
    const lanes::VectorUnit unit = lanes::BestVectorUnit();
    if (unit == lanes::VectorUnit::avx512) {
        nearDistancesAvx512(work, charge, sums);
        return;
    }
    if (unit == lanes::VectorUnit::avx2) {
        nearDistancesAvx2(work, charge, sums);
        return;
    }
#endif
    nearDistances<2>(work, charge, sums);
}

}  // namespace

void PrepareBlockCoulomb(int blocks, BlockCoulombWork& work) {
    if (work.blocks == blocks) {
        return;
    }
    work.blocks = blocks;
    work.inverseDistance.assign(blocks, 0.0);
    for (int k = 1; k < blocks; ++k) {
        work.inverseDistance[k] = 1.0 / k;
    }
    if (blocks < kCoulombFftBlocks) {
        work.farBlocks = 0;
        work.fft = FftTables{};
        for (std::vector<double>* v : {&work.kernel, &work.halfCos, &work.halfSin, &work.re,
                                       &work.im, &work.specRe, &work.specIm}) {
            std::vector<double>().swap(*v);
        }
        return;
    }
    int h = 1;
    while (2 * h < blocks + kCoulombNearBlocks + 1) {
        h *= 2;
    }
    const int l = 2 * h;
    work.farBlocks = l - blocks < blocks - 1 ? l - blocks : blocks - 1;
    PrepareFft(h, work.fft);
    work.kernel.assign(h + 1, 0.0);
    work.halfCos.assign(h + 1, 0.0);
    work.halfSin.assign(h + 1, 0.0);
    work.re.assign(h, 0.0);
    work.im.assign(h, 0.0);
    work.specRe.assign(h + 1, 0.0);
    work.specIm.assign(h + 1, 0.0);
    const double step = 2 * constants::pi() / l;
    for (int k = 0; k <= h; ++k) {
        work.halfCos[k] = std::cos(step * k);
        work.halfSin[k] = std::sin(step * k);
    }
    // Circular kernel of the middle distances, c[d] = c[L − d] = 1/d, d = kCoulombNearBlocks + 1
    // .. farBlocks, zero elsewhere (L ≥ nb + farBlocks keeps every other distance up to nb − 1 on
    // a zero). Its spectrum is real.
    std::vector<double> kernel(l, 0.0);
    for (int d = kCoulombNearBlocks + 1; d <= work.farBlocks; ++d) {
        kernel[d] = work.inverseDistance[d];
        kernel[l - d] = work.inverseDistance[d];
    }
    for (int j = 0; j < h; ++j) {
        work.re[j] = kernel[2 * j];
        work.im[j] = kernel[2 * j + 1];
    }
    realSpectrum(work);
    for (int k = 0; k <= h; ++k) {
        work.kernel[k] = work.specRe[k] / h;
    }
}

void BlockCoulombSumsDirect(const BlockCoulombWork& work, const double* charge, double* sums) {
    for (int u = 1; u <= work.blocks; ++u) {
        sums[u] = 0;
    }
    addDistances(work, charge, sums, 1, work.blocks - 1);
}

void BlockCoulombSumsFft(BlockCoulombWork& work, const double* charge, double* sums) {
    const int nb = work.blocks;
    const int h = work.fft.size;
    const int* reversal = work.fft.reversal.data();
    double* re = work.re.data();
    double* im = work.im.data();
    // x[u − 1] = charge[u], zero beyond nb, packed as re[j] + i im[j] = x[2j] + i x[2j + 1] and
    // gathered straight into the bit-reversed order the transform's stages take: entry
    // k = a H/8 + 8 m + b takes j = rev(k) = rev3(b) H/8 + rev(m) 8 + rev3(a). For one m the 64
    // values are read as eight runs of consecutive j (one b) and turned round in a tile.
    const int eighth = h / 8;
    for (int m = 0; 8 * m < eighth; ++m) {
        double tileRe[8][8];
        double tileIm[8][8];
        const int middle = reversal[8 * m];
        for (int b = 0; b < 8; ++b) {
            const int first = 2 * (kReversed3[b] * eighth + middle) + 1;
            for (int j = 0; j < 8; ++j) {
                const int even = first + 2 * j;
                tileRe[b][j] = even <= nb ? charge[even] : 0.0;
                tileIm[b][j] = even + 1 <= nb ? charge[even + 1] : 0.0;
            }
        }
        for (int a = 0; a < 8; ++a) {
            double* toRe = re + a * eighth + 8 * m;
            double* toIm = im + a * eighth + 8 * m;
            for (int b = 0; b < 8; ++b) {
                toRe[b] = tileRe[b][kReversed3[a]];
                toIm[b] = tileIm[b][kReversed3[a]];
            }
        }
    }
    FftOfReversed(work.fft, re, im, false);
    multiplyByKernel(work);
    FftOfReversed(work.fft, re, im, true);
    for (int u = 1; u <= nb; ++u) {
        const int j = (u - 1) / 2;
        sums[u] = (u - 1) % 2 == 0 ? re[j] : im[j];
    }
    addNearDistances(work, charge, sums);
    const int firstFar =
        work.farBlocks + 1 > kCoulombNearBlocks + 1 ? work.farBlocks + 1 : kCoulombNearBlocks + 1;
    addDistances(work, charge, sums, firstFar, nb - 1);
}

void BlockCoulombSums(BlockCoulombWork& work, const double* charge, double* sums) {
    if (work.blocks < kCoulombFftBlocks) {
        BlockCoulombSumsDirect(work, charge, sums);
    } else {
        BlockCoulombSumsFft(work, charge, sums);
    }
}
