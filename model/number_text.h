#pragma once

#include <string>

// The one text form of numbers that every file writer and display uses.
// Reals: six significant digits as %.6g, with an exponent of at least three digits
// (1e-005, 1.23457e+006, -0.25, 10500). Integers: plain decimal.
std::string formatReal(double value);
std::string formatInt(long long value);

// Fifteen significant digits (%.15g, exponent of at least three digits): the setup dialogs show
// reals so that a value survives being shown and confirmed unchanged.
std::string formatRealForDialog(double value);

// `digits` significant digits (%.*g), exponent of at least three digits: the stationary
// transmission files write ten.
std::string formatRealToDigits(double value, int digits);
