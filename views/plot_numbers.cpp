/*
 * Turns real values into the integers and short texts that plots, pages and readouts show. Each
 * real-to-integer conversion passes through one saturating truncation, so the casts stay in range
 * even for NaN and infinity. The y-axis functions build on each other: the usable-scale test comes
 * before the exponent, whose logarithm needs a finite positive value, and the exponent then sets
 * the tick number.
 */
#include "views/plot_numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/number_text.h"
#include "model/units.h"

namespace {

constexpr double kIntegerLimit = 1e18;
constexpr double kCoordinateLimit = 1e6;

double saturatedTrunc(double x, double limit) {
    // The negated comparison is also true for NaN, which a plain x <= -limit would pass on to the
    // upper limit.
    if (!(x > -limit)) {
        return std::isnan(x) ? 0 : -limit;
    }
    return x < limit ? std::trunc(x) : limit;
}

}  // namespace

long long TruncToLong(double x) {
    return static_cast<long long>(saturatedTrunc(x, kIntegerLimit));
}

int ToCoordinate(double x) {
    return static_cast<int>(saturatedTrunc(x, kCoordinateLimit));
}

long long MulDiv(long long a, long long b, long long c) {
    if (c == 0) {
        return 0;
    }
    __extension__ using Wide = __int128;
    // The product of two 64-bit values fits 128 bits, so only the quotient can need clamping.
    const Wide quotient = static_cast<Wide>(a) * b / c;
    constexpr Wide kMax = std::numeric_limits<long long>::max();
    constexpr Wide kMin = std::numeric_limits<long long>::min();
    return static_cast<long long>(quotient > kMax ? kMax : (quotient < kMin ? kMin : quotient));
}

bool IsUsableScale(double value) {
    return std::isfinite(value) && value > 0;
}

long long ScaleExponent(double scale) {
    // One below the decade, so that the scaled number keeps two digits: 0.75 has floor -1 and
    // exponent -2, and 10^2 × 0.75 gives 75.
    return TruncToLong(std::floor(std::log10(scale)) - 1);
}

long long ScaledNumber(double value, long long exponent) {
    return TruncToLong(std::pow(10.0, static_cast<double>(-exponent)) * value);
}

std::optional<YScaleTexts> MakeYScale(const char* prefix, double exponentOf, double numberOf,
                                      int sign) {
    if (!IsUsableScale(exponentOf) || !std::isfinite(numberOf)) {
        return std::nullopt;
    }
    const long long e = ScaleExponent(exponentOf);
    const long long number = ScaledNumber(numberOf, e) * sign;
    return YScaleTexts{prefix + formatInt(e) + ")", formatInt(number)};
}

int LabelDigits(double rightValue) {
    if (!IsUsableScale(rightValue)) {
        return 0;
    }
    return static_cast<int>(TruncToLong(std::log10(rightValue)));
}

long long LastHeld(const std::vector<double>& values, long long last) {
    // An empty array gives -1, so a loop from 0 or 1 does not run.
    return std::min(last, static_cast<long long>(values.size()) - 1);
}

long long ShownTimeFs(const CZelDoc& doc, const ViewRunInfo& run) {
    if (run.stopped) {
        return doc.m_nShownTime;
    }
    return TruncToLong((run.steps + 1.0) * run.dt * units::kSecondsToFemtoseconds + 0.5);
}

long long DisplaySamples(const CZelDoc& doc, const ViewRunInfo& run) {
    if (!IsUsableScale(run.dt)) {
        return 0;
    }
    return SampleCount(doc.displayTimeFs(), run.dt);
}

GridRange DisplayGridRange(const CZelDoc& doc, const ViewRunInfo& run) {
    if (!IsUsableScale(run.dz)) {
        return {};
    }
    return DensityGridRange(doc.m_dFrom, doc.m_dTo, run.dz);
}
