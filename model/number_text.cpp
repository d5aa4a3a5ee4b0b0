/*
 * Formats numbers as text through one shared helper, so the real formats differ only in their
 * significant digits. The helper prints with %g and then pads short exponents.
 */
#include "model/number_text.h"

#include <cstdio>
#include <cstring>

namespace {

// Widens the exponent of a %g text to at least three digits: "1e-05" -> "1e-005".
std::string widenExponent(const char* text) {
    std::string out(text);
    const std::size_t e = out.find_first_of("eE");
    // Plain decimals, "inf" and "nan" contain no e and pass through unchanged.
    if (e == std::string::npos || e + 1 >= out.size()) {
        return out;
    }
    const std::size_t digitsAt = e + 2;  // after the exponent's sign
    const std::size_t digits = out.size() - digitsAt;
    // For "1e+06" the digits start at 3 and number 2, so one zero goes in: "1e+006".
    if (digits < 3) {
        out.insert(digitsAt, 3 - digits, '0');
    }
    return out;
}

std::string formatWithPrecision(double value, int precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    return widenExponent(buffer);
}

}  // namespace

std::string formatReal(double value) {
    return formatWithPrecision(value, 6);
}

std::string formatRealForDialog(double value) {
    return formatWithPrecision(value, 15);
}

std::string formatRealToDigits(double value, int digits) {
    return formatWithPrecision(value, digits);
}

std::string formatInt(long long value) {
    return std::to_string(value);
}
