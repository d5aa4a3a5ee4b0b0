#include "engine/crank_nicolson.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/run_state.h"
#include "model/units.h"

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

// β_i = 1 + (iλ − d_i) / D_i at every lead point from the diagonal and the stored 1/D_i.
void fillLeadRhsFactor(RunState& run) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iE = run.transportLast;
    const double lambda = solver.lambda;
    const double* d = solver.diagonal.data();
    const Complex* inversePivot = solver.inversePivot.data();
    Complex* beta = solver.leadRhsFactor.data();
    for (int i = 1; i <= n; ++i) {
        if (i != iE) {
            beta[i] = Complex{1, 0} + mul(Complex{-d[i], lambda}, inversePivot[i]);
        }
    }
    solver.leadRhsFactorStale = false;
}

// Relative distance, in both parts together, within which a lead point's factors count as the
// settled value: a few units in the last place, the size of the recurrence's own rounding.
constexpr double kSteadyTolerance = 2e-15;

// Finds the settled stretch of each lead (see SolverStorage) and makes every point of it hold the
// factors of its point nearest the transport region, the most settled one. Inside a stretch the
// diagonal and both links are those of its reference point. The two-electron step, which rebuilds
// the factors every step from a potential that varies from point to point, keeps no stretch.
void FindSteadyLeadFactors(RunState& run) {
    SolverStorage& solver = run.solver;
    solver.leftSteadyFirst = 1;
    solver.leftSteadyLast = 0;
    solver.rightSteadyFirst = 1;
    solver.rightSteadyLast = 0;
    if (solver.deferLeadRhsFactor) {
        return;
    }
    const int n = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const double a0 = solver.a0;
    const double* b = solver.link.data();
    const double* d = solver.diagonal.data();
    Complex* inversePivot = solver.inversePivot.data();
    Complex* chain = solver.chainFactor.data();
    Complex* back = solver.backFactor.data();
    auto flat = [&](int i) { return b[i - 1] == a0 && b[i] == a0; };
    auto settled = [&](int i, int reference) {
        const Complex v = inversePivot[reference];
        return flat(i) && d[i] == d[reference] &&
               std::norm(inversePivot[i] - v) <= kSteadyTolerance * kSteadyTolerance * std::norm(v);
    };
    auto hold = [&](int first, int last, int reference) {
        for (int i = first; i <= last; ++i) {
            inversePivot[i] = inversePivot[reference];
            chain[i] = chain[reference];
            back[i] = back[reference];
        }
    };
    // Left lead: interior points 1 .. iS − 2, settling towards iS − 2.
    const int left = iS - 2;
    if (left >= 1 && flat(left)) {
        int first = left;
        while (first > 1 && settled(first - 1, left)) {
            --first;
        }
        hold(first, left, left);
        solver.leftSteadyFirst = first;
        solver.leftSteadyLast = left;
    }
    // Right lead: interior points iE + 2 .. N, settling towards iE + 2.
    const int right = iE + 2;
    if (right <= n && flat(right)) {
        int last = right;
        while (last < n && settled(last + 1, right)) {
            ++last;
        }
        hold(right, last, right);
        solver.rightSteadyFirst = right;
        solver.rightSteadyLast = last;
    }
}

}  // namespace

void SetUpCrankNicolson(const Project& project, RunState& run,
                        const std::vector<double>& potential) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const int t = run.transportCount;
    const double pi = constants::pi();
    const double me = constants::kElectronMass;
    const double inverseH = constants::kInversePlanck;
    const double dz = project.dz;
    const double mB = project.boundaryMass;
    const std::vector<double>& mass = run.transportMass;

    // Watch points, kept inside the wavefunction on grids whose left lead is shorter than ten
    // points (the formula would reach amplitude 0 or below there).
    const int lastStart = 3 * n - 2;
    auto clampWatch = [lastStart](int k) { return k < 1 ? 1 : (k > lastStart ? lastStart : k); };
    solver.watchLeft = clampWatch(static_cast<int>(std::trunc(3 * (0.1 * iS) - 2)));
    solver.watchRight = clampWatch(static_cast<int>(std::trunc(3 * (n - 0.1 * iS) - 2)));

    solver.s = 4.0 * pi * pi * me * dz * dz * inverseH * inverseH;
    solver.lambda = 4.0 * pi * me * dz * dz * inverseH / project.dt;
    solver.a0 = me / (2.0 * mB);
    solver.a1 = me / (mB + mass[1]);
    solver.a2 = me / (mass[t] + mB);

    std::vector<double>& b = solver.link;
    for (int i = 0; i <= n; ++i) {
        b[i] = solver.a0;
    }
    b[iS - 1] = solver.a1;
    for (int j = 1; j < t; ++j) {
        b[iS - 1 + j] = me / (mass[j] + mass[j + 1]);
    }
    b[iE] = solver.a2;

    ComputeDiagonalAndFactors(run, potential);
}

void ComputeDiagonalAndFactors(RunState& run, const std::vector<double>& potential) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iE = run.transportLast;
    const double s = solver.s;
    const double lambda = solver.lambda;
    const double* b = solver.link.data();
    double* d = solver.diagonal.data();
    Complex* inversePivot = solver.inversePivot.data();
    Complex* chain = solver.chainFactor.data();
    Complex* back = solver.backFactor.data();

    for (int i = 1; i <= n; ++i) {
        d[i] = -s * potential[i] - b[i - 1] - b[i];
    }

    // The pivots are the continued fraction D_i = δ_i − b_{i−1}² / D_{i−1} (δ = d + iλ) of the
    // left lead from point 1, and its mirror from N for the right lead. Written as the ratio
    // D_i = P_i / P_{i−1} of the three-term recurrence P_i = δ_i P_{i−1} − b_{i−1}² P_{i−2}
    // (P_0 = 1, P_{−1} = 0), each link of the chain is one complex multiply-add and no division;
    // the division per point, 1/D_i = P_{i−1} conj(P_i) / |P_i|², is off the chain. P grows like
    // the dominant root, so the forward recurrence is stable; every kRescaleLinks links both
    // carried values are scaled by the same exact power of two, which keeps them in range and
    // leaves every ratio unchanged. The two leads' chains run interleaved.
    constexpr int kRescaleLinks = 16;
    const int leftCount = iE - 1;
    const int rightCount = n - iE;
    // Carried values: p = P_{i−1}, q = P_{i−2} (left), and their mirrors (right).
    Complex pLeft{1, 0};
    Complex qLeft{0, 0};
    Complex pRight{1, 0};
    Complex qRight{0, 0};
    // One link at point i with inner link `inner` (towards the wall) and outer link `outer`.
    auto link = [&](int i, double inner, double outer, Complex& p, Complex& q) {
        const double c = inner * inner;
        const Complex next{d[i] * p.real() - lambda * p.imag() - c * q.real(),
                           d[i] * p.imag() + lambda * p.real() - c * q.imag()};
        const double r = 1.0 / (next.real() * next.real() + next.imag() * next.imag());
        // 1/D_i = p conj(next) r.
        const Complex inv{(p.real() * next.real() + p.imag() * next.imag()) * r,
                          (p.imag() * next.real() - p.real() * next.imag()) * r};
        inversePivot[i] = inv;
        back[i] = -outer * inv;
        chain[i] = -inner * inv;
        q = p;
        p = next;
    };
    // Scales p and q by the power of two that brings the larger part of p into [1, 2): exact, and
    // no library call, so that the carried values stay in registers.
    auto rescale = [](Complex& p, Complex& q) {
        const double re = std::fabs(p.real());
        const double im = std::fabs(p.imag());
        const double largest = re > im ? re : im;
        const std::uint64_t biased = (std::bit_cast<std::uint64_t>(largest) >> 52) & 0x7ff;
        if (biased >= 1 && biased <= 2045) {
            const double scale = std::bit_cast<double>((2046 - biased) << 52);
            p = {p.real() * scale, p.imag() * scale};
            q = {q.real() * scale, q.imag() * scale};
        }
    };
    const int common = leftCount < rightCount ? leftCount : rightCount;
    // Both chains at once, the left lead in lane 0 and the right lead in lane 1 of each register:
    // the same operations in the same order as `link`, so the same values.
    using Lanes = double __attribute__((vector_size(16)));
    Lanes pRe{1, 1};
    Lanes pIm{0, 0};
    Lanes qRe{0, 0};
    Lanes qIm{0, 0};
    const Lanes lambdas{lambda, lambda};
    const Lanes ones{1, 1};
    auto store = [](Complex* left, Complex* right, Lanes re, Lanes im) {
        const Lanes l = __builtin_shufflevector(re, im, 0, 2);
        const Lanes r = __builtin_shufflevector(re, im, 1, 3);
        std::memcpy(reinterpret_cast<double*>(left), &l, sizeof l);
        std::memcpy(reinterpret_cast<double*>(right), &r, sizeof r);
    };
    for (int k = 0; k < common; ++k) {
        const int l = 1 + k;
        const int r = n - k;
        const Lanes dd{d[l], d[r]};
        const Lanes inner{b[k], b[r]};
        const Lanes outer{b[l], b[r - 1]};
        const Lanes c = inner * inner;
        const Lanes nextRe = dd * pRe - lambdas * pIm - c * qRe;
        const Lanes nextIm = dd * pIm + lambdas * pRe - c * qIm;
        const Lanes scale = ones / (nextRe * nextRe + nextIm * nextIm);
        const Lanes invRe = (pRe * nextRe + pIm * nextIm) * scale;
        const Lanes invIm = (pIm * nextRe - pRe * nextIm) * scale;
        store(inversePivot + l, inversePivot + r, invRe, invIm);
        store(back + l, back + r, -outer * invRe, -outer * invIm);
        store(chain + l, chain + r, -inner * invRe, -inner * invIm);
        qRe = pRe;
        qIm = pIm;
        pRe = nextRe;
        pIm = nextIm;
        if (k % kRescaleLinks == kRescaleLinks - 1) {
            pLeft = {pRe[0], pIm[0]};
            qLeft = {qRe[0], qIm[0]};
            pRight = {pRe[1], pIm[1]};
            qRight = {qRe[1], qIm[1]};
            rescale(pLeft, qLeft);
            rescale(pRight, qRight);
            pRe = Lanes{pLeft.real(), pRight.real()};
            pIm = Lanes{pLeft.imag(), pRight.imag()};
            qRe = Lanes{qLeft.real(), qRight.real()};
            qIm = Lanes{qLeft.imag(), qRight.imag()};
        }
    }
    pLeft = {pRe[0], pIm[0]};
    qLeft = {qRe[0], qIm[0]};
    pRight = {pRe[1], pIm[1]};
    qRight = {qRe[1], qIm[1]};
    for (int i = 1 + common; i <= leftCount; ++i) {
        link(i, b[i - 1], b[i], pLeft, qLeft);
        if (i % kRescaleLinks == 0) {
            rescale(pLeft, qLeft);
        }
    }
    for (int i = n - common; i > iE; --i) {
        link(i, b[i], b[i - 1], pRight, qRight);
        if (i % kRescaleLinks == 0) {
            rescale(pRight, qRight);
        }
    }
    // The last back factors of both chains meet at iE.
    const Complex e = leftCount > 0 ? back[iE - 1] : Complex{0, 0};
    const Complex f = rightCount > 0 ? back[iE + 1] : Complex{0, 0};
    const Complex meet{d[iE] + b[iE - 1] * e.real() + b[iE] * f.real(),
                       lambda + b[iE - 1] * e.imag() + b[iE] * f.imag()};
    inversePivot[iE] = reciprocal(meet);
    FindSteadyLeadFactors(run);
    solver.leadRhsFactorStale = true;
    if (!solver.deferLeadRhsFactor) {
        fillLeadRhsFactor(run);
    }
}

namespace {

// Channel 0 alone, the whole grid as one tridiagonal system with the factors of the case.
double stepChannelZero(RunState& run, Complex* psi) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iE = run.transportLast;
    const double lambda = solver.lambda;
    const double* b = solver.link.data();
    const double* d = solver.diagonal.data();
    const Complex* inversePivot = solver.inversePivot.data();
    const Complex* chain = solver.chainFactor.data();
    const Complex* back = solver.backFactor.data();
    Complex* y = solver.work.data();
    const Complex zero{0, 0};

    // Forward sweeps: left chain 1..iE − 1 rightwards, right chain N..iE + 1 leftwards.
    const int leftCount = iE - 1;
    const int rightCount = n - iE;
    const int common = leftCount < rightCount ? leftCount : rightCount;
    Complex yLeft =
        mul(rhsRow(lambda, d[1], psi[at(1, 0)], b[0], zero, b[1], psi[at(2, 0)]), inversePivot[1]);
    y[at(1, 0)] = yLeft;
    Complex yRight =
        mul(rhsRow(lambda, d[n], psi[at(n, 0)], b[n - 1], psi[at(n - 1, 0)], b[n], zero),
            inversePivot[n]);
    y[at(n, 0)] = yRight;
    for (int k = 1; k < common; ++k) {
        const int i = 1 + k;
        const int m = n - k;
        const Complex rLeft = rhsRow(lambda, d[i], psi[at(i, 0)], b[i - 1], psi[at(i - 1, 0)], b[i],
                                     psi[at(i + 1, 0)]);
        const Complex rRight = rhsRow(lambda, d[m], psi[at(m, 0)], b[m - 1], psi[at(m - 1, 0)],
                                      b[m], psi[at(m + 1, 0)]);
        yLeft = mulAdd(mul(rLeft, inversePivot[i]), chain[i], yLeft);
        yRight = mulAdd(mul(rRight, inversePivot[m]), chain[m], yRight);
        y[at(i, 0)] = yLeft;
        y[at(m, 0)] = yRight;
    }
    for (int i = 1 + (common > 0 ? common : 1); i <= leftCount; ++i) {
        const Complex r = rhsRow(lambda, d[i], psi[at(i, 0)], b[i - 1], psi[at(i - 1, 0)], b[i],
                                 psi[at(i + 1, 0)]);
        yLeft = mulAdd(mul(r, inversePivot[i]), chain[i], yLeft);
        y[at(i, 0)] = yLeft;
    }
    for (int m = n - (common > 0 ? common : 1); m > iE; --m) {
        const Complex r = rhsRow(lambda, d[m], psi[at(m, 0)], b[m - 1], psi[at(m - 1, 0)], b[m],
                                 psi[at(m + 1, 0)]);
        yRight = mulAdd(mul(r, inversePivot[m]), chain[m], yRight);
        y[at(m, 0)] = yRight;
    }

    // The meeting point iE.
    const Complex rMeet = rhsRow(lambda, d[iE], psi[at(iE, 0)], b[iE - 1], psi[at(iE - 1, 0)],
                                 b[iE], psi[at(iE + 1, 0)]);
    const Complex xMeet =
        mul(Complex{rMeet.real() - b[iE - 1] * yLeft.real() - b[iE] * yRight.real(),
                    rMeet.imag() - b[iE - 1] * yLeft.imag() - b[iE] * yRight.imag()},
            inversePivot[iE]);
    psi[at(iE, 0)] = xMeet;

    // Back substitution outwards from iE, both chains interleaved; the norm on the way.
    double sumLeft = norm2(xMeet);
    double sumRight = 0;
    Complex xLeft = xMeet;
    Complex xRight = xMeet;
    for (int k = 0; k < common; ++k) {
        const int i = iE - 1 - k;
        const int m = iE + 1 + k;
        xLeft = mulAdd(y[at(i, 0)], back[i], xLeft);
        xRight = mulAdd(y[at(m, 0)], back[m], xRight);
        psi[at(i, 0)] = xLeft;
        psi[at(m, 0)] = xRight;
        sumLeft += norm2(xLeft);
        sumRight += norm2(xRight);
    }
    for (int i = iE - 1 - common; i >= 1; --i) {
        xLeft = mulAdd(y[at(i, 0)], back[i], xLeft);
        psi[at(i, 0)] = xLeft;
        sumLeft += norm2(xLeft);
    }
    for (int m = iE + 1 + common; m <= n; ++m) {
        xRight = mulAdd(y[at(m, 0)], back[m], xRight);
        psi[at(m, 0)] = xRight;
        sumRight += norm2(xRight);
    }
    return sumLeft + sumRight;
}

// A complex number as a pair of doubles in one SSE2 register (GCC / Clang vector extension),
// and a complex factor f prepared for multiplying such pairs: f v = (fr, fr) v + (−fi, fi) v̄,
// with v̄ the pair swapped.
using Pair = double __attribute__((vector_size(16)));

struct PairFactor {
    Pair re;  // (fr, fr)
    Pair im;  // (−fi, fi)
};

inline Pair load(const Complex* p) {
    Pair v;
    std::memcpy(&v, reinterpret_cast<const double*>(p), sizeof v);
    return v;
}
inline void store(Complex* p, Pair v) {
    std::memcpy(reinterpret_cast<double*>(p), &v, sizeof v);
}
inline Pair swapped(Pair v) {
    return __builtin_shufflevector(v, v, 1, 0);
}
inline PairFactor factor(Complex f) {
    return {Pair{f.real(), f.real()}, Pair{-f.imag(), f.imag()}};
}
inline PairFactor factor(const Complex* f) {
    const Pair v = load(f);
    const Pair sign{-1.0, 1.0};
    return {__builtin_shufflevector(v, v, 0, 0), __builtin_shufflevector(v, v, 1, 1) * sign};
}
// a + f v, with a + (fr, fr) v first: the term in v̄ waits on the shuffle.
inline Pair mulAdd(Pair a, PairFactor f, Pair v) {
    return (a + f.re * v) + f.im * swapped(v);
}
inline Pair times(PairFactor f, Pair v) {
    return f.re * v + f.im * swapped(v);
}

// Forward sweep of one lead in place, the three channels as independent chains over the same
// factors: psi at each lead point is replaced by y. Inside the lead (both links a0, so that the
// link factor −a0 / D_i equals the back factor e_i) the chain carries w = ψ + y of the previous
// point: w_i = β_i ψ_i + e_i (w_{i∓1} + ψ_{i±1}), y_i = w_i − ψ_i, with β = 1 + (iλ − d) / D.
// The point next to the transport region, whose outer link is `endLink`, is written out:
// y = (iλ − d) / D ψ + chain (ψ_{i∓1} + y_{i∓1}) − endLink / D ψ_next. Points: from `wall`
// towards `end` (step Dir); `saved` receives ψ of `end` before it is overwritten, `yEnd` its y.
template <int Dir>
void leadForward(Complex* psi, const double* d, const Complex* inversePivot, const Complex* chain,
                 const Complex* back, const Complex* beta, double lambda, double endLink, int wall,
                 int end, int steadyFirst, int steadyLast, Complex* saved, Complex* yEnd) {
    Pair w0{0, 0};
    Pair w1{0, 0};
    Pair w2{0, 0};
    auto link = [&](int i, PairFactor b, PairFactor e) {
        Complex* p = psi + at(i, 0);
        const Complex* next = p + 3 * Dir;
        const Pair x0 = load(p), x1 = load(p + 1), x2 = load(p + 2);
        w0 = mulAdd(times(b, x0), e, w0 + load(next));
        w1 = mulAdd(times(b, x1), e, w1 + load(next + 1));
        w2 = mulAdd(times(b, x2), e, w2 + load(next + 2));
        store(p, w0 - x0);
        store(p + 1, w1 - x1);
        store(p + 2, w2 - x2);
    };
    // The settled stretch, if any, reaches the end point: the sweep meets it at `held` and keeps
    // its factors in registers from there.
    const int held = steadyFirst > steadyLast ? end : (Dir > 0 ? steadyFirst : steadyLast);
    // At the wall the carried w is 0 (ψ and y beyond it are 0).
    int i = wall;
    for (; i != held; i += Dir) {
        link(i, factor(beta + i), factor(back + i));
    }
    if (i != end) {
        const PairFactor b = factor(beta + held);
        const PairFactor e = factor(back + held);
        for (; i != end; i += Dir) {
            link(i, b, e);
        }
    }
    // The end point (the whole lead when it has one point).
    Complex* p = psi + at(end, 0);
    const Complex* next = p + 3 * Dir;
    const Complex inv = inversePivot[end];
    const PairFactor a = factor(mul(Complex{-d[end], lambda}, inv));
    const PairFactor h = factor(chain + end);
    const PairFactor k = factor(-endLink * inv);
    const Pair w[3] = {w0, w1, w2};
    for (int c = 0; c < 3; ++c) {
        const Pair x = load(p + c);
        saved[c] = p[c];
        const Pair yc = mulAdd(mulAdd(times(a, x), h, w[c]), k, load(next + c));
        store(p + c, yc);
        store(yEnd + c, yc);
    }
}

// Back substitution of one lead outwards in place (psi holds y there): x_i = y_i + e_i x_{i∓1},
// points first, first + Dir, … (count of them), from `start` (x of the transport point next to
// the lead); returns Σ |x|² of the lead.
template <int Dir>
double leadBack(Complex* psi, const Complex* back, int first, int count, int steadyFirst,
                int steadyLast, const Complex* start) {
    Pair x0 = load(start), x1 = load(start + 1), x2 = load(start + 2);
    Pair sum0{0, 0};
    Pair sum1{0, 0};
    Complex* p = psi + at(first, 0);
    auto link = [&](PairFactor e) {
        x0 = mulAdd(load(p), e, x0);
        x1 = mulAdd(load(p + 1), e, x1);
        x2 = mulAdd(load(p + 2), e, x2);
        store(p, x0);
        store(p + 1, x1);
        store(p + 2, x2);
        sum0 += x0 * x0 + x2 * x2;
        sum1 += x1 * x1;
        p += 3 * Dir;
    };
    // Outwards the settled stretch, if the points start inside it, comes first.
    int held = 0;
    if (first >= steadyFirst && first <= steadyLast) {
        held = std::min(count, Dir > 0 ? steadyLast - first + 1 : first - steadyFirst + 1);
    }
    int k = 0;
    if (held > 0) {
        const PairFactor e = factor(back + first);
        for (; k < held; ++k) {
            link(e);
        }
    }
    for (; k < count; ++k) {
        link(factor(back + first + Dir * k));
    }
    const Pair sum = sum0 + sum1;
    return sum[0] + sum[1];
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

inline PairFactor preparedFactor(const double* g) {
    Pair re;
    Pair im;
    std::memcpy(&re, g, sizeof re);
    std::memcpy(&im, g + 2, sizeof im);
    return {re, im};
}

// The right-hand side ((iλ − A + P(τ)) ψ)_i of the three channels of transport point i, given ψ
// of its neighbours.
inline void transportRhs(const RunState& run, const Complex* psi, int i, const Complex* left,
                         const Complex* right, Pair* r) {
    const SolverStorage& solver = run.solver;
    const CouplingTables& p = solver.couplings;
    const double bl = solver.link[i - 1];
    const double br = solver.link[i];
    const double d = solver.diagonal[i];
    const double lambda = solver.lambda;
    const int j = i - run.transportFirst + 1;
    const Complex* here = psi + at(i, 0);
    const Pair x[3] = {load(here), load(here + 1), load(here + 2)};
    for (int c = 0; c < 3; ++c) {
        // (iλ − d) x = −d x + λ (−xi, xr).
        r[c] = ((Pair{-d, -d} * x[c] + Pair{-lambda, lambda} * swapped(x[c])) -
                Pair{bl, bl} * load(left + c)) -
               Pair{br, br} * load(right + c);
    }
    auto coupling = [](double re, double im) { return PairFactor{Pair{re, re}, Pair{-im, im}}; };
    r[0] = mulAdd(mulAdd(r[0], coupling(p.rhs01Re[j], p.rhs01Im[j]), x[1]),
                  coupling(p.rhs02Re[j], p.rhs02Im[j]), x[2]);
    r[1] = mulAdd(r[1], coupling(p.rhs10Re[j], p.rhs10Im[j]), x[0]);
    r[2] = mulAdd(r[2], coupling(p.rhs20Re[j], p.rhs20Im[j]), x[0]);
}

// Back substitution of both leads outwards at once: six independent chains, the left lead from
// iS − 1 down to 1 and the right lead from iE + 1 up to N, each from x of its transport end
// point; the longer lead finishes alone. Returns Σ |x|² of both leads.
double leadsBack(const SolverStorage& solver, Complex* psi, const Complex* back, int iS, int iE,
                 int n) {
    const int lF = solver.leftSteadyFirst;
    const int lL = solver.leftSteadyLast;
    const int rF = solver.rightSteadyFirst;
    const int rL = solver.rightSteadyLast;
    const int leftCount = iS - 1;
    const int rightCount = n - iE;
    const int common = leftCount < rightCount ? leftCount : rightCount;
    const Complex* startLeft = psi + at(iS, 0);
    const Complex* startRight = psi + at(iE, 0);
    Pair l0 = load(startLeft), l1 = load(startLeft + 1), l2 = load(startLeft + 2);
    Pair r0 = load(startRight), r1 = load(startRight + 1), r2 = load(startRight + 2);
    Pair sumLeft{0, 0};
    Pair sumRight{0, 0};
    // Links k of both leads (points iS − 1 − k and iE + 1 + k) with the factors that `leftAt` and
    // `rightAt` give for a point.
    auto links = [&](int k0, int k1, auto leftAt, auto rightAt) {
        for (int k = k0; k < k1; ++k) {
            Complex* pl = psi + at(iS - 1 - k, 0);
            Complex* pr = psi + at(iE + 1 + k, 0);
            const PairFactor el = leftAt(iS - 1 - k);
            const PairFactor er = rightAt(iE + 1 + k);
            l0 = mulAdd(load(pl), el, l0);
            r0 = mulAdd(load(pr), er, r0);
            l1 = mulAdd(load(pl + 1), el, l1);
            r1 = mulAdd(load(pr + 1), er, r1);
            l2 = mulAdd(load(pl + 2), el, l2);
            r2 = mulAdd(load(pr + 2), er, r2);
            store(pl, l0);
            store(pl + 1, l1);
            store(pl + 2, l2);
            store(pr, r0);
            store(pr + 1, r1);
            store(pr + 2, r2);
            sumLeft += l0 * l0 + l1 * l1 + l2 * l2;
            sumRight += r0 * r0 + r1 * r1 + r2 * r2;
        }
    };
    const auto fromArray = [back](int i) { return factor(back + i); };
    const PairFactor leftHeld = factor(back + (lF <= lL ? lL : 1));
    const PairFactor rightHeld = factor(back + (rF <= rL ? rF : 1));
    const auto leftFixed = [leftHeld](int) { return leftHeld; };
    const auto rightFixed = [rightHeld](int) { return rightHeld; };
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
        const bool left = k0 >= 1 && k0 < leftEnd;
        const bool right = k0 >= 1 && k0 < rightEnd;
        if (left && right) {
            links(k0, k1, leftFixed, rightFixed);
        } else if (left) {
            links(k0, k1, leftFixed, fromArray);
        } else if (right) {
            links(k0, k1, fromArray, rightFixed);
        } else {
            links(k0, k1, fromArray, fromArray);
        }
    }
    const Pair sum = sumLeft + sumRight;
    double rest = 0;
    if (leftCount > common) {
        rest = leadBack<-1>(psi, back, iS - 1 - common, leftCount - common, lF, lL,
                            psi + at(iS - common, 0));
    } else if (rightCount > common) {
        rest = leadBack<1>(psi, back, iE + 1 + common, rightCount - common, rF, rL,
                           psi + at(iE + common, 0));
    }
    return sum[0] + sum[1] + rest;
}

// All three channels: leads channel by channel with the factors of the case, the transport
// region by 3 × 3 block elimination with this step's couplings.
double stepAllChannels(RunState& run, Complex* psi) {
    SolverStorage& solver = run.solver;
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
    Complex* y = solver.work.data();
    double* inverse = solver.transportInverse.data();
    const Complex zero{0, 0};

    if (solver.leadRhsFactorStale) {
        fillLeadRhsFactor(run);
    }
    transportInverses(run, inverse);

    Complex yl[3] = {zero, zero, zero};
    Complex yr[3] = {zero, zero, zero};
    // Forward sweeps through both leads in place; ψ of the lead points next to the transport
    // region is kept for its right-hand side.
    Complex oldLeft[3] = {zero, zero, zero};
    Complex oldRight[3] = {zero, zero, zero};
    if (iS > 1) {
        leadForward<1>(psi, d, inversePivot, chain, back, beta, lambda, b[iS - 1], 1, iS - 1,
                       solver.leftSteadyFirst, solver.leftSteadyLast, oldLeft, yl);
    }
    if (iE < n) {
        leadForward<-1>(psi, d, inversePivot, chain, back, beta, lambda, b[iE], n, iE + 1,
                        solver.rightSteadyFirst, solver.rightSteadyLast, oldRight, yr);
    }

    // Transport region forward: Y_j = P_j⁻¹ (r_i − b_{i−1} Y_{j−1}) (Y_0 = y_{iS−1}; at iE the
    // right lead's b_iE y_{iE+1} too), then x_i = Y_j + F_j x_{i+1} with F_j = −b_i P_j⁻¹.
    Pair previousY[3] = {load(yl), load(yl + 1), load(yl + 2)};
    for (int i = iS; i <= iE; ++i) {
        const int j = i - iS + 1;
        const Complex* left = i == iS ? oldLeft : psi + at(i - 1, 0);
        const Complex* right = i == iE ? oldRight : psi + at(i + 1, 0);
        Pair r[3];
        transportRhs(run, psi, i, left, right, r);
        const Pair bl{b[i - 1], b[i - 1]};
        for (int c = 0; c < 3; ++c) {
            r[c] -= bl * previousY[c];
        }
        if (i == iE) {
            const Pair br{b[iE], b[iE]};
            for (int c = 0; c < 3; ++c) {
                r[c] -= br * load(yr + c);
            }
        }
        const double* g = inverse + 36 * j;
        for (int c = 0; c < 3; ++c) {
            previousY[c] = mulAdd(mulAdd(times(preparedFactor(g + 12 * c), r[0]),
                                         preparedFactor(g + 12 * c + 4), r[1]),
                                  preparedFactor(g + 12 * c + 8), r[2]);
            store(y + at(i, c), previousY[c]);
        }
    }

    // Back substitution through the transport region.
    Pair x[3] = {previousY[0], previousY[1], previousY[2]};
    Pair sums = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    for (int c = 0; c < 3; ++c) {
        store(psi + at(iE, c), x[c]);
    }
    for (int i = iE - 1; i >= iS; --i) {
        const double* g = inverse + 36 * (i - iS + 1);
        const Pair br{b[i], b[i]};
        Pair next[3];
        for (int c = 0; c < 3; ++c) {
            const Pair gx = mulAdd(mulAdd(times(preparedFactor(g + 12 * c), x[0]),
                                          preparedFactor(g + 12 * c + 4), x[1]),
                                   preparedFactor(g + 12 * c + 8), x[2]);
            next[c] = load(y + at(i, c)) - br * gx;
            store(psi + at(i, c), next[c]);
        }
        for (int c = 0; c < 3; ++c) {
            x[c] = next[c];
        }
        sums += x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    }
    const double sum = sums[0] + sums[1];

    // Back substitution outwards through both leads.
    return sum + leadsBack(solver, psi, back, iS, iE, n);
}

}  // namespace

void CrankNicolsonStep(RunState& run, std::vector<std::complex<double>>& psi,
                       bool channelZeroOnly) {
    Complex* amplitudes = psi.data();
    const double sum =
        channelZeroOnly ? stepChannelZero(run, amplitudes) : stepAllChannels(run, amplitudes);
    // Normalise over all 3N amplitudes (channels 1 and 2 add nothing when they are 0).
    const double scale = 1.0 / std::sqrt(sum);
    const int n = run.gridPoints;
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
