#include "engine/fft.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/double_vector.h"
#include "engine/lane_arithmetic.h"
#include "model/units.h"

// Vector types wider than the build's own are passed only between inlined functions of one target.
#pragma GCC diagnostic ignored "-Wpsabi"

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

// W consecutive entries of one plane.
template <int W>
using Plane = DoubleVector<W>;

template <int W>
[[gnu::always_inline]] inline Plane<W> load(const double* p) {
    Plane<W> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
[[gnu::always_inline]] inline void store(double* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// One butterfly of every stage: t = w b, b ← a − t, a ← a + t (on doubles or on planes).
template <class V>
[[gnu::always_inline]] inline void butterfly(V& aRe, V& aIm, V& bRe, V& bIm, V wRe, V wIm) {
    const V tRe = wRe * bRe - wIm * bIm;
    const V tIm = wRe * bIm + wIm * bRe;
    bRe = aRe - tRe;
    bIm = aIm - tIm;
    aRe = aRe + tRe;
    aIm = aIm + tIm;
}

// The stages of halves 1 and 2 in one pass over groups of four: the length-2 butterflies without
// a twiddle, then the length-4 ones with the table's twiddles of half 2.
void firstStages(const FftTables& tables, double* re, double* im, double sign) {
    const int n = tables.size;
    if (n == 2) {
        const double tRe = re[1];
        const double tIm = im[1];
        re[1] = re[0] - tRe;
        im[1] = im[0] - tIm;
        re[0] += tRe;
        im[0] += tIm;
        return;
    }
    const double w0Re = tables.cosine[2];
    const double w0Im = sign * tables.sine[2];
    const double w1Re = tables.cosine[3];
    const double w1Im = sign * tables.sine[3];
    for (int start = 0; start < n; start += 4) {
        double aRe[4];
        double aIm[4];
        for (int c = 0; c < 4; ++c) {
            aRe[c] = re[start + c];
            aIm[c] = im[start + c];
        }
        for (int c = 0; c < 4; c += 2) {
            const double tRe = aRe[c + 1];
            const double tIm = aIm[c + 1];
            aRe[c + 1] = aRe[c] - tRe;
            aIm[c + 1] = aIm[c] - tIm;
            aRe[c] = aRe[c] + tRe;
            aIm[c] = aIm[c] + tIm;
        }
        butterfly(aRe[0], aIm[0], aRe[2], aIm[2], w0Re, w0Im);
        butterfly(aRe[1], aIm[1], aRe[3], aIm[3], w1Re, w1Im);
        for (int c = 0; c < 4; ++c) {
            re[start + c] = aRe[c];
            im[start + c] = aIm[c];
        }
    }
}

// The stage of half `half` (≥ W), W butterflies at a time.
template <int W>
[[gnu::always_inline]] inline void oneStage(const FftTables& tables, double* re, double* im,
                                            int half, double sign) {
    using V = Plane<W>;
    const int n = tables.size;
    const double* wCos = tables.cosine.data() + half;
    const double* wSin = tables.sine.data() + half;
    for (int start = 0; start < n; start += 2 * half) {
        double* aRe = re + start;
        double* aIm = im + start;
        double* bRe = aRe + half;
        double* bIm = aIm + half;
        for (int j = 0; j < half; j += W) {
            V xRe = load<W>(aRe + j);
            V xIm = load<W>(aIm + j);
            V yRe = load<W>(bRe + j);
            V yIm = load<W>(bIm + j);
            butterfly(xRe, xIm, yRe, yIm, load<W>(wCos + j), sign * load<W>(wSin + j));
            store(aRe + j, xRe);
            store(aIm + j, xIm);
            store(bRe + j, yRe);
            store(bIm + j, yIm);
        }
    }
}

// The stages of halves `half` (≥ W) and 2 `half` in one pass: each group of four entries a
// quarter of a length-4 `half` block apart takes both stages' butterflies in registers.
template <int W>
[[gnu::always_inline]] inline void twoStages(const FftTables& tables, double* re, double* im,
                                             int half, double sign) {
    using V = Plane<W>;
    const int n = tables.size;
    const double* cosA = tables.cosine.data() + half;
    const double* sinA = tables.sine.data() + half;
    const double* cosB = tables.cosine.data() + 2 * half;
    const double* sinB = tables.sine.data() + 2 * half;
    for (int start = 0; start < n; start += 4 * half) {
        double* pRe[4];
        double* pIm[4];
        for (int c = 0; c < 4; ++c) {
            pRe[c] = re + start + c * half;
            pIm[c] = im + start + c * half;
        }
        for (int j = 0; j < half; j += W) {
            V xRe[4];
            V xIm[4];
            for (int c = 0; c < 4; ++c) {
                xRe[c] = load<W>(pRe[c] + j);
                xIm[c] = load<W>(pIm[c] + j);
            }
            const V aRe = load<W>(cosA + j);
            const V aIm = sign * load<W>(sinA + j);
            butterfly(xRe[0], xIm[0], xRe[1], xIm[1], aRe, aIm);
            butterfly(xRe[2], xIm[2], xRe[3], xIm[3], aRe, aIm);
            butterfly(xRe[0], xIm[0], xRe[2], xIm[2], load<W>(cosB + j), sign * load<W>(sinB + j));
            butterfly(xRe[1], xIm[1], xRe[3], xIm[3], load<W>(cosB + half + j),
                      sign * load<W>(sinB + half + j));
            for (int c = 0; c < 4; ++c) {
                store(pRe[c] + j, xRe[c]);
                store(pIm[c] + j, xIm[c]);
            }
        }
    }
}

// The stage of half `half` and, when `two`, the next one too, W entries at a time.
template <int W>
[[gnu::always_inline]] inline void stagesOfPass(const FftTables& tables, double* re, double* im,
                                                int half, bool two, double sign) {
    if (two) {
        twoStages<W>(tables, re, im, half, sign);
    } else {
        oneStage<W>(tables, re, im, half, sign);
    }
}

// Every stage from half 4 on, two per pass while two are left; W entries at a time where the
// halves allow it (4 otherwise).
template <int W>
[[gnu::always_inline]] inline void laterStages(const FftTables& tables, double* re, double* im,
                                               double sign) {
    const int n = tables.size;
    for (int half = 4; half < n;) {
        const bool two = 2 * half < n;
        if constexpr (W > 4) {
            if (half < W) {
                stagesOfPass<4>(tables, re, im, half, two, sign);
                half *= two ? 4 : 2;
                continue;
            }
        }
        stagesOfPass<W>(tables, re, im, half, two, sign);
        half *= two ? 4 : 2;
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void laterStagesAvx2(const FftTables& tables, double* re,
                                                     double* im, double sign) {
    laterStages<4>(tables, re, im, sign);
}
__attribute__((target("avx2,avx512f"))) void laterStagesAvx512(const FftTables& tables, double* re,
                                                               double* im, double sign) {
    laterStages<8>(tables, re, im, sign);
}
#endif

}  // namespace

void FftOfReversed(const FftTables& tables, double* re, double* im, bool inverse) {
    if (tables.size < 2) {
        return;
    }
    const double sign = inverse ? 1.0 : -1.0;
    firstStages(tables, re, im, sign);
    if (tables.size < 8) {
        return;
    }
#if defined(__x86_64__)
    const lanes::VectorUnit unit = lanes::BestVectorUnit();
    if (unit == lanes::VectorUnit::avx512) {
        laterStagesAvx512(tables, re, im, sign);
        return;
    }
    if (unit == lanes::VectorUnit::avx2) {
        laterStagesAvx2(tables, re, im, sign);
        return;
    }
#endif
    laterStages<2>(tables, re, im, sign);
}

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
    FftOfReversed(tables, re, im, inverse);
}
