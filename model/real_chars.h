#pragma once

// Reads a decimal real number as std::from_chars does: the longest prefix of [first, last) of the
// form [-]digits[.digits][(e|E)[+|-]digits] (at least one digit before the exponent), correctly
// rounded. No leading space, no '+', no hexadecimal; "inf" and "nan" are not numbers here (every
// caller refuses them). Standard libraries without a floating-point from_chars (the WebAssembly
// build's) read the same prefix with strtod, which rounds as correctly in the "C" locale.

#include <charconv>

std::from_chars_result ReadReal(const char* first, const char* last, double& value);

// The strtod path of ReadReal, on every build (the tests hold it to std::from_chars).
std::from_chars_result ReadRealByStrtod(const char* first, const char* last, double& value);
