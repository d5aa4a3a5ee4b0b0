#pragma once

// The Coulomb sums of the two-electron blocks, S[u] = Σ_{v≠u} q[v] / |u − v| for u = 1..nb:
// a convolution with the kernel 1/|d|, summed directly for few blocks and by FFT (O(nb log nb))
// for many. The work arrays are sized once per block count; the sums allocate nothing.

#include <vector>

#include "engine/fft.h"

// From this many blocks on, the FFT is faster than the direct sum.
inline constexpr int kCoulombFftBlocks = 64;
// The FFT path still sums the distances up to this directly: its error, about the rounding of the
// total charge, then comes from the small far part of the kernel only. (Distances beyond the
// transform's reach are summed directly too, see farBlocks.)
inline constexpr int kCoulombNearBlocks = 16;

struct BlockCoulombWork {
    int blocks = 0;
    std::vector<double> inverseDistance;  // 1/k, k = 1..nb − 1 (entry 0 is 0)
    // FFT path: circular convolution of length L = 2H ≥ nb + kCoulombNearBlocks + 1 through a
    // complex FFT of H. Its kernel holds the distances kCoulombNearBlocks + 1 .. farBlocks with
    // farBlocks = min(L − nb, nb − 1), so that no distance up to nb − 1 wraps onto another; the
    // few distances above farBlocks are summed directly, like the near ones.
    int farBlocks = 0;
    FftTables fft;                       // size H
    std::vector<double> kernel;          // real spectrum of the kernel / H, k = 0..H
    std::vector<double> halfCos;         // cos(2π k / L), k = 0..H
    std::vector<double> halfSin;         // sin(2π k / L), k = 0..H
    std::vector<double> re, im;          // [H]
    std::vector<double> specRe, specIm;  // [H + 1]
};

// Sizes `work` for `blocks` blocks (does nothing when it already fits).
void PrepareBlockCoulomb(int blocks, BlockCoulombWork& work);

// sums[u] = Σ_{v≠u} charge[v] / |u − v|, u = 1..nb (arrays 1-based, [nb + 1]); picks the
// faster of the two ways below.
void BlockCoulombSums(BlockCoulombWork& work, const double* charge, double* sums);

// The direct O(nb²) sum, for any block count, and the FFT convolution, from kCoulombFftBlocks
// blocks on (where PrepareBlockCoulomb makes its tables; the transform then has H ≥ 64).
void BlockCoulombSumsDirect(const BlockCoulombWork& work, const double* charge, double* sums);
void BlockCoulombSumsFft(BlockCoulombWork& work, const double* charge, double* sums);
