#include "engine/fft.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/lane_arithmetic.h"
#include "model/units.h"

void PrepareFft(int size, FftTables& tables) {
    tables.size = size;
    tables.cosine.assign(size, 0.0);
    tables.sine.assign(size, 0.0);
    tables.reversal.assign(size, 0);
    // Each twiddle straight from the library functions (angle 2π k / size): no accumulated
    // rounding.
    const double step = 2 * constants::pi() / size;
    for (int half = 1; half < size; half *= 2) {
        const int stride = size / (2 * half);
        for (int j = 0; j < half; ++j) {
            tables.cosine[half + j] = std::cos(step * (j * stride));
            tables.sine[half + j] = std::sin(step * (j * stride));
        }
    }
    int bits = 0;
    while ((1 << bits) < size) {
        ++bits;
    }
    for (int k = 0; k < size; ++k) {
        int r = 0;
        for (int b = 0; b < bits; ++b) {
            r |= ((k >> b) & 1) << (bits - 1 - b);
        }
        tables.reversal[k] = r;
    }
}

namespace {

using Pair = double __attribute__((vector_size(16)));
using Quad = double __attribute__((vector_size(32)));

// The butterflies of one stage (blocks of 2 half points) with twiddles w_j = cos + i sign sin,
// as many side by side as vector V holds (half a multiple of that): each butterfly with the
// operations t = w b, b = a − t, a = a + t in this order, whatever the width.
template <typename V>
__attribute__((always_inline)) inline void butterflyStage(double* re, double* im,
                                                          const double* cosine, const double* sine,
                                                          double sign, int n, int half) {
    constexpr int kWidth = sizeof(V) / sizeof(double);
    const double* wCos = cosine + half;
    const double* wSin = sine + half;
    V signs;
    for (int l = 0; l < kWidth; ++l) {
        signs[l] = sign;
    }
    for (int start = 0; start < n; start += 2 * half) {
        double* aRe = re + start;
        double* aIm = im + start;
        double* bRe = re + start + half;
        double* bIm = im + start + half;
        for (int j = 0; j < half; j += kWidth) {
            V wRe;
            V wIm;
            V xRe;
            V xIm;
            V yRe;
            V yIm;
            std::memcpy(&wRe, wCos + j, sizeof(V));
            std::memcpy(&wIm, wSin + j, sizeof(V));
            wIm = signs * wIm;
            std::memcpy(&xRe, aRe + j, sizeof(V));
            std::memcpy(&xIm, aIm + j, sizeof(V));
            std::memcpy(&yRe, bRe + j, sizeof(V));
            std::memcpy(&yIm, bIm + j, sizeof(V));
            const V tRe = wRe * yRe - wIm * yIm;
            const V tIm = wRe * yIm + wIm * yRe;
            const V newBRe = xRe - tRe;
            const V newBIm = xIm - tIm;
            const V newARe = xRe + tRe;
            const V newAIm = xIm + tIm;
            std::memcpy(bRe + j, &newBRe, sizeof(V));
            std::memcpy(bIm + j, &newBIm, sizeof(V));
            std::memcpy(aRe + j, &newARe, sizeof(V));
            std::memcpy(aIm + j, &newAIm, sizeof(V));
        }
    }
}

// Every stage from blocks of 4 on (n ≥ 8): the stage of 4 in pairs, the larger ones four at a
// time.
template <typename Wide>
__attribute__((always_inline)) inline void allStages(double* re, double* im, const double* cosine,
                                                     const double* sine, double sign, int n) {
    butterflyStage<Pair>(re, im, cosine, sine, sign, n, 2);
    for (int half = 4; half < n; half *= 2) {
        butterflyStage<Wide>(re, im, cosine, sine, sign, n, half);
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void allStagesAvx2(double* re, double* im, const double* cosine,
                                                   const double* sine, double sign, int n) {
    allStages<Quad>(re, im, cosine, sine, sign, n);
}
#endif

void allStagesPortable(double* re, double* im, const double* cosine, const double* sine,
                       double sign, int n) {
    allStages<Pair>(re, im, cosine, sine, sign, n);
}

void butterfliesOnBestUnit(double* re, double* im, const double* cosine, const double* sine,
                           double sign, int n) {
#if defined(__x86_64__)
    if (lanes::BestVectorUnit() != lanes::VectorUnit::sse2) {
        allStagesAvx2(re, im, cosine, sine, sign, n);
        return;
    }
#endif
    allStagesPortable(re, im, cosine, sine, sign, n);
}

}  // namespace

void Fft(const FftTables& tables, double* re, double* im, bool inverse) {
    const int n = tables.size;
    const int* reversal = tables.reversal.data();
    for (int k = 0; k < n; ++k) {
        const int r = reversal[k];
        if (r > k) {
            std::swap(re[k], re[r]);
            std::swap(im[k], im[r]);
        }
    }
    const double* cosine = tables.cosine.data();
    const double* sine = tables.sine.data();
    const double sign = inverse ? 1.0 : -1.0;
    // Length-2 butterflies: the twiddle is 1.
    for (int start = 0; start + 1 < n; start += 2) {
        const double tRe = re[start + 1];
        const double tIm = im[start + 1];
        re[start + 1] = re[start] - tRe;
        im[start + 1] = im[start] - tIm;
        re[start] += tRe;
        im[start] += tIm;
    }
    if (n >= 8) {
        butterfliesOnBestUnit(re, im, cosine, sine, sign, n);
        return;
    }
    for (int half = 2; half < n; half *= 2) {
        butterflyStage<Pair>(re, im, cosine, sine, sign, n, half);
    }
}
