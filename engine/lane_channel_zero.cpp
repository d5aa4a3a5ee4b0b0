#include "engine/lane_channel_zero.h"

#include <cmath>
#include <cstring>

#include "engine/lane_arithmetic.h"
#include "engine/run_state.h"

using namespace lanes;

namespace {

// (iλ − d) ψ − bLeft ψLeft − bRight ψRight: one row of the right-hand side.
inline Complex rhsRow(double lambda, double d, Complex psi, double bLeft, Complex psiLeft,
                      double bRight, Complex psiRight) {
    return {
        -d * psi.real() - lambda * psi.imag() - bLeft * psiLeft.real() - bRight * psiRight.real(),
        -d * psi.imag() + lambda * psi.real() - bLeft * psiLeft.imag() - bRight * psiRight.imag()};
}

// Channel 0 alone, the whole grid as one tridiagonal system with the factors of the case, for
// grids that fit in the cache: y in the lanes' work vectors at their channel-0 entries, x written
// to ψ by the back substitution (not yet normalised). sums[l] receives Σ |x|² of lane l. On these
// grids this measured faster than the packed sweep below, whose fewer cache lines pay only once
// the grid outgrows the cache; both give the same values.
template <int L>
void stepChannelZeroInCache(const RunState& run, const LaneAmplitudes* lanes, double* sums) {
    const SolverFactors f = FactorsOf(run);
    Complex* psi[L];
    Complex* y[L];
    for (int l = 0; l < L; ++l) {
        psi[l] = lanes[l].psi;
        y[l] = lanes[l].work;
    }
    const Complex zero{0, 0};

    // Forward sweeps: left chain 1..iE − 1 rightwards, right chain N..iE + 1 leftwards.
    const int leftCount = f.iE - 1;
    const int rightCount = f.n - f.iE;
    const int common = leftCount < rightCount ? leftCount : rightCount;
    Complex yLeft[L];
    Complex yRight[L];
#pragma GCC unroll 8
    for (int l = 0; l < L; ++l) {
        const Complex* p = psi[l];
        yLeft[l] = mul(rhsRow(f.lambda, f.d[1], p[at(1, 0)], f.b[0], zero, f.b[1], p[at(2, 0)]),
                       f.inversePivot[1]);
        y[l][at(1, 0)] = yLeft[l];
        yRight[l] = mul(rhsRow(f.lambda, f.d[f.n], p[at(f.n, 0)], f.b[f.n - 1], p[at(f.n - 1, 0)],
                               f.b[f.n], zero),
                        f.inversePivot[f.n]);
        y[l][at(f.n, 0)] = yRight[l];
    }
    for (int k = 1; k < common; ++k) {
        const int i = 1 + k;
        const int m = f.n - k;
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            const Complex* p = psi[l];
            const Complex rLeft = rhsRow(f.lambda, f.d[i], p[at(i, 0)], f.b[i - 1], p[at(i - 1, 0)],
                                         f.b[i], p[at(i + 1, 0)]);
            const Complex rRight = rhsRow(f.lambda, f.d[m], p[at(m, 0)], f.b[m - 1],
                                          p[at(m - 1, 0)], f.b[m], p[at(m + 1, 0)]);
            yLeft[l] = mulAdd(mul(rLeft, f.inversePivot[i]), f.chain[i], yLeft[l]);
            yRight[l] = mulAdd(mul(rRight, f.inversePivot[m]), f.chain[m], yRight[l]);
            y[l][at(i, 0)] = yLeft[l];
            y[l][at(m, 0)] = yRight[l];
        }
    }
    for (int i = 1 + (common > 0 ? common : 1); i <= leftCount; ++i) {
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            const Complex* p = psi[l];
            const Complex r = rhsRow(f.lambda, f.d[i], p[at(i, 0)], f.b[i - 1], p[at(i - 1, 0)],
                                     f.b[i], p[at(i + 1, 0)]);
            yLeft[l] = mulAdd(mul(r, f.inversePivot[i]), f.chain[i], yLeft[l]);
            y[l][at(i, 0)] = yLeft[l];
        }
    }
    for (int m = f.n - (common > 0 ? common : 1); m > f.iE; --m) {
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            const Complex* p = psi[l];
            const Complex r = rhsRow(f.lambda, f.d[m], p[at(m, 0)], f.b[m - 1], p[at(m - 1, 0)],
                                     f.b[m], p[at(m + 1, 0)]);
            yRight[l] = mulAdd(mul(r, f.inversePivot[m]), f.chain[m], yRight[l]);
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
        const Complex rMeet = rhsRow(f.lambda, f.d[f.iE], p[at(f.iE, 0)], f.b[f.iE - 1],
                                     p[at(f.iE - 1, 0)], f.b[f.iE], p[at(f.iE + 1, 0)]);
        const Complex xMeet = mul(
            Complex{rMeet.real() - f.b[f.iE - 1] * yLeft[l].real() - f.b[f.iE] * yRight[l].real(),
                    rMeet.imag() - f.b[f.iE - 1] * yLeft[l].imag() - f.b[f.iE] * yRight[l].imag()},
            f.inversePivot[f.iE]);
        p[at(f.iE, 0)] = xMeet;
        sumLeft[l] = norm2(xMeet);
        sumRight[l] = 0;
        xLeft[l] = xMeet;
        xRight[l] = xMeet;
    }
    for (int k = 0; k < common; ++k) {
        const int i = f.iE - 1 - k;
        const int m = f.iE + 1 + k;
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            xLeft[l] = mulAdd(y[l][at(i, 0)], f.back[i], xLeft[l]);
            xRight[l] = mulAdd(y[l][at(m, 0)], f.back[m], xRight[l]);
            psi[l][at(i, 0)] = xLeft[l];
            psi[l][at(m, 0)] = xRight[l];
            sumLeft[l] += norm2(xLeft[l]);
            sumRight[l] += norm2(xRight[l]);
        }
    }
    for (int i = f.iE - 1 - common; i >= 1; --i) {
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            xLeft[l] = mulAdd(y[l][at(i, 0)], f.back[i], xLeft[l]);
            psi[l][at(i, 0)] = xLeft[l];
            sumLeft[l] += norm2(xLeft[l]);
        }
    }
    for (int m = f.iE + 1 + common; m <= f.n; ++m) {
#pragma GCC unroll 8
        for (int l = 0; l < L; ++l) {
            xRight[l] = mulAdd(y[l][at(m, 0)], f.back[m], xRight[l]);
            psi[l][at(m, 0)] = xRight[l];
            sumRight[l] += norm2(xRight[l]);
        }
    }
    for (int l = 0; l < L; ++l) {
        sums[l] = sumLeft[l] + sumRight[l];
    }
}

// The factors of a point inside a lead's settled stretch (see SolverStorage): the same at every
// point of it, so the single-lane sweep keeps them in registers there instead of streaming five
// arrays. Reading them from here or from the arrays gives the same values.
struct HeldFactors {
    double d = 0;
    double b = 0;  // both links
    Complex inversePivot;
    Complex chain;
    Complex back;
};

HeldFactors heldAt(const SolverFactors& f, int reference) {
    return {f.d[reference], f.b[reference], f.inversePivot[reference], f.chain[reference],
            f.back[reference]};
}

// How far ahead of the point at hand the packed sweep asks for ψ's cache lines (96 points, about
// 4.6 KB), in the forward sweep for reading and in the last pass for writing: on grids larger than
// the cache the processor's own prefetch, over the four streams of two chains, measured 20–25 %
// slower. Near the ends of ψ the request stays inside it.
constexpr int kPrefetchAmplitudes = 96 * 3;

template <int Write>
inline void prefetchNear(const Complex* psi, int n, int amplitude) {
    const int last = 3 * n;
    __builtin_prefetch(psi + (amplitude < 1 ? 1 : (amplitude > last ? last : amplitude)), Write);
}

// One chain of the single-lane sweep: the ψ of the points before, at and after the current one,
// and the carried y.
struct ChainCarry {
    Complex prev;
    Complex here;
    Complex next;
    Complex y;
};

// y_i of one forward link at point i (ψ of i − 1, i, i + 1 in `c`).
template <bool Held>
[[gnu::always_inline]] inline Complex forwardLink(const SolverFactors& f, const HeldFactors& h,
                                                  int i, const ChainCarry& c) {
    const double d = Held ? h.d : f.d[i];
    const double bLeft = Held ? h.b : f.b[i - 1];
    const double bRight = Held ? h.b : f.b[i];
    const Complex inverse = Held ? h.inversePivot : f.inversePivot[i];
    const Complex chain = Held ? h.chain : f.chain[i];
    return mulAdd(mul(rhsRow(f.lambda, d, c.here, bLeft, c.prev, bRight, c.next), inverse), chain,
                  c.y);
}

// The left chain's link at point i (moving rightwards) and the right chain's at point m (moving
// leftwards); each stores its y at its point of `packed`.
template <bool Held>
[[gnu::always_inline]] inline void linkRightwards(const SolverFactors& f, const HeldFactors& h,
                                                  const Complex* psi, Complex* packed, int i,
                                                  ChainCarry& c) {
    c.prev = c.here;
    c.here = c.next;
    c.next = psi[at(i + 1, 0)];
    prefetchNear<0>(psi, f.n, at(i, 0) + kPrefetchAmplitudes);
    c.y = forwardLink<Held>(f, h, i, c);
    packed[i] = c.y;
}
template <bool Held>
[[gnu::always_inline]] inline void linkLeftwards(const SolverFactors& f, const HeldFactors& h,
                                                 const Complex* psi, Complex* packed, int m,
                                                 ChainCarry& c) {
    c.next = c.here;
    c.here = c.prev;
    c.prev = psi[at(m - 1, 0)];
    prefetchNear<0>(psi, f.n, at(m, 0) - kPrefetchAmplitudes);
    c.y = forwardLink<Held>(f, h, m, c);
    packed[m] = c.y;
}

// One back-substitution link at point i: x_i = y_i + back_i x_{i±1}, stored over y; the norm.
template <bool Held>
[[gnu::always_inline]] inline void backLink(const SolverFactors& f, const HeldFactors& h,
                                            Complex* packed, int i, Complex& x, double& sum) {
    x = mulAdd(packed[i], Held ? h.back : f.back[i], x);
    packed[i] = x;
    sum += norm2(x);
}

// Grids of more points than this outgrow the cache with the step's other arrays (ψ alone is 6 MiB
// there).
constexpr int kPackedGridPoints = 1 << 17;

// Calls body.template operator()<leftHeld, rightHeld>(from, to) over [begin, end), split where
// either chain enters or leaves its settled stretch, given as half-open ranges of the loop index.
template <typename Body>
void splitByHeld(int begin, int end, int leftFrom, int leftTo, int rightFrom, int rightTo,
                 Body&& body) {
    const int cuts[6] = {begin, end, leftFrom, leftTo, rightFrom, rightTo};
    int count = 0;
    int sorted[6];
    for (int cut : cuts) {
        if (cut < begin || cut > end) {
            continue;
        }
        int k = count++;
        while (k > 0 && sorted[k - 1] > cut) {
            sorted[k] = sorted[k - 1];
            --k;
        }
        sorted[k] = cut;
    }
    for (int k = 0; k + 1 < count; ++k) {
        const int from = sorted[k];
        const int to = sorted[k + 1];
        if (from >= to) {
            continue;
        }
        const bool left = leftFrom <= from && from < leftTo;
        const bool right = rightFrom <= from && from < rightTo;
        if (left && right) {
            body.template operator()<true, true>(from, to);
        } else if (left) {
            body.template operator()<true, false>(from, to);
        } else if (right) {
            body.template operator()<false, true>(from, to);
        } else {
            body.template operator()<false, false>(from, to);
        }
    }
}

// Channel 0 alone, as stepChannelZeroInCache, for grids larger than the cache: a
// forward chain from each wall, meeting at iE, then back substitution outwards from there, the
// two chains interleaved. y, and then x, go to the lane's work vector packed one point to an entry
// (work[i]), a third of the cache lines channel 0 spans in ψ; ψ is read once at the start and
// written once at the end, with x already multiplied by 1/√Σ|x|² (the normalisation fused in).
void stepChannelZeroPacked(const RunState& run, const LaneAmplitudes& lane) {
    const SolverFactors f = FactorsOf(run);
    const SolverStorage& solver = run.solver;
    Complex* psi = lane.psi;
    Complex* packed = lane.work;
    const Complex zero{0, 0};
    const int lsf = solver.leftSteadyFirst;
    const int lsl = solver.leftSteadyLast;
    const int rsf = solver.rightSteadyFirst;
    const int rsl = solver.rightSteadyLast;
    const bool leftHolds = lsf <= lsl;
    const bool rightHolds = rsf <= rsl;
    const HeldFactors heldLeft = leftHolds ? heldAt(f, lsl) : HeldFactors{};
    const HeldFactors heldRight = rightHolds ? heldAt(f, rsf) : HeldFactors{};
    const int none = 0;  // an empty settled range

    // Forward sweeps: left chain 1..iE − 1 rightwards, right chain N..iE + 1 leftwards.
    const int leftCount = f.iE - 1;
    const int rightCount = f.n - f.iE;
    const int common = leftCount < rightCount ? leftCount : rightCount;
    ChainCarry left{zero, psi[at(1, 0)], psi[at(2, 0)], zero};
    ChainCarry right{psi[at(f.n - 1, 0)], psi[at(f.n, 0)], zero, zero};
    left.y = mul(rhsRow(f.lambda, f.d[1], left.here, f.b[0], zero, f.b[1], left.next),
                 f.inversePivot[1]);
    packed[1] = left.y;
    right.y = mul(rhsRow(f.lambda, f.d[f.n], right.here, f.b[f.n - 1], right.prev, f.b[f.n], zero),
                  f.inversePivot[f.n]);
    packed[f.n] = right.y;
    // Loop index k: left point 1 + k, right point N − k.
    splitByHeld(1, common, leftHolds ? lsf - 1 : none, leftHolds ? lsl : none,
                rightHolds ? f.n - rsl : none, rightHolds ? f.n - rsf + 1 : none,
                [&]<bool HeldL, bool HeldR>(int from, int to) {
                    ChainCarry l = left;
                    ChainCarry r = right;
                    for (int k = from; k < to; ++k) {
                        linkRightwards<HeldL>(f, heldLeft, psi, packed, 1 + k, l);
                        linkLeftwards<HeldR>(f, heldRight, psi, packed, f.n - k, r);
                    }
                    left = l;
                    right = r;
                });
    // The longer chain alone (loop index: the point).
    splitByHeld(1 + (common > 0 ? common : 1), leftCount + 1, leftHolds ? lsf : none,
                leftHolds ? lsl + 1 : none, none, none, [&]<bool HeldL, bool>(int from, int to) {
                    ChainCarry l = left;
                    for (int i = from; i < to; ++i) {
                        linkRightwards<HeldL>(f, heldLeft, psi, packed, i, l);
                    }
                    left = l;
                });
    // Loop index N − m.
    splitByHeld(common > 0 ? common : 1, f.n - f.iE, rightHolds ? f.n - rsl : none,
                rightHolds ? f.n - rsf + 1 : none, none, none,
                [&]<bool HeldR, bool>(int from, int to) {
                    ChainCarry r = right;
                    for (int k = from; k < to; ++k) {
                        linkLeftwards<HeldR>(f, heldRight, psi, packed, f.n - k, r);
                    }
                    right = r;
                });

    // The meeting point iE (its ψ and its neighbours' are still those of the step's start), then
    // back substitution outwards from it, both chains interleaved; the norm on the way.
    const Complex rMeet = rhsRow(f.lambda, f.d[f.iE], psi[at(f.iE, 0)], f.b[f.iE - 1],
                                 psi[at(f.iE - 1, 0)], f.b[f.iE], psi[at(f.iE + 1, 0)]);
    const Complex xMeet =
        mul(Complex{rMeet.real() - f.b[f.iE - 1] * left.y.real() - f.b[f.iE] * right.y.real(),
                    rMeet.imag() - f.b[f.iE - 1] * left.y.imag() - f.b[f.iE] * right.y.imag()},
            f.inversePivot[f.iE]);
    packed[f.iE] = xMeet;
    double sumLeft = norm2(xMeet);
    double sumRight = 0;
    Complex xLeft = xMeet;
    Complex xRight = xMeet;
    // Loop index k: left point iE − 1 − k, right point iE + 1 + k.
    splitByHeld(0, common, leftHolds ? f.iE - 1 - lsl : none, leftHolds ? f.iE - lsf : none,
                rightHolds ? rsf - f.iE - 1 : none, rightHolds ? rsl - f.iE : none,
                [&]<bool HeldL, bool HeldR>(int from, int to) {
                    Complex xl = xLeft;
                    Complex xr = xRight;
                    double sl = sumLeft;
                    double sr = sumRight;
                    for (int k = from; k < to; ++k) {
                        backLink<HeldL>(f, heldLeft, packed, f.iE - 1 - k, xl, sl);
                        backLink<HeldR>(f, heldRight, packed, f.iE + 1 + k, xr, sr);
                    }
                    xLeft = xl;
                    xRight = xr;
                    sumLeft = sl;
                    sumRight = sr;
                });
    splitByHeld(common, f.iE - 1, leftHolds ? f.iE - 1 - lsl : none, leftHolds ? f.iE - lsf : none,
                none, none, [&]<bool HeldL, bool>(int from, int to) {
                    Complex xl = xLeft;
                    double sl = sumLeft;
                    for (int k = from; k < to; ++k) {
                        backLink<HeldL>(f, heldLeft, packed, f.iE - 1 - k, xl, sl);
                    }
                    xLeft = xl;
                    sumLeft = sl;
                });
    splitByHeld(common, f.n - f.iE, rightHolds ? rsf - f.iE - 1 : none,
                rightHolds ? rsl - f.iE : none, none, none,
                [&]<bool HeldR, bool>(int from, int to) {
                    Complex xr = xRight;
                    double sr = sumRight;
                    for (int k = from; k < to; ++k) {
                        backLink<HeldR>(f, heldRight, packed, f.iE + 1 + k, xr, sr);
                    }
                    xRight = xr;
                    sumRight = sr;
                });

    // From the walls inwards: the back substitution ended there, so on a grid larger than the
    // cache the points it touched last are still in it.
    const double scale = 1.0 / std::sqrt(sumLeft + sumRight);
    auto scaled = [&](int i) {
        const Complex x = packed[i];
        psi[at(i, 0)] = Complex{x.real() * scale, x.imag() * scale};
    };
    int i = 1;
    int m = f.n;
    for (; i < m; ++i, --m) {
        prefetchNear<1>(psi, f.n, at(i, 0) + kPrefetchAmplitudes);
        prefetchNear<1>(psi, f.n, at(m, 0) - kPrefetchAmplitudes);
        scaled(i);
        scaled(m);
    }
    if (i == m) {
        scaled(i);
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
    const SolverFactors f = FactorsOf(run);
    Complex* psi[W];
    for (int l = 0; l < W; ++l) {
        psi[l] = lanes[l].psi;
    }
    const LaneComplex<W> zero{};
    using V = LaneComplex<W>;
    auto point = [scratch](int i) { return scratch + 2 * W * i; };

    const int leftCount = f.iE - 1;
    const int rightCount = f.n - f.iE;
    const int common = leftCount < rightCount ? leftCount : rightCount;
    // The carried ψ of the points before and at the current one, and after it.
    V leftPrev = zero;
    V leftHere = gather<W>(psi, at(1, 0));
    V leftNext = gather<W>(psi, at(2, 0));
    V rightNext = zero;
    V rightHere = gather<W>(psi, at(f.n, 0));
    V rightPrev = gather<W>(psi, at(f.n - 1, 0));
    V yLeft = mulShared(rhsRows(f.lambda, f.d[1], leftHere, f.b[0], leftPrev, f.b[1], leftNext),
                        f.inversePivot[1]);
    storePoint(point(1), yLeft);
    V yRight = mulShared(
        rhsRows(f.lambda, f.d[f.n], rightHere, f.b[f.n - 1], rightPrev, f.b[f.n], rightNext),
        f.inversePivot[f.n]);
    storePoint(point(f.n), yRight);
    for (int k = 1; k < common; ++k) {
        const int i = 1 + k;
        const int m = f.n - k;
        leftPrev = leftHere;
        leftHere = leftNext;
        leftNext = gather<W>(psi, at(i + 1, 0));
        rightNext = rightHere;
        rightHere = rightPrev;
        rightPrev = gather<W>(psi, at(m - 1, 0));
        const V rLeft = rhsRows(f.lambda, f.d[i], leftHere, f.b[i - 1], leftPrev, f.b[i], leftNext);
        const V rRight =
            rhsRows(f.lambda, f.d[m], rightHere, f.b[m - 1], rightPrev, f.b[m], rightNext);
        yLeft = mulAddShared(mulShared(rLeft, f.inversePivot[i]), f.chain[i], yLeft);
        yRight = mulAddShared(mulShared(rRight, f.inversePivot[m]), f.chain[m], yRight);
        storePoint(point(i), yLeft);
        storePoint(point(m), yRight);
    }
    for (int i = 1 + (common > 0 ? common : 1); i <= leftCount; ++i) {
        const V r = rhsRows(f.lambda, f.d[i], gather<W>(psi, at(i, 0)), f.b[i - 1],
                            gather<W>(psi, at(i - 1, 0)), f.b[i], gather<W>(psi, at(i + 1, 0)));
        yLeft = mulAddShared(mulShared(r, f.inversePivot[i]), f.chain[i], yLeft);
        storePoint(point(i), yLeft);
    }
    for (int m = f.n - (common > 0 ? common : 1); m > f.iE; --m) {
        const V r = rhsRows(f.lambda, f.d[m], gather<W>(psi, at(m, 0)), f.b[m - 1],
                            gather<W>(psi, at(m - 1, 0)), f.b[m], gather<W>(psi, at(m + 1, 0)));
        yRight = mulAddShared(mulShared(r, f.inversePivot[m]), f.chain[m], yRight);
        storePoint(point(m), yRight);
    }

    const V rMeet =
        rhsRows(f.lambda, f.d[f.iE], gather<W>(psi, at(f.iE, 0)), f.b[f.iE - 1],
                gather<W>(psi, at(f.iE - 1, 0)), f.b[f.iE], gather<W>(psi, at(f.iE + 1, 0)));
    const V xMeet = mulShared(V{rMeet.re - f.b[f.iE - 1] * yLeft.re - f.b[f.iE] * yRight.re,
                                rMeet.im - f.b[f.iE - 1] * yLeft.im - f.b[f.iE] * yRight.im},
                              f.inversePivot[f.iE]);
    storePoint(point(f.iE), xMeet);
    LaneVector<W> sumLeft = xMeet.re * xMeet.re + xMeet.im * xMeet.im;
    LaneVector<W> sumRight = zero.re;
    V xLeft = xMeet;
    V xRight = xMeet;
    for (int k = 0; k < common; ++k) {
        const int i = f.iE - 1 - k;
        const int m = f.iE + 1 + k;
        xLeft = mulAddShared(loadPoint<W>(point(i)), f.back[i], xLeft);
        xRight = mulAddShared(loadPoint<W>(point(m)), f.back[m], xRight);
        storePoint(point(i), xLeft);
        storePoint(point(m), xRight);
        addNorms(sumLeft, xLeft);
        addNorms(sumRight, xRight);
    }
    for (int i = f.iE - 1 - common; i >= 1; --i) {
        xLeft = mulAddShared(loadPoint<W>(point(i)), f.back[i], xLeft);
        storePoint(point(i), xLeft);
        addNorms(sumLeft, xLeft);
    }
    for (int m = f.iE + 1 + common; m <= f.n; ++m) {
        xRight = mulAddShared(loadPoint<W>(point(m)), f.back[m], xRight);
        storePoint(point(m), xRight);
        addNorms(sumRight, xRight);
    }
    LaneVector<W> scale;
    for (int l = 0; l < W; ++l) {
        scale[l] = 1.0 / std::sqrt(sumLeft[l] + sumRight[l]);
    }
    for (int i = 1; i <= f.n; ++i) {
        const V x = loadPoint<W>(point(i));
        scatter(psi, at(i, 0), V{x.re * scale, x.im * scale});
    }
}

#if defined(__x86_64__)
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
#endif

}  // namespace

std::size_t ChannelZeroWorkSize(int gridPoints) {
    const std::size_t n = static_cast<std::size_t>(gridPoints);
    return gridPoints > kPackedGridPoints ? n + 1 : 3 * n + 1;
}

void SweepChannelZero(const RunState& run, const LaneAmplitudes& lane) {
    if (run.gridPoints > kPackedGridPoints) {
        stepChannelZeroPacked(run, lane);
        return;
    }
    double sum = 0;
    stepChannelZeroInCache<1>(run, &lane, &sum);
    lanes::normalise(run, lane, sum, true);
}

void SweepChannelZeroSideBySide(const RunState& run, const LaneAmplitudes* lanes, int count,
                                double* scratch) {
#if defined(__x86_64__)
    if (count == 4 && BestVectorUnit() == VectorUnit::avx512) {
        stepChannelZeroFourAvx512(run, lanes, scratch);
        return;
    }
    if (count == 4 && BestVectorUnit() == VectorUnit::avx2) {
        stepChannelZeroFourAvx2(run, lanes, scratch);
        return;
    }
#endif
    // Pairs in vectors of two doubles: the portable path.
    for (int l = 0; l + 1 < count; l += 2) {
        stepChannelZeroAcross<2>(run, lanes + l, scratch);
    }
}
