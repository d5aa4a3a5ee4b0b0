// The tick choice of the plots with real axes: round steps, 4 to 8 ticks enclosing the data,
// labels that read back as their ticks, decades on a logarithmic axis.

#include "views/axis_ticks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// Whether the step is 1, 2 or 5 times a power of ten.
bool IsRoundStep(double step) {
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    return std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 ||
           std::abs(mantissa - 5) < 1e-9;
}

TEST(AxisTicks, LinearTicksAreRoundStepsThatEncloseTheData) {
    constexpr double kMax = std::numeric_limits<double>::max();
    struct RangeCase {
        const char* name;
        double from;
        double to;
    };
    const RangeCase cases[] = {
        {"unit", 0, 1},
        {"just under one", 0, 0.87},
        {"across zero", -3.2, 7.9},
        {"negative", -1e-7, -3e-9},
        {"reversed", 10, -10},
        {"energies", 0.1, 0.3},
        {"tiny", 1e-300, 3e-300},
        {"huge", 0, 1.7e308},
        {"all the doubles", -kMax, kMax},
        {"far from zero", 1e6, 1e6 + 3},
        {"just over a tick", -1e-12, 1 + 1e-12},
        {"one point", 5, 5},
        {"one negative point", -2e-9, -2e-9},
        {"zero", 0, 0},
        {"no end", std::nan(""), std::numeric_limits<double>::infinity()},
    };
    for (const RangeCase& c : cases) {
        const AxisTicks ticks = LinearTicks(c.from, c.to);
        const std::size_t n = ticks.major.size();
        EXPECT_GE(n, 4u) << c.name;
        EXPECT_LE(n, 8u) << c.name;
        ASSERT_EQ(ticks.labels.size(), n) << c.name;
        EXPECT_TRUE(IsRoundStep(ticks.step)) << c.name << ": step " << ticks.step;
        EXPECT_FALSE(ticks.logarithmic);
        EXPECT_TRUE(ticks.minor.empty()) << c.name;
        std::set<std::string> distinct;
        for (std::size_t k = 0; k < n; ++k) {
            const double v = ticks.major[k];
            // Multiples of the step, one step apart.
            EXPECT_NEAR(v / ticks.step, std::round(v / ticks.step), 1e-6) << c.name << " " << v;
            if (k > 0) {
                EXPECT_NEAR(v - ticks.major[k - 1], ticks.step, ticks.step * 1e-6) << c.name;
            }
            // The label reads back as its tick.
            EXPECT_NEAR(std::stod(ticks.labels[k]), v, ticks.step * 1e-6)
                << c.name << ": " << ticks.labels[k];
            distinct.insert(ticks.labels[k]);
        }
        EXPECT_EQ(distinct.size(), n) << c.name;
        // The axis ends on its outermost ticks, or on the data where they pass the ticks by a
        // millionth of a step or where a tick beyond them would lie beyond the doubles.
        const double snap = 1e-6 * ticks.step;
        EXPECT_TRUE(ticks.major.front() - ticks.low <= snap ||
                    !std::isfinite(ticks.major.front() - ticks.step))
            << c.name;
        EXPECT_TRUE(ticks.high - ticks.major.back() <= snap ||
                    !std::isfinite(ticks.major.back() + ticks.step))
            << c.name;
        // The data inside, less than a step from either end.
        const double lo = std::min(c.from, c.to);
        const double hi = std::max(c.from, c.to);
        if (std::isfinite(lo) && std::isfinite(hi)) {
            EXPECT_LE(ticks.low, lo) << c.name;
            EXPECT_GE(ticks.high, hi) << c.name;
            if (lo < hi) {
                EXPECT_GT(ticks.low, lo - ticks.step) << c.name;
                EXPECT_LT(ticks.high, hi + ticks.step) << c.name;
            }
        }
    }
}

TEST(AxisTicks, TheSmallestRoundStepWithAtMostEightTicksIsChosen) {
    struct StepCase {
        double from;
        double to;
        std::vector<double> ticks;
    };
    const StepCase cases[] = {
        {0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {0.1, 0.3, {0.1, 0.15, 0.2, 0.25, 0.3}},
        {-3.2, 7.9, {-4, -2, 0, 2, 4, 6, 8}},
        {0, 0.5, {0, 0.1, 0.2, 0.3, 0.4, 0.5}},
        {0, 1 + 1e-9, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {0, 0, {0, 0.2, 0.4, 0.6, 0.8, 1}},
        {7, 7, {6, 6.5, 7, 7.5, 8}},
    };
    for (const StepCase& c : cases) {
        const AxisTicks ticks = LinearTicks(c.from, c.to);
        ASSERT_EQ(ticks.major.size(), c.ticks.size()) << c.from << ".." << c.to;
        for (std::size_t k = 0; k < c.ticks.size(); ++k) {
            EXPECT_NEAR(ticks.major[k], c.ticks[k], 1e-12) << c.from << ".." << c.to;
        }
    }
    // Less room, fewer ticks.
    EXPECT_LE(LinearTicks(0, 1, 3).major.size(), 3u);
    // Whole numbers: no step below 1.
    struct WholeCase {
        double from;
        double to;
        std::vector<double> ticks;
    };
    const WholeCase whole[] = {
        {1, 2, {1, 2}}, {1, 3, {1, 2, 3}}, {1, 40, {0, 10, 20, 30, 40}}, {7, 7, {6, 7, 8}}};
    for (const WholeCase& c : whole) {
        EXPECT_EQ(LinearTicks(c.from, c.to, 8, 1).major, c.ticks) << c.from << ".." << c.to;
    }
}

TEST(AxisTicks, LabelsHaveTheDigitsOfTheStep) {
    struct LabelCase {
        double value;
        double step;
        const char* label;
    };
    const LabelCase cases[] = {
        {0.1 * 3, 0.1, "0.3"},      {0.25, 0.05, "0.25"},     {-0.5, 0.5, "-0.5"},
        {1e-17, 0.1, "0"},          {-1e-17, 0.1, "0"},       {250, 50, "250"},
        {2e-7, 1e-7, "2e-7"},       {1.2e-6, 2e-7, "1.2e-6"}, {-4e-9, 2e-9, "-4e-9"},
        {1.5e20, 5e19, "1.5e20"},   {3e300, 1e300, "3e300"},  {1e6 + 2, 1, "1000002"},
        {0.0002, 0.0001, "0.0002"},
    };
    for (const LabelCase& c : cases) {
        EXPECT_EQ(LinearTickLabel(c.value, c.step), c.label) << c.value << " step " << c.step;
    }
}

TEST(AxisTicks, LogarithmicAxesShowDecadesWithMinorTicksBetweenTheLabels) {
    struct LogCase {
        double from;
        double to;
        std::vector<std::string> labels;
        std::size_t minor;
    };
    const LogCase cases[] = {
        {1e-3, 1, {"0.001", "0.01", "0.1", "1"}, 24},
        {0.0015, 0.9, {"0.001", "0.01", "0.1", "1"}, 24},
        {2e5, 3e7, {"100000", "1e6", "1e7", "1e8"}, 24},
        {0.5, 0.5, {"0.1", "1"}, 8},
        {0, 1, {"0.1", "1"}, 8},  // no positive low end: the decade below the top
        {0, 0, {"0.1", "1"}, 8},
        {1e-100, 1, {"1e-100", "1e-80", "1e-60", "1e-40", "1e-20", "1"}, 0},
        {1e-12, 1e3, {"1e-15", "1e-10", "1e-5", "1", "100000"}, 16},
    };
    for (const LogCase& c : cases) {
        const AxisTicks ticks = LogTicks(c.from, c.to);
        EXPECT_TRUE(ticks.logarithmic);
        EXPECT_EQ(ticks.labels, c.labels) << c.from << ".." << c.to;
        EXPECT_EQ(ticks.minor.size(), c.minor) << c.from << ".." << c.to;
        ASSERT_EQ(ticks.major.size(), ticks.labels.size());
        for (std::size_t k = 0; k < ticks.major.size(); ++k) {
            EXPECT_NEAR(std::log10(std::stod(ticks.labels[k])), ticks.major[k], 1e-9);
        }
        // Minor ticks at lg 2..9 of their decade or at a decade, inside the axis, none on a label.
        for (const double m : ticks.minor) {
            const double inDecade = std::pow(10.0, m - std::floor(m));
            EXPECT_NEAR(inDecade, std::round(inDecade), 1e-9) << m;
            EXPECT_GT(m, ticks.low);
            EXPECT_LT(m, ticks.high);
            EXPECT_EQ(std::count(ticks.major.begin(), ticks.major.end(), m), 0) << m;
        }
    }
    // The ends of the doubles: no decade beyond them, at most eight labels.
    const AxisTicks all = LogTicks(5e-324, 1.7e308);
    EXPECT_LE(all.major.size(), 8u);
    EXPECT_GE(all.low, -323);
    EXPECT_LE(all.high, 308);
    EXPECT_GE(all.major.size(), 2u);
    EXPECT_TRUE(IsRoundStep(all.step));
}

}  // namespace
