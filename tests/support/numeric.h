#pragma once

#include <gtest/gtest.h>

#include <cmath>

// True when a and b agree to `digits` significant digits (relative to the larger magnitude).
inline ::testing::AssertionResult agreeToDigits(double a, double b, int digits) {
    const double scale = std::max(std::fabs(a), std::fabs(b));
    if (scale == 0 || std::fabs(a - b) <= 0.5 * std::pow(10.0, 1 - digits) * scale) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << a << " and " << b << " differ beyond " << digits << " significant digits";
}
