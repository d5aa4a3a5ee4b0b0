// Inside the leads the factors settle on one value, which the solver holds for the whole settled
// stretch and reads from one place. On the default grid the stretches cover most of both leads;
// reading one place gives exactly the step that reads every point's own entry; and holding the
// settled value moves the wavefunction only in the last places against the factors as the
// recurrence leaves them.

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <vector>

#include "engine/couplings.h"
#include "engine/crank_nicolson.h"
#include "engine/run_state.h"
#include "support/one_barrier.h"

namespace {

using Wave = std::vector<std::complex<double>>;

struct Kind {
    friend void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }
    const char* name;
    int interaction;  // 0 phonons (coupled step), 10 none (channel 0 alone)
};

class SteadyLeads : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        project = oneBarrierProject();
        project.interaction = static_cast<Interaction>(GetParam().interaction);
        ASSERT_TRUE(prepareFirstCase(project, run));
        start = run.psi1;
        AllocateSolverStorage(run);
        SetUpCrankNicolson(project, run, run.potential);
    }

    // Twenty steps from the first packet with the factors as they stand.
    Wave twentySteps() {
        run.psi1 = start;
        for (int n = 0; n < 20; ++n) {
            run.step = n;
            SetCouplings(project, run);
            CrankNicolsonStep(run, run.psi1, !run.solver.couplings.active);
        }
        return run.psi1;
    }

    Project project;
    RunState run;
    Wave start;
};

TEST_P(SteadyLeads, CoverMostOfEachLeadWithOneValue) {
    const SolverStorage& s = run.solver;
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    EXPECT_EQ(s.leftSteadyLast, iS - 2);
    EXPECT_EQ(s.rightSteadyFirst, iE + 2);
    EXPECT_LT(s.leftSteadyFirst, iS / 2) << "left stretch starts late";
    EXPECT_GT(s.rightSteadyLast, (iE + run.gridPoints) / 2) << "right stretch ends early";
    for (const auto* array : {&s.inversePivot, &s.chainFactor, &s.backFactor, &s.leadRhsFactor}) {
        const auto& a = *array;
        EXPECT_TRUE(std::all_of(a.begin() + s.leftSteadyFirst, a.begin() + s.leftSteadyLast + 1,
                                [&](auto v) { return v == a[s.leftSteadyLast]; }));
        EXPECT_TRUE(std::all_of(a.begin() + s.rightSteadyFirst, a.begin() + s.rightSteadyLast + 1,
                                [&](auto v) { return v == a[s.rightSteadyFirst]; }));
    }
}

TEST_P(SteadyLeads, ReadingOnePlaceGivesExactlyTheStepOverEveryPoint) {
    ASSERT_LT(run.solver.leftSteadyFirst, run.solver.leftSteadyLast);
    const Wave onePlace = twentySteps();
    // The same arrays, every point read at its own index.
    run.solver.leftSteadyFirst = run.solver.rightSteadyFirst = 1;
    run.solver.leftSteadyLast = run.solver.rightSteadyLast = 0;
    EXPECT_EQ(twentySteps(), onePlace);
}

TEST_P(SteadyLeads, HoldingTheSettledValueMovesOnlyTheLastPlaces) {
    const Wave held = twentySteps();
    // The factors as the recurrence leaves them: rebuilt the way the two-electron step asks for
    // them, which keeps no stretch.
    run.solver.deferLeadRhsFactor = true;
    ComputeDiagonalAndFactors(run, run.potential);
    run.solver.deferLeadRhsFactor = false;
    ASSERT_GT(run.solver.leftSteadyFirst, run.solver.leftSteadyLast);
    const Wave plain = twentySteps();
    double worst = 0;
    double largest = 0;
    for (std::size_t k = 1; k < held.size(); ++k) {
        worst = std::max(worst, std::abs(held[k] - plain[k]));
        largest = std::max(largest, std::abs(plain[k]));
    }
    EXPECT_LT(worst, 1e-13 * largest);
}

INSTANTIATE_TEST_SUITE_P(Steps, SteadyLeads,
                         ::testing::Values(Kind{"coupled", 0}, Kind{"channelZero", 10}),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
