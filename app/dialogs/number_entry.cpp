/*
 * Turns typed text into a number or into nothing, without regard to the locale. Both parsers trim
 * blanks, drop a leading plus, check the first character and then demand that from_chars uses up
 * the whole text.
 */
#include "app/dialogs/number_entry.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// from_chars takes a minus sign but no plus sign; a plus sign is dropped unless another sign
// follows it.
std::string_view withoutPlus(std::string_view text) {
    // "+5" becomes "5", while "+-5" stays whole and is then refused for its plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

bool startsLikeANumber(std::string_view text) {
    // from_chars also reads "inf" and "nan", which are no numbers to type into a field.
    std::size_t i = text.empty() || text.front() != '-' ? 0 : 1;
    // Text that is empty or only a minus sign fails here; ".5" and "-.5" pass.
    return i < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[i])) != 0 || text[i] == '.');
}

}  // namespace

std::optional<double> parseRealEntry(std::string_view text) {
    text = withoutPlus(trimmed(text));
    if (!startsLikeANumber(text)) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses "12abc", and the error code refuses "1e999" as out of range.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseIntegerEntry(std::string_view text) {
    text = withoutPlus(trimmed(text));
    if (!startsLikeANumber(text)) {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reading stops at a point, so "3.5" is refused by the end check. "3000000000" fits a long
    // long but not an int, and is refused by the range check.
    if (error != std::errc() || end != text.data() + text.size() ||
        value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}
