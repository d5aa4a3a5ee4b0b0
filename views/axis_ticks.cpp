#include "views/axis_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Ranges narrower than this part of their magnitude count as one point: ticks of such a step
// would no longer differ in a double.
constexpr double kOnePointWidth = 1e-9;
constexpr double kTickSnap = 1e-6;
// An axis of more decades than this has no minor ticks between its labels.
constexpr double kMostMinorDecades = 60;
// The decades a double spans: 10^308 is the largest power of ten below the largest double,
// 10^-323 the smallest above 0.
constexpr int kHighestDecade = 308;
constexpr int kLowestDecade = -323;

// The exponent n of a step m × 10^n (m = 1, 2 or 5).
int StepExponent(double step) {
    return static_cast<int>(std::floor(std::log10(step) + 1e-9));
}

// "1.2e-06" or "5e+20" from printf made "1.2e-6" and "5e20".
std::string ShortExponent(const char* text) {
    std::string out(text);
    const std::size_t e = out.find('e');
    if (e == std::string::npos) {
        return out;
    }
    std::string exponent = out.substr(e + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    exponent.erase(0, exponent.find_first_not_of("+-"));
    exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
    return out.substr(0, e) + "e" + (negative ? "-" : "") + exponent;
}

// The round steps 1, 2, 5 × 10^n in increasing order, from 10^n0 on.
double RoundStep(int n0, int index) {
    static constexpr double kMantissas[] = {1, 2, 5};
    return kMantissas[index % 3] * std::pow(10.0, n0 + index / 3);
}

}  // namespace

std::string LinearTickLabel(double value, double step) {
    if (!(step > 0) || !std::isfinite(value) || std::abs(value) < step * 1e-6) {
        return "0";
    }
    const int n = StepExponent(step);
    char buffer[64];
    if (n >= -4 && n <= 5) {
        std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, -n), value);
        return buffer;
    }
    const int e = static_cast<int>(std::floor(std::log10(std::abs(value)) + 1e-9));
    std::snprintf(buffer, sizeof buffer, "%.*e", std::clamp(e - n, 0, 16), value);
    return ShortExponent(buffer);
}

std::string DecadeLabel(int d) {
    if (d >= -4 && d <= 5) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, -d), std::pow(10.0, d));
        return buffer;
    }
    return "1e" + std::to_string(d);
}

AxisTicks LinearTicks(double from, double to, int maxTicks, double leastStep) {
    maxTicks = std::max(2, maxTicks);
    double lo = std::min(from, to);
    double hi = std::max(from, to);
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        // A range with one end beyond the doubles is drawn around the other.
        lo = std::isfinite(from) ? from : (std::isfinite(to) ? to : 0);
        hi = lo;
    }
    const double magnitude = std::max(std::abs(lo), std::abs(hi));
    if (hi - lo <= kOnePointWidth * magnitude) {
        // One point: a tenth of its magnitude on either side, or 0 to 1 for 0 itself.
        const double middle = lo / 2 + hi / 2;
        lo = middle == 0 ? 0 : middle - std::abs(middle) / 10;
        hi = middle == 0 ? 1 : middle + std::abs(middle) / 10;
    }
    // Half the span cannot overflow, whatever the ends.
    const double halfSpan = hi / 2 - lo / 2;
    const int n0 =
        static_cast<int>(std::floor(std::log10(halfSpan) + std::log10(2.0 / maxTicks))) - 1;
    AxisTicks ticks;
    for (int index = 0;; ++index) {
        const double step = RoundStep(n0, index);
        // Near the end of the doubles the enclosing tick may lie beyond them: it is left out.
        constexpr double kLargest = std::numeric_limits<double>::max();
        // Data that pass a tick by a millionth of a step or less (a peak of T = 1 + 1e-12) end
        // on it rather than a step further.
        const double kLow =
            std::max(std::floor(lo / step + kTickSnap), std::ceil(-kLargest / step));
        const double kHigh =
            std::min(std::ceil(hi / step - kTickSnap), std::floor(kLargest / step));
        const bool tooMany = kHigh - kLow + 1 > maxTicks || step < leastStep;
        if (tooMany && std::isfinite(RoundStep(n0, index + 1))) {
            continue;
        }
        ticks.step = step;
        for (double k = kLow; k <= kHigh; ++k) {
            ticks.major.push_back(k * step);
            ticks.labels.push_back(LinearTickLabel(k * step, step));
        }
        break;
    }
    ticks.low = std::min(ticks.major.front(), lo);
    ticks.high = std::max(ticks.major.back(), hi);
    return ticks;
}

AxisTicks LogTicks(double from, double to, int maxLabels) {
    maxLabels = std::max(2, maxLabels);
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    int dHigh = 0;
    int dLow = -1;
    if (hi > 0 && std::isfinite(hi)) {
        const double lowest = lo > 0 ? lo : hi;
        dHigh = std::clamp(static_cast<int>(std::ceil(std::log10(hi) - 1e-12)), kLowestDecade + 1,
                           kHighestDecade);
        dLow = std::clamp(static_cast<int>(std::floor(std::log10(lowest) + 1e-12)), kLowestDecade,
                          dHigh - 1);
    }
    AxisTicks ticks;
    ticks.logarithmic = true;
    // The smallest stride of 1, 2, 5 × 10^n decades whose labels, on multiples of it, fit.
    for (int index = 0;; ++index) {
        const int stride = static_cast<int>(RoundStep(0, index));
        const int top = static_cast<int>(std::ceil(static_cast<double>(dHigh) / stride)) * stride;
        const int bottom =
            static_cast<int>(std::floor(static_cast<double>(dLow) / stride)) * stride;
        if ((top - bottom) / stride + 1 > maxLabels) {
            continue;
        }
        // Ends beyond the doubles are cut back to them (and lose their labels).
        ticks.step = stride;
        ticks.low = std::max(bottom, kLowestDecade);
        ticks.high = std::min(top, kHighestDecade);
        for (int d = bottom; d <= top; d += stride) {
            if (d < ticks.low || d > ticks.high) {
                continue;
            }
            ticks.major.push_back(d);
            ticks.labels.push_back(DecadeLabel(d));
        }
        break;
    }
    // Minor ticks: at 2..9 times each decade while every decade is labelled, else at the
    // decades between the labels while there are not too many of them.
    if (ticks.step == 1) {
        for (double d = ticks.low; d < ticks.high; ++d) {
            for (int m = 2; m <= 9; ++m) {
                ticks.minor.push_back(d + std::log10(static_cast<double>(m)));
            }
        }
    } else if (ticks.high - ticks.low <= kMostMinorDecades) {
        for (double d = ticks.low + 1; d < ticks.high; ++d) {
            if (std::fmod(d, ticks.step) != 0) {
                ticks.minor.push_back(d);
            }
        }
    }
    return ticks;
}
