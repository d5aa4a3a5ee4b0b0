#include "engine/lane_step.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/crank_nicolson.h"
#include "engine/run_state.h"

// Every loop over lanes below applies to each lane the operations of a one-lane step in the same
// order; the lanes only share the factors they read. Loops over `l < L` are unrolled so that the
// carried values of all lanes stay in registers.

namespace {

using Complex = std::complex<double>;

// Plain complex arithmetic: the operands are finite, so the library's NaN recovery is not needed.
inline Complex mul(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
// a + b c
inline Complex mulAdd(Complex a, Complex b, Complex c) {
    return {a.real() + b.real() * c.real() - b.imag() * c.imag(),
            a.imag() + b.real() * c.imag() + b.imag() * c.real()};
}
inline Complex reciprocal(Complex a) {
    const double q = 1.0 / (a.real() * a.real() + a.imag() * a.imag());
    return {a.real() * q, -a.imag() * q};
}
inline double norm2(Complex a) {
    return a.real() * a.real() + a.imag() * a.imag();
}

// (iλ − d) ψ − bLeft ψLeft − bRight ψRight: one row of the right-hand side.
inline Complex rhsRow(double lambda, double d, Complex psi, double bLeft, Complex psiLeft,
                      double bRight, Complex psiRight) {
    return {
        -d * psi.real() - lambda * psi.imag() - bLeft * psiLeft.real() - bRight * psiRight.real(),
        -d * psi.imag() + lambda * psi.real() - bLeft * psiLeft.imag() - bRight * psiRight.imag()};
}

// Flattened index of point i, channel c.
inline int at(int i, int c) {
    return 3 * (i - 1) + c + 1;
}

// Channel 0 alone, the whole grid as one tridiagonal system with the factors of the case.
// sums[l] receives Σ |x|² of lane l.
template <int L>
void stepChannelZero(const RunState& run, const LaneAmplitudes* lanes, double* sums) {
    const SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iE = run.transportLast;
    const double lambda = solver.lambda;
    const double* b = solver.link.data();
    const double* d = solver.diagonal.data();
    const Complex* inversePivot = solver.inversePivot.data();
    const Complex* chain = solver.chainFactor.data();
    const Complex* back = solver.backFactor.data();
    Complex* psi[L];
    Complex* y[L];
    for (int l = 0; l < L; ++l) {
        psi[l] = lanes[l].psi;
        y[l] = lanes[l].work;
    }
    const Complex zero{0, 0};

    // Forward sweeps: left chain 1..iE − 1 rightwards, right chain N..iE + 1 leftwards.
    const int leftCount = iE - 1;
    const int rightCount = n - iE;
    const int common = leftCount < rightCount ? leftCount : rightCount;
    Complex yLeft[L];
    Complex yRight[L];
#pragma GCC unroll 8
    for (int l = 0; l < L; ++l) {
        const Complex* p = psi[l];
        yLeft[l] =
            mul(rhsRow(lambda, d[1], p[at(1, 0)], b[0], zero, b[1], p[at(2, 0)]), inversePivot[1]);
        y[l][at(1, 0)] = yLeft[l];
        yRight[l] = mul(rhsRow(lambda, d[n], p[at(n, 0)], b[n - 1], p[at(n - 1, 0)], b[n], zero),
                        inversePivot[n]);
        y[l][at(n, 0)] = yRight[l];
    }
    for (int k = 1; k < common; ++k) {
        const int i = 1 + k;
        const int m = n - k;
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            const Complex* p = psi[l];
            const Complex rLeft =
                rhsRow(lambda, d[i], p[at(i, 0)], b[i - 1], p[at(i - 1, 0)], b[i], p[at(i + 1, 0)]);
            const Complex rRight =
                rhsRow(lambda, d[m], p[at(m, 0)], b[m - 1], p[at(m - 1, 0)], b[m], p[at(m + 1, 0)]);
            yLeft[l] = mulAdd(mul(rLeft, inversePivot[i]), chain[i], yLeft[l]);
            yRight[l] = mulAdd(mul(rRight, inversePivot[m]), chain[m], yRight[l]);
            y[l][at(i, 0)] = yLeft[l];
            y[l][at(m, 0)] = yRight[l];
        }
    }
    for (int i = 1 + (common > 0 ? common : 1); i <= leftCount; ++i) {
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            const Complex* p = psi[l];
            const Complex r =
                rhsRow(lambda, d[i], p[at(i, 0)], b[i - 1], p[at(i - 1, 0)], b[i], p[at(i + 1, 0)]);
            yLeft[l] = mulAdd(mul(r, inversePivot[i]), chain[i], yLeft[l]);
            y[l][at(i, 0)] = yLeft[l];
        }
    }
    for (int m = n - (common > 0 ? common : 1); m > iE; --m) {
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            const Complex* p = psi[l];
            const Complex r =
                rhsRow(lambda, d[m], p[at(m, 0)], b[m - 1], p[at(m - 1, 0)], b[m], p[at(m + 1, 0)]);
            yRight[l] = mulAdd(mul(r, inversePivot[m]), chain[m], yRight[l]);
            y[l][at(m, 0)] = yRight[l];
        }
    }

    // The meeting point iE, then back substitution outwards from it, both chains interleaved;
    // the norm on the way.
    Complex xLeft[L];
    Complex xRight[L];
    double sumLeft[L];
    double sumRight[L];
#pragma GCC unroll 8
    for (int l = 0; l < L; ++l) {
        Complex* p = psi[l];
        const Complex rMeet = rhsRow(lambda, d[iE], p[at(iE, 0)], b[iE - 1], p[at(iE - 1, 0)],
                                     b[iE], p[at(iE + 1, 0)]);
        const Complex xMeet =
            mul(Complex{rMeet.real() - b[iE - 1] * yLeft[l].real() - b[iE] * yRight[l].real(),
                        rMeet.imag() - b[iE - 1] * yLeft[l].imag() - b[iE] * yRight[l].imag()},
                inversePivot[iE]);
        p[at(iE, 0)] = xMeet;
        sumLeft[l] = norm2(xMeet);
        sumRight[l] = 0;
        xLeft[l] = xMeet;
        xRight[l] = xMeet;
    }
    for (int k = 0; k < common; ++k) {
        const int i = iE - 1 - k;
        const int m = iE + 1 + k;
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            xLeft[l] = mulAdd(y[l][at(i, 0)], back[i], xLeft[l]);
            xRight[l] = mulAdd(y[l][at(m, 0)], back[m], xRight[l]);
            psi[l][at(i, 0)] = xLeft[l];
            psi[l][at(m, 0)] = xRight[l];
            sumLeft[l] += norm2(xLeft[l]);
            sumRight[l] += norm2(xRight[l]);
        }
    }
    for (int i = iE - 1 - common; i >= 1; --i) {
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            xLeft[l] = mulAdd(y[l][at(i, 0)], back[i], xLeft[l]);
            psi[l][at(i, 0)] = xLeft[l];
            sumLeft[l] += norm2(xLeft[l]);
        }
    }
    for (int m = iE + 1 + common; m <= n; ++m) {
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            xRight[l] = mulAdd(y[l][at(m, 0)], back[m], xRight[l]);
            psi[l][at(m, 0)] = xRight[l];
            sumRight[l] += norm2(xRight[l]);
        }
    }
    for (int l = 0; l < L; ++l) {
        sums[l] = sumLeft[l] + sumRight[l];
    }
}

// Channel 0 of W lanes with the lanes across the elements of vectors of W doubles: the real parts
// of all lanes in one vector, the imaginary parts in another. Each element goes through exactly
// the operations stepChannelZero gives its lane.
template <int W>
struct LaneVectorOf;
template <>
struct LaneVectorOf<2> {
    using type = double __attribute__((vector_size(16)));
};
template <>
struct LaneVectorOf<4> {
    using type = double __attribute__((vector_size(32)));
};
template <int W>
using LaneVector = typename LaneVectorOf<W>::type;

template <int W>
struct LaneComplex {
    LaneVector<W> re;
    LaneVector<W> im;
};

template <int W>
inline LaneComplex<W> gather(Complex* const* psi, int k) {
    LaneComplex<W> v;
    for (int l = 0; l < W; ++l) {
        v.re[l] = psi[l][k].real();
        v.im[l] = psi[l][k].imag();
    }
    return v;
}

template <int W>
inline void scatter(Complex* const* to, int k, const LaneComplex<W>& v) {
    for (int l = 0; l < W; ++l) {
        to[l][k] = Complex{v.re[l], v.im[l]};
    }
}

// rhsRow of every lane.
template <int W>
inline LaneComplex<W> rhsRows(double lambda, double d, const LaneComplex<W>& psi, double bLeft,
                              const LaneComplex<W>& left, double bRight,
                              const LaneComplex<W>& right) {
    return {-d * psi.re - lambda * psi.im - bLeft * left.re - bRight * right.re,
            -d * psi.im + lambda * psi.re - bLeft * left.im - bRight * right.im};
}

// mul(a, b) with b the same for every lane.
template <int W>
inline LaneComplex<W> mulShared(const LaneComplex<W>& a, Complex b) {
    return {a.re * b.real() - a.im * b.imag(), a.re * b.imag() + a.im * b.real()};
}

// mulAdd(a, b, c) with b the same for every lane.
template <int W>
inline LaneComplex<W> mulAddShared(const LaneComplex<W>& a, Complex b, const LaneComplex<W>& c) {
    return {a.re + b.real() * c.re - b.imag() * c.im, a.im + b.real() * c.im + b.imag() * c.re};
}

// sum += norm2(a), lane by lane.
template <int W>
inline void addNorms(LaneVector<W>& sum, const LaneComplex<W>& a) {
    sum += a.re * a.re + a.im * a.im;
}

// One point of the sweep's scratch: the W lanes' real parts, then their imaginary parts.
template <int W>
inline LaneComplex<W> loadPoint(const double* at) {
    LaneComplex<W> v;
    std::memcpy(&v.re, at, sizeof v.re);
    std::memcpy(&v.im, at + W, sizeof v.im);
    return v;
}

template <int W>
inline void storePoint(double* at, const LaneComplex<W>& v) {
    std::memcpy(at, &v.re, sizeof v.re);
    std::memcpy(at + W, &v.im, sizeof v.im);
}

// The sweep keeps y, and then x, of all W lanes in `scratch` (2W doubles a point, points
// 1..N) rather than in the lanes' work vectors, whose channel-0 entries lie three amplitudes
// apart: the sweep then reads a third of the cache lines and no lane's ψ until the end, where
// each x is written to ψ once, already multiplied by its lane's 1/√Σ|x|² (the normalisation
// of stepRound, fused into the last pass).
template <int W>
[[gnu::always_inline]] inline void stepChannelZeroAcross(const RunState& run,
                                                         const LaneAmplitudes* lanes,
                                                         double* scratch) {
    const SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iE = run.transportLast;
    const double lambda = solver.lambda;
    const double* b = solver.link.data();
    const double* d = solver.diagonal.data();
    const Complex* inversePivot = solver.inversePivot.data();
    const Complex* chain = solver.chainFactor.data();
    const Complex* back = solver.backFactor.data();
    Complex* psi[W];
    for (int l = 0; l < W; ++l) {
        psi[l] = lanes[l].psi;
    }
    const LaneComplex<W> zero{};
    using V = LaneComplex<W>;
    auto point = [scratch](int i) { return scratch + 2 * W * i; };

    const int leftCount = iE - 1;
    const int rightCount = n - iE;
    const int common = leftCount < rightCount ? leftCount : rightCount;
    // The carried ψ of the points before and at the current one, and after it.
    V leftPrev = zero;
    V leftHere = gather<W>(psi, at(1, 0));
    V leftNext = gather<W>(psi, at(2, 0));
    V rightNext = zero;
    V rightHere = gather<W>(psi, at(n, 0));
    V rightPrev = gather<W>(psi, at(n - 1, 0));
    V yLeft =
        mulShared(rhsRows(lambda, d[1], leftHere, b[0], leftPrev, b[1], leftNext), inversePivot[1]);
    storePoint(point(1), yLeft);
    V yRight = mulShared(rhsRows(lambda, d[n], rightHere, b[n - 1], rightPrev, b[n], rightNext),
                         inversePivot[n]);
    storePoint(point(n), yRight);
    for (int k = 1; k < common; ++k) {
        const int i = 1 + k;
        const int m = n - k;
        leftPrev = leftHere;
        leftHere = leftNext;
        leftNext = gather<W>(psi, at(i + 1, 0));
        rightNext = rightHere;
        rightHere = rightPrev;
        rightPrev = gather<W>(psi, at(m - 1, 0));
        const V rLeft = rhsRows(lambda, d[i], leftHere, b[i - 1], leftPrev, b[i], leftNext);
        const V rRight = rhsRows(lambda, d[m], rightHere, b[m - 1], rightPrev, b[m], rightNext);
        yLeft = mulAddShared(mulShared(rLeft, inversePivot[i]), chain[i], yLeft);
        yRight = mulAddShared(mulShared(rRight, inversePivot[m]), chain[m], yRight);
        storePoint(point(i), yLeft);
        storePoint(point(m), yRight);
    }
    for (int i = 1 + (common > 0 ? common : 1); i <= leftCount; ++i) {
        const V r = rhsRows(lambda, d[i], gather<W>(psi, at(i, 0)), b[i - 1],
                            gather<W>(psi, at(i - 1, 0)), b[i], gather<W>(psi, at(i + 1, 0)));
        yLeft = mulAddShared(mulShared(r, inversePivot[i]), chain[i], yLeft);
        storePoint(point(i), yLeft);
    }
    for (int m = n - (common > 0 ? common : 1); m > iE; --m) {
        const V r = rhsRows(lambda, d[m], gather<W>(psi, at(m, 0)), b[m - 1],
                            gather<W>(psi, at(m - 1, 0)), b[m], gather<W>(psi, at(m + 1, 0)));
        yRight = mulAddShared(mulShared(r, inversePivot[m]), chain[m], yRight);
        storePoint(point(m), yRight);
    }

    const V rMeet = rhsRows(lambda, d[iE], gather<W>(psi, at(iE, 0)), b[iE - 1],
                            gather<W>(psi, at(iE - 1, 0)), b[iE], gather<W>(psi, at(iE + 1, 0)));
    const V xMeet = mulShared(V{rMeet.re - b[iE - 1] * yLeft.re - b[iE] * yRight.re,
                                rMeet.im - b[iE - 1] * yLeft.im - b[iE] * yRight.im},
                              inversePivot[iE]);
    storePoint(point(iE), xMeet);
    LaneVector<W> sumLeft = xMeet.re * xMeet.re + xMeet.im * xMeet.im;
    LaneVector<W> sumRight = zero.re;
    V xLeft = xMeet;
    V xRight = xMeet;
    for (int k = 0; k < common; ++k) {
        const int i = iE - 1 - k;
        const int m = iE + 1 + k;
        xLeft = mulAddShared(loadPoint<W>(point(i)), back[i], xLeft);
        xRight = mulAddShared(loadPoint<W>(point(m)), back[m], xRight);
        storePoint(point(i), xLeft);
        storePoint(point(m), xRight);
        addNorms(sumLeft, xLeft);
        addNorms(sumRight, xRight);
    }
    for (int i = iE - 1 - common; i >= 1; --i) {
        xLeft = mulAddShared(loadPoint<W>(point(i)), back[i], xLeft);
        storePoint(point(i), xLeft);
        addNorms(sumLeft, xLeft);
    }
    for (int m = iE + 1 + common; m <= n; ++m) {
        xRight = mulAddShared(loadPoint<W>(point(m)), back[m], xRight);
        storePoint(point(m), xRight);
        addNorms(sumRight, xRight);
    }
    LaneVector<W> scale;
    for (int l = 0; l < W; ++l) {
        scale[l] = 1.0 / std::sqrt(sumLeft[l] + sumRight[l]);
    }
    for (int i = 1; i <= n; ++i) {
        const V x = loadPoint<W>(point(i));
        scatter(psi, at(i, 0), V{x.re * scale, x.im * scale});
    }
}

// The widest vector unit of the processor the sweeps use. Every unit gives the same results (the
// same operations, no fused multiply-add). The channel-0 sweep of four lanes uses AVX-512 for its
// 32 registers, in which the carried values of four lanes fit without spilling (measured: 20 %
// faster), with vectors of 256 bits still; the coupled sweep gains nothing from it.
enum class VectorUnit { sse2, avx2, avx512 };

VectorUnit BestVectorUnit() {
    static const VectorUnit unit =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") ? VectorUnit::avx512
        : __builtin_cpu_supports("avx2")                                        ? VectorUnit::avx2
                                                                                : VectorUnit::sse2;
    return unit;
}

// Four lanes in the four elements of AVX registers.
__attribute__((target("avx2"))) void stepChannelZeroFourAvx2(const RunState& run,
                                                             const LaneAmplitudes* lanes,
                                                             double* scratch) {
    stepChannelZeroAcross<4>(run, lanes, scratch);
}
__attribute__((target("avx2,avx512f,avx512vl"))) void stepChannelZeroFourAvx512(
    const RunState& run, const LaneAmplitudes* lanes, double* scratch) {
    stepChannelZeroAcross<4>(run, lanes, scratch);
}

// The vectors of two lanes below are 32 bytes wide; the functions that take and return them are
// inlined into the AVX sweep (or instantiated with 16-byte vectors), so no call passes them and
// the compilers' note on the ABI of such calls does not apply.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// A complex number as a pair of doubles in one SSE2 register (GCC / Clang vector extension) or,
// for G = 2 lanes, the pairs of two lanes in the two halves of one AVX register; a complex factor
// f that the lanes share, prepared for multiplying such vectors: f v = (fr, fr) v + (−fi, fi) v̄,
// with v̄ every pair swapped. Every element goes through the operations of its lane alone.
template <int G>
struct VecOf;
template <>
struct VecOf<1> {
    using type = double __attribute__((vector_size(16)));
};
template <>
struct VecOf<2> {
    using type = double __attribute__((vector_size(32)));
};
template <int G>
using Vec = typename VecOf<G>::type;
using Pair = Vec<1>;

template <int G>
struct Factor {
    Vec<G> re;  // (fr, fr) of each lane
    Vec<G> im;  // (−fi, fi) of each lane
};
using PairFactor = Factor<1>;

inline Pair load(const Complex* p) {
    Pair v;
    std::memcpy(&v, reinterpret_cast<const double*>(p), sizeof v);
    return v;
}
inline void store(Complex* p, Pair v) {
    std::memcpy(reinterpret_cast<double*>(p), &v, sizeof v);
}
// Amplitude k of the G lanes lanes[0..G−1].
template <int G>
[[gnu::always_inline]] inline Vec<G> loadLanes(Complex* const* lanes, int k) {
    if constexpr (G == 1) {
        return load(lanes[0] + k);
    } else {
        return __builtin_shufflevector(load(lanes[0] + k), load(lanes[1] + k), 0, 1, 2, 3);
    }
}
template <int G>
[[gnu::always_inline]] inline void storeLanes(Complex* const* lanes, int k, Vec<G> v) {
    if constexpr (G == 1) {
        store(lanes[0] + k, v);
    } else {
        store(lanes[0] + k, __builtin_shufflevector(v, v, 0, 1));
        store(lanes[1] + k, __builtin_shufflevector(v, v, 2, 3));
    }
}
// The same pair in every lane.
template <int G>
[[gnu::always_inline]] inline Vec<G> everyLane(Pair v) {
    if constexpr (G == 1) {
        return v;
    } else {
        return __builtin_shufflevector(v, v, 0, 1, 0, 1);
    }
}
template <int G>
[[gnu::always_inline]] inline Vec<G> splat(double x) {
    return everyLane<G>(Pair{x, x});
}
template <int G>
[[gnu::always_inline]] inline Vec<G> swapped(Vec<G> v) {
    if constexpr (G == 1) {
        return __builtin_shufflevector(v, v, 1, 0);
    } else {
        return __builtin_shufflevector(v, v, 1, 0, 3, 2);
    }
}
template <int G>
[[gnu::always_inline]] inline Factor<G> factor(Complex f) {
    return {splat<G>(f.real()), everyLane<G>(Pair{-f.imag(), f.imag()})};
}
template <int G>
[[gnu::always_inline]] inline Factor<G> factor(const Complex* f) {
    const Pair v = load(f);
    const Pair sign{-1.0, 1.0};
    return {everyLane<G>(__builtin_shufflevector(v, v, 0, 0)),
            everyLane<G>(__builtin_shufflevector(v, v, 1, 1) * sign)};
}
// a + f v, with a + (fr, fr) v first: the term in v̄ waits on the shuffle.
template <int G>
[[gnu::always_inline]] inline Vec<G> mulAdd(Vec<G> a, const Factor<G>& f, Vec<G> v) {
    return (a + f.re * v) + f.im * swapped<G>(v);
}
template <int G>
[[gnu::always_inline]] inline Vec<G> times(const Factor<G>& f, Vec<G> v) {
    return f.re * v + f.im * swapped<G>(v);
}
// Σ of each lane's pair: out[g] = s[2g] + s[2g + 1].
template <int G>
[[gnu::always_inline]] inline void laneSums(Vec<G> s, double* out) {
    for (int g = 0; g < G; ++g) {
        out[g] = s[2 * g] + s[2 * g + 1];
    }
}

// The three channels of S vectors of G lanes each, carried along a sweep.
template <int S, int G>
struct Carried {
    Vec<G> c0[S];
    Vec<G> c1[S];
    Vec<G> c2[S];
};

// Forward sweep of one lead in place, the three channels as independent chains over the same
// factors: psi at each lead point is replaced by y. Inside the lead (both links a0, so that the
// link factor −a0 / D_i equals the back factor e_i) the chain carries w = ψ + y of the previous
// point: w_i = β_i ψ_i + e_i (w_{i∓1} + ψ_{i±1}), y_i = w_i − ψ_i, with β = 1 + (iλ − d) / D.
// The point next to the transport region, whose outer link is `endLink`, is written out:
// y = (iλ − d) / D ψ + chain (ψ_{i∓1} + y_{i∓1}) − endLink / D ψ_next. Points: from `wall`
// towards `end` (step Dir); `saved[v]` receives vector v's ψ of `end` before it is overwritten,
// `yEnd[v]` its y. Lanes vG .. vG + G − 1 of psi make vector v.
template <int Dir, int S, int G>
[[gnu::always_inline]] inline void leadForward(Complex* const* psi, const double* d,
                                               const Complex* inversePivot, const Complex* chain,
                                               const Complex* back, const Complex* beta,
                                               double lambda, double endLink, int wall, int end,
                                               int steadyFirst, int steadyLast, Vec<G> (*saved)[3],
                                               Vec<G> (*yEnd)[3]) {
    Carried<S, G> w;
    for (int v = 0; v < S; ++v) {
        w.c0[v] = Vec<G>{};
        w.c1[v] = Vec<G>{};
        w.c2[v] = Vec<G>{};
    }
    auto link = [&](int i, const Factor<G>& b, const Factor<G>& e) __attribute__((always_inline)) {
#pragma GCC unroll 8
        for (int v = 0; v < S; ++v) {
            Complex* const* lanes = psi + v * G;
            const int p = at(i, 0);
            const int next = p + 3 * Dir;
            const Vec<G> x0 = loadLanes<G>(lanes, p);
            const Vec<G> x1 = loadLanes<G>(lanes, p + 1);
            const Vec<G> x2 = loadLanes<G>(lanes, p + 2);
            w.c0[v] = mulAdd<G>(times<G>(b, x0), e, w.c0[v] + loadLanes<G>(lanes, next));
            w.c1[v] = mulAdd<G>(times<G>(b, x1), e, w.c1[v] + loadLanes<G>(lanes, next + 1));
            w.c2[v] = mulAdd<G>(times<G>(b, x2), e, w.c2[v] + loadLanes<G>(lanes, next + 2));
            storeLanes<G>(lanes, p, w.c0[v] - x0);
            storeLanes<G>(lanes, p + 1, w.c1[v] - x1);
            storeLanes<G>(lanes, p + 2, w.c2[v] - x2);
        }
    };
    // The settled stretch, if any, reaches the end point: the sweep meets it at `held` and keeps
    // its factors in registers from there.
    const int held = steadyFirst > steadyLast ? end : (Dir > 0 ? steadyFirst : steadyLast);
    // At the wall the carried w is 0 (ψ and y beyond it are 0).
    int i = wall;
    for (; i != held; i += Dir) {
        link(i, factor<G>(beta + i), factor<G>(back + i));
    }
    if (i != end) {
        const Factor<G> b = factor<G>(beta + held);
        const Factor<G> e = factor<G>(back + held);
        for (; i != end; i += Dir) {
            link(i, b, e);
        }
    }
    // The end point (the whole lead when it has one point).
    const Complex inv = inversePivot[end];
    const Factor<G> a = factor<G>(mul(Complex{-d[end], lambda}, inv));
    const Factor<G> h = factor<G>(chain + end);
    const Factor<G> k = factor<G>(-endLink * inv);
    for (int v = 0; v < S; ++v) {
        Complex* const* lanes = psi + v * G;
        const int p = at(end, 0);
        const int next = p + 3 * Dir;
        const Vec<G> wv[3] = {w.c0[v], w.c1[v], w.c2[v]};
        for (int c = 0; c < 3; ++c) {
            const Vec<G> x = loadLanes<G>(lanes, p + c);
            saved[v][c] = x;
            const Vec<G> yc =
                mulAdd<G>(mulAdd<G>(times<G>(a, x), h, wv[c]), k, loadLanes<G>(lanes, next + c));
            storeLanes<G>(lanes, p + c, yc);
            yEnd[v][c] = yc;
        }
    }
}

// Back substitution of one lead outwards in place (psi holds y there): x_i = y_i + e_i x_{i∓1},
// points first, first + Dir, … (count of them), from x of the transport point `start` next to
// the lead; sums[l] receives Σ |x|² of lane l's lead.
template <int Dir, int S, int G>
[[gnu::always_inline]] inline void leadBack(Complex* const* psi, const Complex* back, int first,
                                            int count, int steadyFirst, int steadyLast, int start,
                                            double* sums) {
    Carried<S, G> x;
    Vec<G> sum0[S];
    Vec<G> sum1[S];
    for (int v = 0; v < S; ++v) {
        Complex* const* lanes = psi + v * G;
        const int s = at(start, 0);
        x.c0[v] = loadLanes<G>(lanes, s);
        x.c1[v] = loadLanes<G>(lanes, s + 1);
        x.c2[v] = loadLanes<G>(lanes, s + 2);
        sum0[v] = Vec<G>{};
        sum1[v] = Vec<G>{};
    }
    int point = first;
    auto link = [&](const Factor<G>& e) __attribute__((always_inline)) {
#pragma GCC unroll 8
        for (int v = 0; v < S; ++v) {
            Complex* const* lanes = psi + v * G;
            const int p = at(point, 0);
            x.c0[v] = mulAdd<G>(loadLanes<G>(lanes, p), e, x.c0[v]);
            x.c1[v] = mulAdd<G>(loadLanes<G>(lanes, p + 1), e, x.c1[v]);
            x.c2[v] = mulAdd<G>(loadLanes<G>(lanes, p + 2), e, x.c2[v]);
            storeLanes<G>(lanes, p, x.c0[v]);
            storeLanes<G>(lanes, p + 1, x.c1[v]);
            storeLanes<G>(lanes, p + 2, x.c2[v]);
            sum0[v] += x.c0[v] * x.c0[v] + x.c2[v] * x.c2[v];
            sum1[v] += x.c1[v] * x.c1[v];
        }
        point += Dir;
    };
    // Outwards the settled stretch, if the points start inside it, comes first.
    int held = 0;
    if (first >= steadyFirst && first <= steadyLast) {
        held = std::min(count, Dir > 0 ? steadyLast - first + 1 : first - steadyFirst + 1);
    }
    int k = 0;
    if (held > 0) {
        const Factor<G> e = factor<G>(back + first);
        for (; k < held; ++k) {
            link(e);
        }
    }
    for (; k < count; ++k) {
        link(factor<G>(back + first + Dir * k));
    }
    for (int v = 0; v < S; ++v) {
        laneSums<G>(sum0[v] + sum1[v], sums + v * G);
    }
}

// The pivot blocks of the transport region, which depend on the factors and this step's
// couplings only: P_j = (d_i + iλ) I − P(τ + dt)_i + b_{i−1} F_{j−1} with the fill
// F_{j−1} = −b_{i−1} P_{j−1}⁻¹ (F_0 = e_{iS−1} I from the left lead), and at iE the right lead's
// b_iE f_{iE+1} I. Stores P_j⁻¹ for j = 1..T, row-major, each entry g as (gr, gr, −gi, gi) for
// pair arithmetic.
void transportInverses(const RunState& run, double* inverse) {
    const SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const double lambda = solver.lambda;
    const double* b = solver.link.data();
    const double* d = solver.diagonal.data();
    const Complex* back = solver.backFactor.data();
    const CouplingTables& p = solver.couplings;
    Complex f[9] = {};  // previous fill
    f[0] = f[4] = f[8] = back[iS - 1];
    for (int i = iS; i <= iE; ++i) {
        const int j = i - iS + 1;
        const double bl = b[i - 1];
        Complex diag{d[i], lambda};
        if (i == iE && iE < n) {
            diag += b[iE] * back[iE + 1];
        }
        Complex m[9];
        for (int k = 0; k < 9; ++k) {
            m[k] = bl * f[k];
        }
        m[0] += diag;
        m[4] += diag;
        m[8] += diag;
        m[1] += Complex{p.mat01Re[j], p.mat01Im[j]};
        m[2] += Complex{p.mat02Re[j], p.mat02Im[j]};
        m[3] += Complex{p.mat10Re[j], p.mat10Im[j]};
        m[6] += Complex{p.mat20Re[j], p.mat20Im[j]};
        // Inverse by cofactors.
        Complex c[9];
        c[0] = mul(m[4], m[8]) - mul(m[5], m[7]);
        c[1] = mul(m[2], m[7]) - mul(m[1], m[8]);
        c[2] = mul(m[1], m[5]) - mul(m[2], m[4]);
        c[3] = mul(m[5], m[6]) - mul(m[3], m[8]);
        c[4] = mul(m[0], m[8]) - mul(m[2], m[6]);
        c[5] = mul(m[2], m[3]) - mul(m[0], m[5]);
        c[6] = mul(m[3], m[7]) - mul(m[4], m[6]);
        c[7] = mul(m[1], m[6]) - mul(m[0], m[7]);
        c[8] = mul(m[0], m[4]) - mul(m[1], m[3]);
        const Complex inverseDet = reciprocal(mul(m[0], c[0]) + mul(m[1], c[3]) + mul(m[2], c[6]));
        double* g = inverse + 36 * j;
        const double br = b[i];
        for (int k = 0; k < 9; ++k) {
            const Complex entry = mul(c[k], inverseDet);
            g[4 * k] = entry.real();
            g[4 * k + 1] = entry.real();
            g[4 * k + 2] = -entry.imag();
            g[4 * k + 3] = entry.imag();
            f[k] = -br * entry;
        }
    }
}

template <int G>
[[gnu::always_inline]] inline Factor<G> preparedFactor(const double* g) {
    Pair re;
    Pair im;
    std::memcpy(&re, g, sizeof re);
    std::memcpy(&im, g + 2, sizeof im);
    return {everyLane<G>(re), everyLane<G>(im)};
}

// The couplings of transport point j as factors: P01, P02, P10, P20 at τ.
template <int G>
struct PointCouplings {
    Factor<G> p01, p02, p10, p20;
};

template <int G>
[[gnu::always_inline]] inline PointCouplings<G> rhsCouplings(const CouplingTables& p, int j) {
    auto coupling = [](double re, double im) __attribute__((always_inline)) {
        return Factor<G>{splat<G>(re), everyLane<G>(Pair{-im, im})};
    };
    return {coupling(p.rhs01Re[j], p.rhs01Im[j]), coupling(p.rhs02Re[j], p.rhs02Im[j]),
            coupling(p.rhs10Re[j], p.rhs10Im[j]), coupling(p.rhs20Re[j], p.rhs20Im[j])};
}

// The right-hand side ((iλ − A + P(τ)) ψ)_i of the three channels of a transport point with
// diagonal d and links bl, br, given ψ there (x) and at its neighbours.
template <int G>
[[gnu::always_inline]] inline void transportRhs(double lambda, double d, double bl, double br,
                                                const PointCouplings<G>& p, const Vec<G>* x,
                                                const Vec<G>* left, const Vec<G>* right,
                                                Vec<G>* r) {
    for (int c = 0; c < 3; ++c) {
        // (iλ − d) x = −d x + λ (−xi, xr).
        r[c] = ((splat<G>(-d) * x[c] + everyLane<G>(Pair{-lambda, lambda}) * swapped<G>(x[c])) -
                splat<G>(bl) * left[c]) -
               splat<G>(br) * right[c];
    }
    r[0] = mulAdd<G>(mulAdd<G>(r[0], p.p01, x[1]), p.p02, x[2]);
    r[1] = mulAdd<G>(r[1], p.p10, x[0]);
    r[2] = mulAdd<G>(r[2], p.p20, x[0]);
}

// Back substitution of both leads outwards at once: for every lane six independent chains, the
// left lead from iS − 1 down to 1 and the right lead from iE + 1 up to N, each from x of its
// transport end point; the longer lead finishes alone. sums[l] receives Σ |x|² of lane l's
// leads.
template <int S, int G>
[[gnu::always_inline]] inline void leadsBack(const SolverStorage& solver, Complex* const* psi,
                                             const Complex* back, int iS, int iE, int n,
                                             double* sums) {
    constexpr int L = S * G;
    const int lF = solver.leftSteadyFirst;
    const int lL = solver.leftSteadyLast;
    const int rF = solver.rightSteadyFirst;
    const int rL = solver.rightSteadyLast;
    const int leftCount = iS - 1;
    const int rightCount = n - iE;
    const int common = leftCount < rightCount ? leftCount : rightCount;
    Carried<S, G> left;
    Carried<S, G> right;
    Vec<G> sumLeft[S];
    Vec<G> sumRight[S];
    for (int v = 0; v < S; ++v) {
        Complex* const* lanes = psi + v * G;
        const int startLeft = at(iS, 0);
        const int startRight = at(iE, 0);
        left.c0[v] = loadLanes<G>(lanes, startLeft);
        left.c1[v] = loadLanes<G>(lanes, startLeft + 1);
        left.c2[v] = loadLanes<G>(lanes, startLeft + 2);
        right.c0[v] = loadLanes<G>(lanes, startRight);
        right.c1[v] = loadLanes<G>(lanes, startRight + 1);
        right.c2[v] = loadLanes<G>(lanes, startRight + 2);
        sumLeft[v] = Vec<G>{};
        sumRight[v] = Vec<G>{};
    }
    // Links k of both leads (points iS − 1 − k and iE + 1 + k) with the factors that `leftAt` and
    // `rightAt` give for a point.
    auto links = [&](int k0, int k1, auto leftAt, auto rightAt) __attribute__((always_inline)) {
        for (int k = k0; k < k1; ++k) {
            const Factor<G> el = leftAt(iS - 1 - k);
            const Factor<G> er = rightAt(iE + 1 + k);
#pragma GCC unroll 8
            for (int v = 0; v < S; ++v) {
                Complex* const* lanes = psi + v * G;
                const int pl = at(iS - 1 - k, 0);
                const int pr = at(iE + 1 + k, 0);
                left.c0[v] = mulAdd<G>(loadLanes<G>(lanes, pl), el, left.c0[v]);
                right.c0[v] = mulAdd<G>(loadLanes<G>(lanes, pr), er, right.c0[v]);
                left.c1[v] = mulAdd<G>(loadLanes<G>(lanes, pl + 1), el, left.c1[v]);
                right.c1[v] = mulAdd<G>(loadLanes<G>(lanes, pr + 1), er, right.c1[v]);
                left.c2[v] = mulAdd<G>(loadLanes<G>(lanes, pl + 2), el, left.c2[v]);
                right.c2[v] = mulAdd<G>(loadLanes<G>(lanes, pr + 2), er, right.c2[v]);
                storeLanes<G>(lanes, pl, left.c0[v]);
                storeLanes<G>(lanes, pl + 1, left.c1[v]);
                storeLanes<G>(lanes, pl + 2, left.c2[v]);
                storeLanes<G>(lanes, pr, right.c0[v]);
                storeLanes<G>(lanes, pr + 1, right.c1[v]);
                storeLanes<G>(lanes, pr + 2, right.c2[v]);
                sumLeft[v] +=
                    left.c0[v] * left.c0[v] + left.c1[v] * left.c1[v] + left.c2[v] * left.c2[v];
                sumRight[v] += right.c0[v] * right.c0[v] + right.c1[v] * right.c1[v] +
                               right.c2[v] * right.c2[v];
            }
        }
    };
    const auto fromArray = [back](int i) __attribute__((always_inline)) {
        return factor<G>(back + i);
    };
    const Factor<G> leftHeld = factor<G>(back + (lF <= lL ? lL : 1));
    const Factor<G> rightHeld = factor<G>(back + (rF <= rL ? rF : 1));
    const auto leftFixed = [leftHeld](int) __attribute__((always_inline)) {
        return leftHeld;
    };
    const auto rightFixed = [rightHeld](int) __attribute__((always_inline)) {
        return rightHeld;
    };
    // The settled stretches hold links 1 .. leftEnd − 1 and 1 .. rightEnd − 1 (link 0 is the
    // end point of each lead); the links fall into runs where each side is either held or read.
    const int leftEnd = std::min(common, lF <= lL ? iS - lF : 1);
    const int rightEnd = std::min(common, rF <= rL ? rL - iE : 1);
    int bounds[] = {0, std::min(1, common), std::max(leftEnd, 1), std::max(rightEnd, 1), common};
    std::sort(bounds, bounds + 5);
    for (int q = 0; q < 4; ++q) {
        const int k0 = std::min(bounds[q], common);
        const int k1 = std::min(bounds[q + 1], common);
        if (k0 >= k1) {
            continue;
        }
        const bool leftHeldRun = k0 >= 1 && k0 < leftEnd;
        const bool rightHeldRun = k0 >= 1 && k0 < rightEnd;
        if (leftHeldRun && rightHeldRun) {
            links(k0, k1, leftFixed, rightFixed);
        } else if (leftHeldRun) {
            links(k0, k1, leftFixed, fromArray);
        } else if (rightHeldRun) {
            links(k0, k1, fromArray, rightFixed);
        } else {
            links(k0, k1, fromArray, fromArray);
        }
    }
    double rest[L];
    for (int l = 0; l < L; ++l) {
        rest[l] = 0;
    }
    if (leftCount > common) {
        leadBack<-1, S, G>(psi, back, iS - 1 - common, leftCount - common, lF, lL, iS - common,
                           rest);
    } else if (rightCount > common) {
        leadBack<1, S, G>(psi, back, iE + 1 + common, rightCount - common, rF, rL, iE + common,
                          rest);
    }
    for (int v = 0; v < S; ++v) {
        double sum[G];
        laneSums<G>(sumLeft[v] + sumRight[v], sum);
        for (int g = 0; g < G; ++g) {
            sums[v * G + g] = sum[g] + rest[v * G + g];
        }
    }
}

// All three channels: leads channel by channel with the factors of the case, the transport
// region by 3 × 3 block elimination with this step's couplings and PrepareCoupledStep's blocks.
// S vectors of G lanes each; sums[l] receives Σ |x|² of lane l.
template <int S, int G>
[[gnu::always_inline]] inline void stepAllChannels(const RunState& run, const LaneAmplitudes* lanes,
                                                   double* sums) {
    constexpr int L = S * G;
    const SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const double lambda = solver.lambda;
    const double* b = solver.link.data();
    const double* d = solver.diagonal.data();
    const Complex* inversePivot = solver.inversePivot.data();
    const Complex* chain = solver.chainFactor.data();
    const Complex* back = solver.backFactor.data();
    const Complex* beta = solver.leadRhsFactor.data();
    const double* inverse = solver.transportInverse.data();
    Complex* psi[L];
    Complex* y[L];
    for (int l = 0; l < L; ++l) {
        psi[l] = lanes[l].psi;
        y[l] = lanes[l].work;
    }

    Vec<G> yl[S][3];
    Vec<G> yr[S][3];
    // Forward sweeps through both leads in place; ψ of the lead points next to the transport
    // region is kept for its right-hand side.
    Vec<G> oldLeft[S][3];
    Vec<G> oldRight[S][3];
    for (int v = 0; v < S; ++v) {
        for (int c = 0; c < 3; ++c) {
            yl[v][c] = yr[v][c] = oldLeft[v][c] = oldRight[v][c] = Vec<G>{};
        }
    }
    if (iS > 1) {
        leadForward<1, S, G>(psi, d, inversePivot, chain, back, beta, lambda, b[iS - 1], 1, iS - 1,
                             solver.leftSteadyFirst, solver.leftSteadyLast, oldLeft, yl);
    }
    if (iE < n) {
        leadForward<-1, S, G>(psi, d, inversePivot, chain, back, beta, lambda, b[iE], n, iE + 1,
                              solver.rightSteadyFirst, solver.rightSteadyLast, oldRight, yr);
    }

    // Transport region forward: Y_j = P_j⁻¹ (r_i − b_{i−1} Y_{j−1}) (Y_0 = y_{iS−1}; at iE the
    // right lead's b_iE y_{iE+1} too), then x_i = Y_j + F_j x_{i+1} with F_j = −b_i P_j⁻¹.
    Carried<S, G> previous;
    for (int v = 0; v < S; ++v) {
        previous.c0[v] = yl[v][0];
        previous.c1[v] = yl[v][1];
        previous.c2[v] = yl[v][2];
    }
    for (int i = iS; i <= iE; ++i) {
        const int j = i - iS + 1;
        const PointCouplings<G> couplings = rhsCouplings<G>(solver.couplings, j);
        const double bl = b[i - 1];
        const double br = b[i];
        const double* g = inverse + 36 * j;
#pragma GCC unroll 8
        for (int v = 0; v < S; ++v) {
            Complex* const* lanePsi = psi + v * G;
            Vec<G> x[3];
            Vec<G> left[3];
            Vec<G> right[3];
            for (int c = 0; c < 3; ++c) {
                x[c] = loadLanes<G>(lanePsi, at(i, c));
                left[c] = i == iS ? oldLeft[v][c] : loadLanes<G>(lanePsi, at(i - 1, c));
                right[c] = i == iE ? oldRight[v][c] : loadLanes<G>(lanePsi, at(i + 1, c));
            }
            Vec<G> r[3];
            transportRhs<G>(lambda, d[i], bl, br, couplings, x, left, right, r);
            const Vec<G> blVec = splat<G>(bl);
            r[0] -= blVec * previous.c0[v];
            r[1] -= blVec * previous.c1[v];
            r[2] -= blVec * previous.c2[v];
            if (i == iE) {
                const Vec<G> brVec = splat<G>(b[iE]);
                for (int c = 0; c < 3; ++c) {
                    r[c] -= brVec * yr[v][c];
                }
            }
            Vec<G> next[3];
            for (int c = 0; c < 3; ++c) {
                next[c] = mulAdd<G>(mulAdd<G>(times<G>(preparedFactor<G>(g + 12 * c), r[0]),
                                              preparedFactor<G>(g + 12 * c + 4), r[1]),
                                    preparedFactor<G>(g + 12 * c + 8), r[2]);
                storeLanes<G>(y + v * G, at(i, c), next[c]);
            }
            previous.c0[v] = next[0];
            previous.c1[v] = next[1];
            previous.c2[v] = next[2];
        }
    }

    // Back substitution through the transport region.
    Carried<S, G> x = previous;
    Vec<G> transportSums[S];
    for (int v = 0; v < S; ++v) {
        Complex* const* lanePsi = psi + v * G;
        transportSums[v] = x.c0[v] * x.c0[v] + x.c1[v] * x.c1[v] + x.c2[v] * x.c2[v];
        storeLanes<G>(lanePsi, at(iE, 0), x.c0[v]);
        storeLanes<G>(lanePsi, at(iE, 1), x.c1[v]);
        storeLanes<G>(lanePsi, at(iE, 2), x.c2[v]);
    }
    for (int i = iE - 1; i >= iS; --i) {
        const double* g = inverse + 36 * (i - iS + 1);
        const Vec<G> br = splat<G>(b[i]);
#pragma GCC unroll 8
        for (int v = 0; v < S; ++v) {
            const Vec<G> xv[3] = {x.c0[v], x.c1[v], x.c2[v]};
            Vec<G> next[3];
            for (int c = 0; c < 3; ++c) {
                const Vec<G> gx =
                    mulAdd<G>(mulAdd<G>(times<G>(preparedFactor<G>(g + 12 * c), xv[0]),
                                        preparedFactor<G>(g + 12 * c + 4), xv[1]),
                              preparedFactor<G>(g + 12 * c + 8), xv[2]);
                next[c] = loadLanes<G>(y + v * G, at(i, c)) - br * gx;
                storeLanes<G>(psi + v * G, at(i, c), next[c]);
            }
            x.c0[v] = next[0];
            x.c1[v] = next[1];
            x.c2[v] = next[2];
            transportSums[v] += x.c0[v] * x.c0[v] + x.c1[v] * x.c1[v] + x.c2[v] * x.c2[v];
        }
    }

    // Back substitution outwards through both leads.
    double leads[L];
    leadsBack<S, G>(solver, psi, back, iS, iE, n, leads);
    for (int v = 0; v < S; ++v) {
        double transport[G];
        laneSums<G>(transportSums[v], transport);
        for (int g = 0; g < G; ++g) {
            sums[v * G + g] = transport[g] + leads[v * G + g];
        }
    }
}

// Lane `lane` multiplied by 1/√sum over all 3N amplitudes, or over channel 0 alone when channels
// 1 and 2 are 0 (they would stay 0).
void normalise(const RunState& run, const LaneAmplitudes& lane, double sum, bool channelZeroOnly) {
    const int n = run.gridPoints;
    const double scale = 1.0 / std::sqrt(sum);
    Complex* amplitudes = lane.psi;
    if (channelZeroOnly) {
        for (int i = 1; i <= n; ++i) {
            amplitudes[at(i, 0)] *= scale;
        }
    } else {
        for (int k = 1; k <= 3 * n; ++k) {
            amplitudes[k] *= scale;
        }
    }
}

// Two lanes in the two halves of AVX registers, each then normalised (with AVX's wider
// multiplies, the same products).
__attribute__((target("avx2"), flatten)) void stepAllChannelsTwo(const RunState& run,
                                                                 const LaneAmplitudes* lanes) {
    double sums[2];
    stepAllChannels<1, 2>(run, lanes, sums);
    normalise(run, lanes[0], sums[0], false);
    normalise(run, lanes[1], sums[1], false);
}

// One sweep of L lanes, each lane normalised as soon as its sweep is done (while its amplitudes
// are still in the cache). With more than one lane, channel 0 alone is swept through `scratch`
// (LaneScratchSize doubles, 64-byte aligned), which also normalises.
template <int L>
void stepRound(const RunState& run, const LaneAmplitudes* lanes, bool channelZeroOnly,
               double* scratch) {
    double sums[L];
    if (channelZeroOnly) {
        if constexpr (L == 1) {
            stepChannelZero<1>(run, lanes, sums);
            normalise(run, lanes[0], sums[0], true);
        } else if (L == 4 && BestVectorUnit() == VectorUnit::avx512) {
            stepChannelZeroFourAvx512(run, lanes, scratch);
        } else if (L == 4 && BestVectorUnit() == VectorUnit::avx2) {
            stepChannelZeroFourAvx2(run, lanes, scratch);
        } else {
            for (int l = 0; l < L; l += 2) {
                stepChannelZeroAcross<2>(run, lanes + l, scratch);
            }
        }
        return;
    }
    constexpr int kPair = std::min(L, 2);
    for (int l = 0; l < L; l += kPair) {
        if constexpr (kPair == 2) {
            if (BestVectorUnit() != VectorUnit::sse2) {
                stepAllChannelsTwo(run, lanes + l);
                continue;
            }
            stepAllChannels<2, 1>(run, lanes + l, sums + l);
        } else {
            stepAllChannels<1, 1>(run, lanes + l, sums + l);
        }
        for (int k = l; k < l + kPair; ++k) {
            normalise(run, lanes[k], sums[k], false);
        }
    }
}

}  // namespace

void PrepareCoupledStep(RunState& shared) {
    SolverStorage& solver = shared.solver;
    if (solver.leadRhsFactorStale) {
        FillLeadRhsFactor(shared);
    }
    transportInverses(shared, solver.transportInverse.data());
}

std::size_t LaneScratchSize(int gridPoints) {
    // 2 × kMaxSweepLanes doubles a point for points 0..N, and room to align the start.
    return 2 * kMaxSweepLanes * (static_cast<std::size_t>(gridPoints) + 1) + 8;
}

void StepLanes(const RunState& shared, std::span<const LaneAmplitudes> lanes, bool channelZeroOnly,
               std::span<double> scratch) {
    double* aligned = nullptr;
    if (scratch.size() >= LaneScratchSize(shared.gridPoints)) {
        const auto address = reinterpret_cast<std::uintptr_t>(scratch.data());
        aligned = scratch.data() + ((64 - address % 64) % 64) / sizeof(double);
    }
    // Rounds of four, then two, then one: the widths the lanes fill vectors with. Without the
    // scratch, one at a time (the same results).
    const std::size_t widest = aligned != nullptr ? 4 : 1;
    std::size_t k = 0;
    while (k < lanes.size()) {
        const std::size_t left = lanes.size() - k;
        const LaneAmplitudes* round = lanes.data() + k;
        if (left >= 4 && widest >= 4) {
            stepRound<4>(shared, round, channelZeroOnly, aligned);
            k += 4;
        } else if (left >= 2 && widest >= 2) {
            stepRound<2>(shared, round, channelZeroOnly, aligned);
            k += 2;
        } else {
            stepRound<1>(shared, round, channelZeroOnly, aligned);
            k += 1;
        }
    }
}
