#include "engine/crank_nicolson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/double_vector.h"
#include "engine/lane_arithmetic.h"
#include "engine/lane_step.h"
#include "engine/run_state.h"
#include "model/units.h"

using namespace lanes;

// Vector types wider than the build's own are passed only between inlined functions of one target.
#pragma GCC diagnostic ignored "-Wpsabi"

void FillLeadRhsFactor(RunState& run) {
    SolverStorage& solver = run.solver;
    const SolverFactors f = FactorsOf(run);
    Complex* beta = solver.leadRhsFactor.data();
    for (int i = 1; i <= f.n; ++i) {
        if (i != f.iE) {
            beta[i] = Complex{1, 0} + mul(Complex{-f.d[i], f.lambda}, f.inversePivot[i]);
        }
    }
    solver.leadRhsFactorStale = false;
}

namespace {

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

namespace {

// The pivots are the continued fraction D_i = δ_i − b_{i−1}² / D_{i−1} (δ = d + iλ) of the left
// lead from point 1, and its mirror from N for the right lead. Written as the ratio
// D_i = P_i / P_{i−1} of the three-term recurrence P_i = δ_i P_{i−1} − b_{i−1}² P_{i−2}
// (P_0 = 1, P_{−1} = 0), each link of the chain is one complex multiply-add and no division; the
// division per point, 1/D_i = P_{i−1} conj(P_i) / |P_i|², is off the chain. P grows like the
// dominant root, so the forward recurrence is stable; every kRescaleLinks links both carried
// values are scaled by the same exact power of two, which keeps them in range and leaves every
// ratio unchanged. The two leads' chains run interleaved.
constexpr int kRescaleLinks = 16;

// The carried values of one chain: p = P_{i−1}, q = P_{i−2}.
struct ChainCarry {
    Complex p{1, 0};
    Complex q{0, 0};
};

// What the recurrence reads (the links, the diagonal, λ) and the factor arrays it fills.
struct FactorFill {
    const double* b = nullptr;
    const double* d = nullptr;
    double lambda = 0;
    Complex* inversePivot = nullptr;
    Complex* chain = nullptr;
    Complex* back = nullptr;
};

// One link at point i with inner link `inner` (towards the wall) and outer link `outer`.
inline void chainLink(FactorFill fill, int i, double inner, double outer, ChainCarry& carry) {
    const Complex p = carry.p;
    const Complex q = carry.q;
    const double c = inner * inner;
    const Complex next{fill.d[i] * p.real() - fill.lambda * p.imag() - c * q.real(),
                       fill.d[i] * p.imag() + fill.lambda * p.real() - c * q.imag()};
    const double r = 1.0 / (next.real() * next.real() + next.imag() * next.imag());
    // 1/D_i = p conj(next) r.
    const Complex inv{(p.real() * next.real() + p.imag() * next.imag()) * r,
                      (p.imag() * next.real() - p.real() * next.imag()) * r};
    fill.inversePivot[i] = inv;
    fill.back[i] = -outer * inv;
    fill.chain[i] = -inner * inv;
    carry.q = p;
    carry.p = next;
}

// Scales p and q by the power of two that brings the larger part of p into [1, 2): exact, and no
// library call, so that the carried values stay in registers.
inline void rescale(ChainCarry& carry) {
    const double re = std::fabs(carry.p.real());
    const double im = std::fabs(carry.p.imag());
    const double largest = re > im ? re : im;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &largest, sizeof bits);
    const std::uint64_t biased = (bits >> 52) & 0x7ff;
    if (biased >= 1 && biased <= 2045) {
        const std::uint64_t scaleBits = (2046 - biased) << 52;
        double scale = 0;
        std::memcpy(&scale, &scaleBits, sizeof scale);
        carry.p = {carry.p.real() * scale, carry.p.imag() * scale};
        carry.q = {carry.q.real() * scale, carry.q.imag() * scale};
    }
}

// The first `common` links of both chains at once (points 1.. rightwards and N.. leftwards), the
// left lead in lane 0 and the right lead in lane 1 of each register: the same operations in the
// same order as chainLink, so the same values.
void bothChainsSideBySide(FactorFill fill, int n, int common, ChainCarry& left, ChainCarry& right) {
    using Lanes = double __attribute__((vector_size(16)));
    const double* b = fill.b;
    const double* d = fill.d;
    Lanes pRe{1, 1};
    Lanes pIm{0, 0};
    Lanes qRe{0, 0};
    Lanes qIm{0, 0};
    const Lanes lambdas{fill.lambda, fill.lambda};
    const Lanes ones{1, 1};
    auto store = [](Complex* toLeft, Complex* toRight, Lanes re, Lanes im) {
        const Lanes l = __builtin_shufflevector(re, im, 0, 2);
        const Lanes r = __builtin_shufflevector(re, im, 1, 3);
        std::memcpy(reinterpret_cast<double*>(toLeft), &l, sizeof l);
        std::memcpy(reinterpret_cast<double*>(toRight), &r, sizeof r);
    };
    auto unpack = [&] {
        left = {{pRe[0], pIm[0]}, {qRe[0], qIm[0]}};
        right = {{pRe[1], pIm[1]}, {qRe[1], qIm[1]}};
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
        store(fill.inversePivot + l, fill.inversePivot + r, invRe, invIm);
        store(fill.back + l, fill.back + r, -outer * invRe, -outer * invIm);
        store(fill.chain + l, fill.chain + r, -inner * invRe, -inner * invIm);
        qRe = pRe;
        qIm = pIm;
        pRe = nextRe;
        pIm = nextIm;
        if (k % kRescaleLinks == kRescaleLinks - 1) {
            unpack();
            rescale(left);
            rescale(right);
            pRe = Lanes{left.p.real(), right.p.real()};
            pIm = Lanes{left.p.imag(), right.p.imag()};
            qRe = Lanes{left.q.real(), right.q.real()};
            qIm = Lanes{left.q.imag(), right.q.imag()};
        }
    }
    unpack();
}

#if defined(__x86_64__)
// The same links in the four doubles of an AVX register: (re, im) of the left chain's value, then
// of the right chain's, so that every factor is stored straight from its half of a register. Each
// element goes through the operations of bothChainsSideBySide (a − b as a + (−b) and x·(−y) as
// −(x·y), both exact), so the same values.
__attribute__((target("avx2"))) void bothChainsSideBySideAvx2(FactorFill fill, int n, int common,
                                                              ChainCarry& left, ChainCarry& right) {
    using V = DoubleVector<4>;
    using Half = DoubleVector<2>;
    const double* b = fill.b;
    const double* d = fill.d;
    V p{1, 0, 1, 0};
    V q{0, 0, 0, 0};
    const double lambda = fill.lambda;
    const V lambdas{-lambda, lambda, -lambda, lambda};
    const V conjugate{1, -1, 1, -1};
    // The halves of a register (left chain, right chain) to the entries of their points.
    auto store = [](Complex* toLeft, Complex* toRight, Half l, Half r) {
        std::memcpy(reinterpret_cast<double*>(toLeft), &l, sizeof l);
        std::memcpy(reinterpret_cast<double*>(toRight), &r, sizeof r);
    };
    auto unpack = [&] {
        left = {{p[0], p[1]}, {q[0], q[1]}};
        right = {{p[2], p[3]}, {q[2], q[3]}};
    };
    for (int k = 0; k < common; ++k) {
        const int l = 1 + k;
        const int r = n - k;
        const V dd{d[l], d[l], d[r], d[r]};
        const V inner{b[k], b[k], b[r], b[r]};
        const V outer{b[l], b[l], b[r - 1], b[r - 1]};
        const V c = inner * inner;
        const V swapped = __builtin_shufflevector(p, p, 1, 0, 3, 2);
        // (d pRe − λ pIm − c qRe, d pIm + λ pRe − c qIm) of each chain.
        const V next = dd * p + lambdas * swapped - c * q;
        const V square = next * next;
        const V scale = 1.0 / (__builtin_shufflevector(square, square, 0, 0, 2, 2) +
                               __builtin_shufflevector(square, square, 1, 1, 3, 3));
        // 1/D = p conj(next) / |next|²: (pRe nRe + pIm nIm, pIm nRe − pRe nIm) × scale.
        const V straight = p * next;
        const V crossed = swapped * next;
        const V inv = (__builtin_shufflevector(straight, crossed, 0, 4, 2, 6) +
                       __builtin_shufflevector(straight, crossed, 1, 5, 3, 7) * conjugate) *
                      scale;
        const V backs = -outer * inv;
        const V chains = -inner * inv;
        store(fill.inversePivot + l, fill.inversePivot + r, __builtin_shufflevector(inv, inv, 0, 1),
              __builtin_shufflevector(inv, inv, 2, 3));
        store(fill.back + l, fill.back + r, __builtin_shufflevector(backs, backs, 0, 1),
              __builtin_shufflevector(backs, backs, 2, 3));
        store(fill.chain + l, fill.chain + r, __builtin_shufflevector(chains, chains, 0, 1),
              __builtin_shufflevector(chains, chains, 2, 3));
        q = p;
        p = next;
        if (k % kRescaleLinks == kRescaleLinks - 1) {
            unpack();
            rescale(left);
            rescale(right);
            p = V{left.p.real(), left.p.imag(), right.p.real(), right.p.imag()};
            q = V{left.q.real(), left.q.imag(), right.q.real(), right.q.imag()};
        }
    }
    unpack();
}
#endif

}  // namespace

void ComputeDiagonalAndFactors(RunState& run, const std::vector<double>& potential) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const double s = solver.s;
    const double* b = solver.link.data();
    double* d = solver.diagonal.data();
    for (int i = 1; i <= n; ++i) {
        d[i] = -s * potential[i] - b[i - 1] - b[i];
    }
    ComputeFactorsOfDiagonal(run);
}

void ComputeFactorsOfDiagonal(RunState& run) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iE = run.transportLast;
    const FactorFill fill{
        solver.link.data(),         solver.diagonal.data(),    solver.lambda,
        solver.inversePivot.data(), solver.chainFactor.data(), solver.backFactor.data()};
    const double* b = fill.b;
    const double* d = fill.d;

    // The two chains side by side while both have links left, then the longer one alone.
    const int leftCount = iE - 1;
    const int rightCount = n - iE;
    const int common = leftCount < rightCount ? leftCount : rightCount;
    ChainCarry left;
    ChainCarry right;
#if defined(__x86_64__)
    if (BestVectorUnit() != VectorUnit::sse2) {
        bothChainsSideBySideAvx2(fill, n, common, left, right);
    } else {
        bothChainsSideBySide(fill, n, common, left, right);
    }
#else
    bothChainsSideBySide(fill, n, common, left, right);
#endif
    for (int i = 1 + common; i <= leftCount; ++i) {
        chainLink(fill, i, b[i - 1], b[i], left);
        if (i % kRescaleLinks == 0) {
            rescale(left);
        }
    }
    for (int i = n - common; i > iE; --i) {
        chainLink(fill, i, b[i], b[i - 1], right);
        if (i % kRescaleLinks == 0) {
            rescale(right);
        }
    }
    // The last back factors of both chains meet at iE.
    const Complex* back = fill.back;
    const Complex e = leftCount > 0 ? back[iE - 1] : Complex{0, 0};
    const Complex f = rightCount > 0 ? back[iE + 1] : Complex{0, 0};
    const Complex meet{d[iE] + b[iE - 1] * e.real() + b[iE] * f.real(),
                       solver.lambda + b[iE - 1] * e.imag() + b[iE] * f.imag()};
    fill.inversePivot[iE] = reciprocal(meet);
    FindSteadyLeadFactors(run);
    solver.leadRhsFactorStale = true;
    if (!solver.deferLeadRhsFactor && !solver.leadRhsFactor.empty()) {
        FillLeadRhsFactor(run);
    }
}

void CrankNicolsonStep(RunState& run, std::vector<std::complex<double>>& psi,
                       bool channelZeroOnly) {
    if (!channelZeroOnly) {
        PrepareCoupledStep(run);
    }
    const LaneAmplitudes lane{psi.data(), run.solver.work.data()};
    StepLanes(run, std::span<const LaneAmplitudes>(&lane, 1), channelZeroOnly, {});
}
