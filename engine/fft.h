#pragma once

// Radix-2 complex fast Fourier transform on separate real and imaginary planes (so the butterfly
// loops vectorise). The tables are computed once per size; the transform allocates nothing.

#include <vector>

struct FftTables {
    int size = 0;  // power of two
    // Twiddles of the stage combining halves of length h at entries h .. 2h − 1:
    // cos and sin of π j / h, j < h (contiguous, so the butterfly loops read them in order).
    std::vector<double> cosine;
    std::vector<double> sine;
    std::vector<int> reversal;  // bit-reversed index of k, k < size
};

// Fills the tables for `size`, a power of two of at least 1.
void PrepareFft(int size, FftTables& tables);

// In place: X_k = Σ_j x_j e^{∓2πi jk / size} (minus sign forward, plus sign with `inverse`),
// without the 1/size of the inverse. re and im hold tables.size entries.
void Fft(const FftTables& tables, double* re, double* im, bool inverse);

// The same transform of input already in bit-reversed order (x_j at entry reversal[j]), as a
// caller that gathers its input so hands it over: the butterflies of Fft alone, in the same
// order of operations, so the same values. Two stages per pass over the planes, in vectors of
// the widest unit allowed (lanes::BestVectorUnit).
void FftOfReversed(const FftTables& tables, double* re, double* im, bool inverse);
