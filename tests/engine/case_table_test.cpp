/*
 * Checks how a project's sweeps turn into numbered cases. SweepCount must agree with the values
 * ForEachSweepValue visits by repeated addition. FillCaseWeights turns the counts into one weight
 * per sweep, and ComputeCaseIndex combines these with the current values in RunState, so the
 * weights have to be filled first. EnumerateCases lists the same combinations as a vector.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/case_table.h"

TEST(CaseTable, SweepCountsFollowTheRoundingRule) {
    const struct {
        Sweep sweep;
        int count;
    } cases[] = {
        {{0, 1, 0}, 1},  // start = stop: one value
        {{0.5, 0.25, 0.5}, 1},
        {{0, 0.1, 0.3}, 4},  // 0.3 / 0.1 is 2.9999999999999996
        {{0, 0.05, 0.1}, 3},
        {{1, 0.4, 2}, 4},  // (2 − 1) / 0.4 + 1.5 = 4, though the loop visits three
        {{0, 0, 1}, 1},    // a zero step never runs away
        {{0, -0.1, 1}, 1},
        {{1, 0.1, 0}, 1},  // a stop below the start
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SweepCount(c.sweep), c.count)
            << c.sweep.start << " " << c.sweep.step << " " << c.sweep.stop;
    }
}

TEST(CaseTable, SweepValuesAccumulateTheStep) {
    std::vector<double> values;
    ForEachSweepValue(Sweep{0, 0.1, 0.3}, [&](double v) {
        values.push_back(v);
        return true;
    });
    ASSERT_EQ(values.size(), 4u);
    // Exact equality works because the right side repeats the loop's own additions: both give
    // 0.30000000000000004, not the literal 0.3.
    EXPECT_EQ(values[3], 0.1 + 0.1 + 0.1);  // accumulated, not 3 × 0.1
    values.clear();
    ForEachSweepValue(Sweep{2, 0, 5}, [&](double v) {
        values.push_back(v);
        return true;
    });
    EXPECT_EQ(values, std::vector<double>{2});
}

TEST(CaseTable, CasesOfThreeEnergiesAndTwoBiasesAreNumberedEnergyFirst) {
    Project p;
    p.e1EStart = 1e-21;
    p.e1EStep = 1e-21;
    p.e1EStop = 3e-21;
    p.voltStart = 0;
    p.voltStep = 0.1;
    p.voltStop = 0.1;
    // Equal start and stop make this sweep and the pulse centre one value each, so the total is 3
    // × 2 × 1 × 1 = 6.
    p.epStart = p.epStop = 1e-21;
    p.epStep = 1e-22;
    p.pulseCenterStart = p.pulseCenterStep = p.pulseCenterStop = 1;
    RunState run;
    EXPECT_EQ(FillCaseWeights(p, run), 6);
    std::vector<std::pair<double, double>> order;
    ForEachSweepValue(Sweep{p.e1EStart, p.e1EStep, p.e1EStop}, [&](double e) {
        // The inner loop's result becomes the outer callback's own; true lets the sweep go on.
        return ForEachSweepValue(Sweep{p.voltStart, p.voltStep, p.voltStop}, [&](double v) {
            run.energy = e;
            run.volt = v;
            // Indices count from 1 and order holds the cases already visited: energy 2e-21 at bias
            // 0 comes after two cases, so its index is 3.
            EXPECT_EQ(ComputeCaseIndex(p, run), static_cast<int>(order.size()) + 1);
            order.emplace_back(e, v);
            return true;
        });
    });
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[1], std::make_pair(1e-21, 0.1));
    EXPECT_EQ(order[2].second, 0);
    EXPECT_DOUBLE_EQ(order[5].first, 3e-21);
}

TEST(CaseTable, CombinationSweepsAreTheInnermostDigits) {
    Project p;
    p.voltStep = 1;
    RunState run;
    run.potentialCombinations = 3;
    run.strengthCombinations = 2;
    EXPECT_EQ(FillCaseWeights(p, run), 6);
    EXPECT_EQ(run.caseWeights[kStrengthSweep], 1);
    EXPECT_EQ(run.caseWeights[kPotentialSweep], 2);
    run.potentialIndex = 2;
    run.strengthIndex = 1;
    // The combination indices count from 0, the case index from 1: 2 × 2 + 1 × 1 + 1 = 6, the last
    // case.
    EXPECT_EQ(ComputeCaseIndex(p, run), 6);
}

TEST(CaseTable, EnumeratedCasesEndWithTheLastValueTheLoopsVisit) {
    Project p;
    p.voltStart = 0;
    p.voltStep = 0.4;
    p.voltStop = 1;  // the count formula says 4 values; the loop stops after 0, 0.4, 0.8
    p.e1EStep = 1;
    p.epStep = 1;
    p.pulseCenterStep = 1;
    RunState run;
    run.strengthCombinations = 2;
    const auto cases = EnumerateCases(p, run);
    // Three biases times two strengths. The strength changes fastest, so each bias fills two
    // neighbouring entries and 0.4 first appears at position 2.
    ASSERT_EQ(cases.size(), 6u);
    EXPECT_EQ(SweepCount({0, 0.4, 1}), 3) << "as many as the loop visits";
    EXPECT_DOUBLE_EQ(cases.back().volt, 0.8);
    EXPECT_EQ(cases.back().strengthIndex, 1);
    EXPECT_EQ(cases[1].volt, 0);
    EXPECT_EQ(cases[2].volt, 0.4);

    run.potentialCombinations = 100000;
    run.strengthCombinations = 1000;
    // Three biases × 100000 × 1000 would be 300 million cases; the refusal shows as an empty list.
    EXPECT_TRUE(EnumerateCases(p, run).empty());  // more than the limit
}

TEST(CaseTable, CountsAreTheValuesTheLoopVisitsInEitherDirection) {
    const struct {
        Sweep sweep;
        int count;
    } cases[] = {
        {{0, -0.1, -0.5}, 6},  // falling: every value down to the stop
        {{0, 0.2, 0.5}, 3},    // the formula's 4th value lies beyond stop + step / 2
        {{0, 0.1, 0.3}, 4},    // rounding keeps 0.30000000000000004 inside
        {{0.5, -0.2, 0}, 3},  {{0, 0, 1}, 1},  // no step: the start alone
        {{0, 0.1, -1}, 1},                     // stop on the wrong side
        {{0, -0.1, 1}, 1},
    };
    for (const auto& c : cases) {
        int visited = 0;
        // The comma operator counts the visit, then returns true so that the loop runs to its own
        // end.
        ForEachSweepValue(c.sweep, [&](double) { return ++visited, true; });
        EXPECT_EQ(SweepCount(c.sweep), c.count)
            << c.sweep.start << ":" << c.sweep.step << ":" << c.sweep.stop;
        EXPECT_EQ(visited, c.count);
    }
}
