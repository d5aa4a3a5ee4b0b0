/*
 * Holds the constant table of facts about the graph kinds and the lookups over it. KindFacts
 * indexes the table by the kind's code, which a compile-time check on the row order makes valid,
 * while KindOfLabel searches it by header label. The other queries derive their answers from a
 * row.
 */
#include "graphs/graph_kind_table.h"

#include <algorithm>
#include <array>
#include <ostream>

namespace {

using enum HeaderField;

// The order in these lists is the file format: writer and reader both walk them, so a reordered
// list would misread files already saved.
constexpr HeaderField kDensityFields[] = {GridStep, From, To, Time};
// Charge and centre-of-charge graphs share this list; only the label in the header tells them
// apart.
constexpr HeaderField kRegionFields[] = {TimeStep, From, To, DisplayTime, Time, Count};
constexpr HeaderField kCurrentFields[] = {TimeStep, From, DisplayTime, Time, Count};
constexpr HeaderField kSpectrumFields[] = {
    From, To, Count, TemporalMultiple, SpatialMultiple, SpectrumType, Time};

// Rows are filled by position, so values must follow the member order of GraphKindFacts. The label
// must equal the second word of the header labels, or saved files would not be recognised.
constexpr std::array<GraphKindFacts, 5> kFacts{{
    {GraphKind::Density, "W(z)", "z\tW(z)\tV(z)\t", kDensityFields, false,
     GraphArrays::DensityAndPotential, SpanMeaning::Unused, false, "density graph", "density",
     "Please click inside the Probablity density graph.", "P(1e", "Prob(1e", "Ang"},
    {GraphKind::Charge, "Q(t)", "t\tQ(t)\t", kRegionFields, false, GraphArrays::TimeSeries,
     SpanMeaning::DisplayTime, true, "charge graph", "charge",
     "Please click inside the Charge graph.", "Q(1e", "Q(1e", "fs"},
    {GraphKind::Current, "J(t)", "t\tJ(t)\t", kCurrentFields, false, GraphArrays::TimeSeries,
     SpanMeaning::DisplayTime, true, "current graph", "current",
     "Please click inside the Current graph.", "J(1e", "J(1e", "fs"},
    {GraphKind::Spectrum, "F(E)", "E\tF(E)\t", kSpectrumFields, true, GraphArrays::Spectrum,
     SpanMeaning::TemporalMultiple, true, "spectrum graph", "spectrum",
     "Please click inside the Energy spectrum graph.", "E(1e", "E(1e", "eV"},
    {GraphKind::Centre, "C(t)", "t\tC(t)\t", kRegionFields, false, GraphArrays::TimeSeries,
     SpanMeaning::DisplayTime, true, "centre-of-charge graph", "center",
     "Please click inside the Center of charge graph.", "X(1e", "C(1e", "fs"},
}};

constexpr bool rowsInCodeOrder() {
    for (std::size_t k = 0; k < kFacts.size(); ++k) {
        if (static_cast<std::size_t>(kFacts[k].kind) != k) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInCodeOrder(), "row k of the table is the kind of code k");

}  // namespace

// The code is used as an index without a range check, so the kind must be one of the five
// enumerators.
const GraphKindFacts& KindFacts(GraphKind kind) {
    return kFacts[static_cast<std::size_t>(kind)];
}

std::span<const GraphKindFacts> AllKindFacts() {
    return kFacts;
}

// The match is exact. No match is an ordinary result: the reader then treats the text as a data
// file of a series.
DocumentKind KindOfLabel(std::string_view label) {
    for (const GraphKindFacts& facts : kFacts) {
        if (facts.label == label) {
            return facts.kind;
        }
    }
    return std::nullopt;
}

// Each label ends with a tab, so counting tabs counts labels: 3 for "z\tW(z)\tV(z)\t", 2 for the
// other kinds.
int HeaderLabelCount(const GraphKindFacts& facts) {
    return static_cast<int>(std::count(facts.headerLabels.begin(), facts.headerLabels.end(), '\t'));
}

// A document without a kind gives false before the row is looked up.
bool IsTimeGraph(DocumentKind kind) {
    return kind && KindFacts(*kind).span == SpanMeaning::DisplayTime;
}

bool WritesSeriesFiles(DocumentKind kind) {
    return kind && KindFacts(*kind).seriesFiles;
}

// Without the cast this operator would call itself, since a scoped enum does not convert to int
// implicitly.
std::ostream& operator<<(std::ostream& out, GraphKind kind) {
    return out << static_cast<int>(kind);
}
