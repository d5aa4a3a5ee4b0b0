// The optimised step against the same Crank–Nicolson system written out as a dense matrix and
// solved by Gaussian elimination with partial pivoting, for every kind of step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "engine/hand_grid.h"
#include "engine/run_case.h"
#include "engine/run_state.h"
#include "model/units.h"

namespace {

using Complex = std::complex<double>;
using Wave = std::vector<Complex>;

// Solves M x = r (dense storage, row-major, n × n, 0-based) by Gaussian elimination with partial
// pivoting. M has at most three sub- and super-diagonals, so pivot rows lie within three rows and
// the rows of U end within six columns of the diagonal.
Wave solveDense(std::vector<Complex> m, Wave r) {
    const int n = static_cast<int>(r.size());
    for (int k = 0; k < n; ++k) {
        int best = k;
        const int lastRow = std::min(n - 1, k + 3);
        const int lastColumn = std::min(n - 1, k + 6);
        for (int row = k + 1; row <= lastRow; ++row) {
            if (std::abs(m[row * n + k]) > std::abs(m[best * n + k])) {
                best = row;
            }
        }
        if (best != k) {
            for (int c = k; c <= lastColumn; ++c) {
                std::swap(m[k * n + c], m[best * n + c]);
            }
            std::swap(r[k], r[best]);
        }
        for (int row = k + 1; row <= lastRow; ++row) {
            const Complex factor = m[row * n + k] / m[k * n + k];
            if (factor == 0.0) {
                continue;
            }
            for (int c = k; c <= lastColumn; ++c) {
                m[row * n + c] -= factor * m[k * n + c];
            }
            r[row] -= factor * r[k];
        }
    }
    Wave x(n);
    for (int k = n - 1; k >= 0; --k) {
        Complex sum = r[k];
        for (int c = k + 1; c <= std::min(n - 1, k + 6); ++c) {
            sum -= m[k * n + c] * x[c];
        }
        x[k] = sum / m[k * n + k];
    }
    return x;
}

// One step of (A + iλ − P(τ + dt)) ψ′ = (iλ − A + P(τ)) ψ, built from the grid, the potential V
// and this step's coupling tables, then normalised. Returns ψ′ in the 1-based layout.
Wave referenceStep(const Project& project, const RunState& run, const std::vector<double>& v,
                   const Wave& psi) {
    const int n = run.gridPoints;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const int t = run.transportCount;
    const double me = constants::kElectronMass;
    const double hbar = 1 / (2 * constants::pi() * constants::kInversePlanck);
    const double s = me * project.dz * project.dz / (hbar * hbar);
    const double lambda = 2 * me * project.dz * project.dz / (hbar * project.dt);
    const double mB = project.boundaryMass;
    auto massAt = [&](int i) { return i < iS || i > iE ? mB : run.transportMass[i - iS + 1]; };
    // Link between point i and i + 1: me over the sum of the two masses (walls: the lead mass).
    auto link = [&](int i) { return me / (massAt(i < 1 ? 1 : i) + massAt(i + 1 > n ? n : i + 1)); };

    const int size = 3 * n;
    std::vector<Complex> a(size * size);      // A
    std::vector<Complex> pNow(size * size);   // P(τ)
    std::vector<Complex> pNext(size * size);  // −P(τ + dt), as stored
    for (int i = 1; i <= n; ++i) {
        for (int c = 0; c < 3; ++c) {
            const int k = 3 * (i - 1) + c;
            a[k * size + k] = -s * v[i] - link(i - 1) - link(i);
            if (i < n) {
                a[k * size + k + 3] = link(i);
                a[(k + 3) * size + k] = link(i);
            }
        }
    }
    const CouplingTables& p = run.solver.couplings;
    for (int j = 1; j <= t; ++j) {
        const int k = 3 * (iS + j - 2);
        pNow[k * size + k + 1] = {p.rhs01Re[j], p.rhs01Im[j]};
        pNow[k * size + k + 2] = {p.rhs02Re[j], p.rhs02Im[j]};
        pNow[(k + 1) * size + k] = {p.rhs10Re[j], p.rhs10Im[j]};
        pNow[(k + 2) * size + k] = {p.rhs20Re[j], p.rhs20Im[j]};
        pNext[k * size + k + 1] = {p.mat01Re[j], p.mat01Im[j]};
        pNext[k * size + k + 2] = {p.mat02Re[j], p.mat02Im[j]};
        pNext[(k + 1) * size + k] = {p.mat10Re[j], p.mat10Im[j]};
        pNext[(k + 2) * size + k] = {p.mat20Re[j], p.mat20Im[j]};
    }
    std::vector<Complex> matrix(size * size);
    Wave rhs(size);
    const Complex iLambda{0, lambda};
    for (int row = 0; row < size; ++row) {
        rhs[row] = iLambda * psi[row + 1];
        for (int c = 0; c < size; ++c) {
            matrix[row * size + c] = a[row * size + c] + pNext[row * size + c];
            rhs[row] += (pNow[row * size + c] - a[row * size + c]) * psi[c + 1];
        }
        matrix[row * size + row] += iLambda;
    }
    const Wave x = solveDense(matrix, rhs);
    Wave result(size + 1);
    for (int k = 0; k < size; ++k) {
        result[k + 1] = x[k];
    }
    normalise(result);
    return result;
}

double maxDifference(const Wave& a, const Wave& b) {
    double worst = 0;
    for (std::size_t k = 1; k < a.size(); ++k) {
        worst = std::max(worst, std::abs(a[k] - b[k]));
    }
    return worst;
}

// A packet in the middle of the grid, far from the watch points; channels 1 and 2 get their own
// amplitudes and phases unless `channelZeroOnly`.
Wave middlePacket(const RunState& run, int centre, bool channelZeroOnly) {
    Wave psi(3 * run.gridPoints + 1);
    for (int i = 1; i <= run.gridPoints; ++i) {
        const double g = std::exp(-(i - centre) * (i - centre) / 80.0);
        for (int c = 0; c < (channelZeroOnly ? 1 : 3); ++c) {
            psi[3 * (i - 1) + c + 1] = std::polar(g / (1 + c), 0.15 * i + 1.1 * c);
        }
    }
    normalise(psi);
    return psi;
}

struct StepKind {
    friend void PrintTo(const StepKind& kind, std::ostream* out) { *out << kind.name; }
    const char* name;
    int interaction;  // 0 phonon, 1 photon, 10 none
    int problem;      // 0 one electron, 1 two electrons
    bool channelZeroOnly;
    double pulseWidthFs;
    double leftLeadAng = 200;
    double rightLeadAng = 200;
};

class StepAgreesWithDenseSolve : public ::testing::TestWithParam<StepKind> {};

TEST_P(StepAgreesWithDenseSolve, ForThreeSteps) {
    const StepKind kind = GetParam();
    Project project;
    project.dz = 4e-10;
    project.dt = 2e-15;
    project.interaction = static_cast<Interaction>(kind.interaction);
    project.problem = static_cast<ElectronProblem>(kind.problem);
    project.temperature = 77;
    project.pulseWidth = kind.pulseWidthFs;
    project.eeMultiple = 4;
    project.localizedElectrons = 2;
    project.cubeLength = 100;
    RunState run;
    run.ep = 0.0362 * units::kEvToJoules;
    run.pulseCenter = 3;
    // Inner regions of different masses, potentials and strengths between the two leads.
    const double l = kind.leftLeadAng;
    fillHandGrid(project, run,
                 {{l, 0, 0.067, 0},
                  {l + 20, 0.01, 0.08, 0.3},
                  {l + 44, 0.1, 0.092, 0.05},
                  {l + 64, -0.02, 0.07, 0.2},
                  {l + 64 + kind.rightLeadAng, 0.005, 0.067, 0}});
    ASSERT_EQ(run.transportFirst, static_cast<int>(l / 4) + 1);
    ASSERT_EQ(run.transportCount, 16);
    ASSERT_EQ(run.gridPoints - run.transportLast, static_cast<int>(kind.rightLeadAng / 4));
    run.psi1 = middlePacket(run, run.transportFirst + 7, kind.channelZeroOnly);
    if (kind.problem == 1) {
        run.psi2 = middlePacket(run, run.transportFirst + 11, true);
    }

    Wave before1 = run.psi1;
    Wave before2 = run.psi2;
    int steps = 0;
    const EngineStatus status = RunCase(project, run, [&] {
        const bool second = kind.problem == 1 && run.step % 2 == 1;
        const Wave& moved = second ? run.psi2 : run.psi1;
        const Wave& still = second ? run.psi1 : run.psi2;
        const Wave expected =
            referenceStep(project, run, kind.problem == 1 ? run.effPotential : run.potential,
                          second ? before2 : before1);
        EXPECT_LT(maxDifference(moved, expected), 1e-14) << kind.name << " step " << run.step;
        EXPECT_EQ(still, second ? before1 : before2) << "the other electron must not move";
        (second ? before2 : before1) = moved;
        if (++steps == 3) {
            run.stopped = 1;
        }
    });
    ASSERT_TRUE(status) << status.message;
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(run.step, 2);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, StepAgreesWithDenseSolve,
    ::testing::Values(StepKind{"one electron, channel 0 alone", 10, 0, true, 0},
                      StepKind{"one electron, three uncoupled channels", 10, 0, false, 0},
                      StepKind{"phonons", 0, 0, false, 0},
                      StepKind{"phonons from channel 0 alone", 0, 0, true, 0},
                      StepKind{"photon pulse", 1, 0, false, 2},
                      StepKind{"two electrons", 10, 1, false, 0},
                      StepKind{"two electrons with phonons", 0, 1, true, 0},
                      StepKind{"phonons, right lead longer", 0, 0, false, 0, 200, 328},
                      StepKind{"photon pulse, left lead longer", 1, 0, false, 2, 292, 200}),
    [](const ::testing::TestParamInfo<StepKind>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        }
        return name;
    });

}  // namespace
