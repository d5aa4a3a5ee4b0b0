#include "engine/block_coulomb.h"

#include <cmath>

#include "model/units.h"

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
    double* re = work.re.data();
    double* im = work.im.data();
    // x[u − 1] = charge[u], zero beyond nb.
    for (int j = 0; j < h; ++j) {
        const int even = 2 * j + 1;
        re[j] = even <= nb ? charge[even] : 0.0;
        im[j] = even + 1 <= nb ? charge[even + 1] : 0.0;
    }
    realSpectrum(work);
    const double* kernel = work.kernel.data();
    double* yRe = work.specRe.data();
    double* yIm = work.specIm.data();
    for (int k = 0; k <= h; ++k) {
        yRe[k] *= kernel[k];
        yIm[k] *= kernel[k];
    }
    // Back to Z_k = E_k + i O_k with E = (Y_k + conj Y_{H−k}) / 2, O = (Y_k − conj Y_{H−k}) / 2
    // × e^{2πik/L}, then the inverse transform of length H gives y[2j] + i y[2j + 1].
    const double* c = work.halfCos.data();
    const double* s = work.halfSin.data();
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
    Fft(work.fft, re, im, true);
    for (int u = 1; u <= nb; ++u) {
        const int j = (u - 1) / 2;
        sums[u] = (u - 1) % 2 == 0 ? re[j] : im[j];
    }
    addDistances(work, charge, sums, 1, kCoulombNearBlocks < nb ? kCoulombNearBlocks : nb - 1);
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
