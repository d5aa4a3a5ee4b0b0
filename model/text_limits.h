#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Titles, notes, tags, captions and words read from files hold at most 99 characters.
inline constexpr std::size_t kTextLimit = 99;

inline std::string cutToTextLimit(std::string_view text) {
    return std::string(text.substr(0, kTextLimit));
}
