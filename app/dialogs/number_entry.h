#pragma once

// What a numeric field accepts: a decimal number with optional sign, fraction and exponent,
// surrounded by blanks at most. Text that is not a finite number gives nothing.

#include <optional>
#include <string_view>

std::optional<double> parseRealEntry(std::string_view text);
// A whole number that fits an int.
std::optional<int> parseIntegerEntry(std::string_view text);
