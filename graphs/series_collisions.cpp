#include "graphs/series_collisions.h"

#include <algorithm>

namespace {

constexpr std::string_view kExtension = ".zel";
constexpr std::string_view kEndSuffix = "-end";

// A case number as the data file names write it: decimal digits, no leading zero.
bool IsCaseNumber(std::string_view text) {
    return !text.empty() && text.front() != '0' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The file of `shorter` that `longer` also writes, when `longer` begins with `shorter`.
std::optional<std::string> SharedWithExtension(std::string_view shorter, std::string_view longer) {
    if (longer.substr(0, shorter.size()) != shorter) {
        return std::nullopt;
    }
    const std::string_view rest = longer.substr(shorter.size());
    // longer's header file is shorter's data file of case `rest`, or shorter's end file.
    if (rest == kEndSuffix || IsCaseNumber(rest)) {
        return std::string(longer) + std::string(kExtension);
    }
    return std::nullopt;
}

}  // namespace

std::string SeriesEndFileName(std::string_view seriesName) {
    return std::string(seriesName) + std::string(kEndSuffix) + std::string(kExtension);
}

bool SeriesWritesFile(std::string_view seriesName, std::string_view fileName) {
    if (fileName.size() < kExtension.size() ||
        fileName.substr(fileName.size() - kExtension.size()) != kExtension) {
        return false;
    }
    const std::string_view stem = fileName.substr(0, fileName.size() - kExtension.size());
    if (stem.substr(0, seriesName.size()) != seriesName) {
        return false;
    }
    const std::string_view rest = stem.substr(seriesName.size());
    return rest.empty() || rest == kEndSuffix || IsCaseNumber(rest);
}

std::optional<std::string> SharedSeriesFile(std::string_view a, std::string_view b) {
    if (a == b) {
        return std::string(a) + std::string(kExtension);
    }
    // Data files a<k> and b<j> can only meet when one name is the other followed by digits, and
    // then the longer name's header file already meets the shorter name's data file.
    return a.size() < b.size() ? SharedWithExtension(a, b) : SharedWithExtension(b, a);
}
