#include "engine/lane_coupled.h"

#include <algorithm>
#include <cstring>

#include "engine/lane_arithmetic.h"
#include "engine/run_state.h"

using namespace lanes;

namespace {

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
    const SolverFactors f = FactorsOf(run);
    const CouplingTables& p = solver.couplings;
    Complex fill[9] = {};  // previous fill
    fill[0] = fill[4] = fill[8] = f.back[f.iS - 1];
    for (int i = f.iS; i <= f.iE; ++i) {
        const int j = i - f.iS + 1;
        const double bl = f.b[i - 1];
        Complex diag{f.d[i], f.lambda};
        if (i == f.iE && f.iE < f.n) {
            diag += f.b[f.iE] * f.back[f.iE + 1];
        }
        Complex m[9];
        for (int k = 0; k < 9; ++k) {
            m[k] = bl * fill[k];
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
        const double br = f.b[i];
        for (int k = 0; k < 9; ++k) {
            const Complex entry = mul(c[k], inverseDet);
            g[4 * k] = entry.real();
            g[4 * k + 1] = entry.real();
            g[4 * k + 2] = -entry.imag();
            g[4 * k + 3] = entry.imag();
            fill[k] = -br * entry;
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

// Transport region forward: Y_j = P_j⁻¹ (r_i − b_{i−1} Y_{j−1}) (Y_0 = y_{iS−1}, the left lead's
// y in `previous`; at iE the right lead's b_iE y_{iE+1} too), each Y_j into the lanes' work
// vectors y; `previous` ends as Y_T. oldLeft and oldRight hold ψ of the lead points next to the
// region, yr the right lead's y there.
template <int S, int G>
[[gnu::always_inline]] inline void transportForward(
    const SolverFactors& f, const CouplingTables& tables, Complex* const* psi, Complex* const* y,
    const Vec<G> (*oldLeft)[3], const Vec<G> (*oldRight)[3], const Vec<G> (*yr)[3],
    Carried<S, G>& previous) {
    for (int i = f.iS; i <= f.iE; ++i) {
        const int j = i - f.iS + 1;
        const PointCouplings<G> couplings = rhsCouplings<G>(tables, j);
        const double bl = f.b[i - 1];
        const double br = f.b[i];
        const double* g = f.transportInverse + 36 * j;
#pragma GCC unroll 8
        for (int v = 0; v < S; ++v) {
            Complex* const* lanePsi = psi + v * G;
            Vec<G> x[3];
            Vec<G> left[3];
            Vec<G> right[3];
            for (int c = 0; c < 3; ++c) {
                x[c] = loadLanes<G>(lanePsi, at(i, c));
                left[c] = i == f.iS ? oldLeft[v][c] : loadLanes<G>(lanePsi, at(i - 1, c));
                right[c] = i == f.iE ? oldRight[v][c] : loadLanes<G>(lanePsi, at(i + 1, c));
            }
            Vec<G> r[3];
            transportRhs<G>(f.lambda, f.d[i], bl, br, couplings, x, left, right, r);
            const Vec<G> blVec = splat<G>(bl);
            r[0] -= blVec * previous.c0[v];
            r[1] -= blVec * previous.c1[v];
            r[2] -= blVec * previous.c2[v];
            if (i == f.iE) {
                const Vec<G> brVec = splat<G>(f.b[f.iE]);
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
}

// Back substitution through the transport region, x_i = Y_j + F_j x_{i+1} with F_j = −b_i P_j⁻¹,
// from x = Y_T at iE (in `x`, which ends as x of iS) into ψ; sums[v] receives Σ |x|² of vector
// v's pairs.
template <int S, int G>
[[gnu::always_inline]] inline void transportBack(const SolverFactors& f, Complex* const* psi,
                                                 Complex* const* y, Carried<S, G>& x,
                                                 Vec<G>* transportSums) {
    for (int v = 0; v < S; ++v) {
        Complex* const* lanePsi = psi + v * G;
        transportSums[v] = x.c0[v] * x.c0[v] + x.c1[v] * x.c1[v] + x.c2[v] * x.c2[v];
        storeLanes<G>(lanePsi, at(f.iE, 0), x.c0[v]);
        storeLanes<G>(lanePsi, at(f.iE, 1), x.c1[v]);
        storeLanes<G>(lanePsi, at(f.iE, 2), x.c2[v]);
    }
    for (int i = f.iE - 1; i >= f.iS; --i) {
        const double* g = f.transportInverse + 36 * (i - f.iS + 1);
        const Vec<G> br = splat<G>(f.b[i]);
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
}

// All three channels: leads channel by channel with the factors of the case, the transport
// region by 3 × 3 block elimination with this step's couplings and PrepareCoupledStep's blocks.
// S vectors of G lanes each; sums[l] receives Σ |x|² of lane l.
template <int S, int G>
[[gnu::always_inline]] inline void stepAllChannels(const RunState& run, const LaneAmplitudes* lanes,
                                                   double* sums) {
    constexpr int L = S * G;
    const SolverStorage& solver = run.solver;
    const SolverFactors f = FactorsOf(run);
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
    if (f.iS > 1) {
        leadForward<1, S, G>(psi, f.d, f.inversePivot, f.chain, f.back, f.beta, f.lambda,
                             f.b[f.iS - 1], 1, f.iS - 1, solver.leftSteadyFirst,
                             solver.leftSteadyLast, oldLeft, yl);
    }
    if (f.iE < f.n) {
        leadForward<-1, S, G>(psi, f.d, f.inversePivot, f.chain, f.back, f.beta, f.lambda,
                              f.b[f.iE], f.n, f.iE + 1, solver.rightSteadyFirst,
                              solver.rightSteadyLast, oldRight, yr);
    }

    // The transport region by 3 × 3 blocks: forward from the left lead's y, then back from iE.
    Carried<S, G> previous;
    for (int v = 0; v < S; ++v) {
        previous.c0[v] = yl[v][0];
        previous.c1[v] = yl[v][1];
        previous.c2[v] = yl[v][2];
    }
    transportForward<S, G>(f, solver.couplings, psi, y, oldLeft, oldRight, yr, previous);
    Carried<S, G> x = previous;
    Vec<G> transportSums[S];
    transportBack<S, G>(f, psi, y, x, transportSums);

    // Back substitution outwards through both leads.
    double leads[L];
    leadsBack<S, G>(solver, psi, f.back, f.iS, f.iE, f.n, leads);
    for (int v = 0; v < S; ++v) {
        double transport[G];
        laneSums<G>(transportSums[v], transport);
        for (int g = 0; g < G; ++g) {
            sums[v * G + g] = transport[g] + leads[v * G + g];
        }
    }
}

#if defined(__x86_64__)
// Two lanes in the two halves of AVX registers, each then normalised (with AVX's wider
// multiplies, the same products).
__attribute__((target("avx2"), flatten)) void stepAllChannelsTwo(const RunState& run,
                                                                 const LaneAmplitudes* lanes) {
    double sums[2];
    stepAllChannels<1, 2>(run, lanes, sums);
    normalise(run, lanes[0], sums[0], false);
    normalise(run, lanes[1], sums[1], false);
}
#endif

}  // namespace

void TransportInverses(const RunState& run, double* inverse) {
    transportInverses(run, inverse);
}

void SweepAllChannels(const RunState& run, const LaneAmplitudes& lane, double& sum) {
    stepAllChannels<1, 1>(run, &lane, &sum);
}

void SweepAllChannelsPair(const RunState& run, const LaneAmplitudes* lanes) {
#if defined(__x86_64__)
    if (BestVectorUnit() != VectorUnit::sse2) {
        stepAllChannelsTwo(run, lanes);
        return;
    }
#endif
    // Two vectors of one lane each: the portable path.
    double sums[2];
    stepAllChannels<2, 1>(run, lanes, sums);
    normalise(run, lanes[0], sums[0], false);
    normalise(run, lanes[1], sums[1], false);
}
