// The lead factors (pivots, back, chain and right-hand-side factors) against the plain
// continued fraction D_i = d_i + iλ + b_{i−1} e_{i−1}, e_i = −b_i / D_i from both walls, worked in
// long double, over the whole grid, on long leads (many rescalings) and under a varying
// potential.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "engine/crank_nicolson.h"
#include "engine/hand_grid.h"
#include "engine/run_state.h"
#include "model/units.h"

namespace {

using Complex = std::complex<double>;

struct Factors {
    std::vector<Complex> inversePivot, chain, back, beta;
};

template <typename Real = double>
Factors plainFactors(const RunState& run) {
    using C = std::complex<Real>;
    const SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iE = run.transportLast;
    const std::vector<double>& b = solver.link;
    const std::vector<double>& d = solver.diagonal;
    const double lambda = solver.lambda;
    Factors f{std::vector<Complex>(n + 1), std::vector<Complex>(n + 1), std::vector<Complex>(n + 1),
              std::vector<Complex>(n + 1)};
    C e = 0;
    auto out = [](C v) {
        return Complex(static_cast<double>(v.real()), static_cast<double>(v.imag()));
    };
    for (int i = 1; i < iE; ++i) {
        const C pivot = C(d[i], lambda) + Real(b[i - 1]) * e;
        e = -Real(b[i]) / pivot;
        f.back[i] = out(e);
        f.inversePivot[i] = out(Real(1) / pivot);
        f.chain[i] = out(-Real(b[i - 1]) / pivot);
        f.beta[i] = out(Real(1) + C(-d[i], lambda) / pivot);
    }
    C g = 0;
    for (int i = n; i > iE; --i) {
        const C pivot = C(d[i], lambda) + Real(b[i]) * g;
        g = -Real(b[i - 1]) / pivot;
        f.back[i] = out(g);
        f.inversePivot[i] = out(Real(1) / pivot);
        f.chain[i] = out(-Real(b[i]) / pivot);
        f.beta[i] = out(Real(1) + C(-d[i], lambda) / pivot);
    }
    f.inversePivot[iE] = out(Real(1) / (C(d[iE], lambda) + Real(b[iE - 1]) * e + Real(b[iE]) * g));
    return f;
}

double worstRelative(const std::vector<Complex>& got, const std::vector<Complex>& want, int first,
                     int last) {
    double worst = 0;
    for (int i = first; i <= last; ++i) {
        worst = std::fmax(worst, std::abs(got[i] - want[i]) / std::abs(want[i]));
    }
    return worst;
}

void expectPlainFactors(const RunState& run) {
    const Factors want = plainFactors<long double>(run);
    const SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int iE = run.transportLast;
    EXPECT_LT(worstRelative(solver.inversePivot, want.inversePivot, 1, n), 1e-13);
    EXPECT_LT(worstRelative(solver.backFactor, want.back, 1, iE - 1), 1e-13);
    EXPECT_LT(worstRelative(solver.backFactor, want.back, iE + 1, n), 1e-13);
    EXPECT_LT(worstRelative(solver.chainFactor, want.chain, 1, iE - 1), 1e-13);
    EXPECT_LT(worstRelative(solver.chainFactor, want.chain, iE + 1, n), 1e-13);
    // β = 1 + (iλ − d) / D cancels where its terms nearly balance: its error is measured against
    // the size of the terms.
    double worstBeta = 0;
    for (int i = 1; i <= n; ++i) {
        if (i != iE) {
            const double terms =
                1 + std::abs(Complex{-solver.diagonal[i], solver.lambda} * want.inversePivot[i]);
            worstBeta =
                std::fmax(worstBeta, std::abs(solver.leadRhsFactor[i] - want.beta[i]) / terms);
        }
    }
    EXPECT_LT(worstBeta, 1e-13);
}

struct LeadCase {
    double dzAng;
    double dtFs;
    friend void PrintTo(const LeadCase& c, std::ostream* out) {
        *out << "dz " << c.dzAng << " Å, dt " << c.dtFs << " fs";
    }
};

class LeadFactors : public ::testing::TestWithParam<LeadCase> {};

TEST_P(LeadFactors, AgreeWithThePlainContinuedFraction) {
    Project project;
    project.dz = GetParam().dzAng * 1e-10;
    project.dt = GetParam().dtFs * 1e-15;
    RunState run;
    // Leads of different lengths and potentials around a barrier of another mass.
    fillHandGrid(project, run,
                 {{9000, 0, 0.067, 0},
                  {9150, 0.3, 0.092, 0},
                  {9300, 0, 0.067, 0},
                  {20550, -0.05, 0.067, 0}});
    AllocateSolverStorage(run);
    SetUpCrankNicolson(project, run, run.potential);
    expectPlainFactors(run);

    // A potential that changes from point to point, as the two-electron step's does.
    std::vector<double> rough = run.potential;
    for (int i = 1; i <= run.gridPoints; ++i) {
        rough[i] += 0.02 * constants::kElementaryCharge * std::sin(0.37 * i) * std::cos(1e-3 * i);
    }
    ComputeDiagonalAndFactors(run, rough);
    expectPlainFactors(run);
}

INSTANTIATE_TEST_SUITE_P(Grids, LeadFactors,
                         ::testing::Values(LeadCase{4, 5}, LeadCase{1, 5}, LeadCase{0.25, 5},
                                           LeadCase{1, 0.05}, LeadCase{4, 500}));

}  // namespace
