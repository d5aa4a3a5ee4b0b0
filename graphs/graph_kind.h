#pragma once

// Graph kinds (CZelDoc::m_nKind), the two further document requests, plus the index rule every
// graph uses to turn a real into a count or a grid index.

#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <variant>

// The five kinds of graph, by the codes RunState.graphRequest and the new-graph commands use.
enum class GraphKind : std::int32_t {
    Density = 0,   // W(z) with V(z), over position in Å
    Charge = 1,    // Q(t) inside a region, over time in fs
    Current = 2,   // J(t) at a location, over time in fs
    Spectrum = 3,  // F(E), over energy in eV
    Centre = 4,    // C(t), centre of charge in a region, over time in fs
};

inline constexpr GraphKind kAllGraphKinds[] = {GraphKind::Density, GraphKind::Charge,
                                               GraphKind::Current, GraphKind::Spectrum,
                                               GraphKind::Centre};

// Requests for a document that are no graph kind's dialog, by their RunState.graphRequest codes.
enum class DocumentRequest : std::int32_t {
    // The density graph of the whole grid, made without a dialog.
    EntireStructure = 10,
    FromFile = 100,  // read the graph from a file
};

// What a new document is made for: the dialog of a graph kind, or one of the other requests.
using GraphRequestKind = std::variant<GraphKind, DocumentRequest>;

// The code of a request as RunState.graphRequest holds it: 0..4, 10 or 100.
inline int RequestCode(GraphRequestKind request) {
    return std::visit([](auto value) { return static_cast<int>(value); }, request);
}

// A document's kind: a graph kind, or none while it holds no graph (before its request is read,
// or after a file that could not be used).
using DocumentKind = std::optional<GraphKind>;

// Kinds print as their codes (test messages and traces).
std::ostream& operator<<(std::ostream& out, GraphKind kind);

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
