#pragma once

// Graph kinds (CZelDoc::m_nKind) and the two further document requests, plus the index rule
// every graph uses to turn a real into a count or a grid index.

#include <cmath>

inline constexpr int kGraphDensity = 0;   // W(z) with V(z), over position in Å
inline constexpr int kGraphCharge = 1;    // Q(t) inside a region, over time in fs
inline constexpr int kGraphCurrent = 2;   // J(t) at a location, over time in fs
inline constexpr int kGraphSpectrum = 3;  // F(E), over energy in eV
inline constexpr int kGraphCentre = 4;    // C(t), centre of charge in a region, over time in fs
// The density graph of the whole grid, made without a dialog. A document keeps this value as its
// kind until a request gives it another, so it also marks a document that holds no graph.
inline constexpr int kRequestEntireStructure = 10;
inline constexpr int kRequestFromFile = 100;  // read the graph from a file

inline bool isGraphKind(int kind) {
    return kind >= kGraphDensity && kind <= kGraphCentre;
}
inline bool isTimeGraph(int kind) {
    return kind == kGraphCharge || kind == kGraphCurrent || kind == kGraphCentre;
}

// Titles and tags of the density graph of the whole grid and of a user's density graph.
inline constexpr const char* kEntireStructureTag = "Entire Structure";
inline constexpr const char* kUserDensityTag = "WAVE";

// Most entries any one array of a graph may hold; a graph that needs more is refused, so that no
// dialog value or file header can make the program allocate without bound.
inline constexpr long long kMaxGraphValues = 10'000'000;

// trunc(x + 0.5) as an integer: the rule for every count and index. Saturated far beyond any
// usable size so that no real can overflow it; NaN gives 0.
inline long long roundToIndex(double x) {
    const double rounded = std::trunc(x + 0.5);
    constexpr double kSaturation = 1e18;
    if (std::isnan(rounded)) {
        return 0;
    }
    if (rounded > kSaturation) {
        return static_cast<long long>(kSaturation);
    }
    if (rounded < -kSaturation) {
        return -static_cast<long long>(kSaturation);
    }
    return static_cast<long long>(rounded);
}
