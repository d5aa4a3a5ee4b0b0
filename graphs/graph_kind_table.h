#pragma once

// What each graph kind is, one row a kind: its file labels and header fields, the arrays it
// holds, what its m_dSpan means, whether it may be saved as a series, and its names and axis
// labels. The writer, the reader, the feed, the drawings and the batch runner read these facts
// instead of asking for the kind.

#include <span>
#include <string_view>

#include "graphs/graph_kind.h"

// What a graph's m_dSpan holds.
enum class SpanMeaning {
    Unused,            // density graphs
    DisplayTime,       // time graphs: the display time, fs
    TemporalMultiple,  // spectra: the temporal multiple
};

// The arrays a graph holds, which are also the shape of its data lines.
enum class GraphArrays {
    DensityAndPotential,  // m_pDensity and m_pPotential over grid points; lines z, W, V
    TimeSeries,           // m_pSeries samples 1..N of the display time; lines t, value
    Spectrum,             // m_pSeries values 0..n over the energy range; lines E, F
};

// A field of a header line after its labels, and the document field it holds.
enum class HeaderField {
    GridStep,          // dz of the file, Å
    TimeStep,          // dt of the file, fs
    From,              // m_dFrom
    To,                // m_dTo
    DisplayTime,       // m_dSpan of a time graph
    TemporalMultiple,  // m_dSpan of a spectrum
    Time,              // the elapsed time when written, fs; read into m_nShownTime
    Count,             // m_nCount, an integer
    SpatialMultiple,   // m_nSpatialMultiple, an integer
    SpectrumType,      // m_nSpectrum, an integer
};

struct GraphKindFacts {
    GraphKind kind;
    std::string_view label;         // the header's second word, which names the kind: "Q(t)"
    std::string_view headerLabels;  // the labels as a header line starts: "t\tQ(t)\t"
    std::span<const HeaderField> headerFields;  // the fields after the labels, in file order
    bool headerEndsWithTab;                     // one more tab before the line end
    GraphArrays arrays;
    SpanMeaning span;
    bool seriesFiles;       // a series name makes the calculation write the graph to series files
    std::string_view name;  // in messages: "charge graph"
    std::string_view fileWord;     // the first word of the names of end-of-run files: "charge"
    std::string_view clickInside;  // the readout of a click outside the plot
    const char* screenYLabel;      // the start of the y label in a window: "Q(1e"
    const char* printYLabel;       // the same on the printed page
    const char* xUnit;             // under the x axis: "fs"
};

// The row of a kind.
const GraphKindFacts& KindFacts(GraphKind kind);
// Every row, in the order of the kinds' codes.
std::span<const GraphKindFacts> AllKindFacts();

// The kind whose header label this is (the second word of a header line), if any.
DocumentKind KindOfLabel(std::string_view label);
// The number of label words a header of the kind starts with.
int HeaderLabelCount(const GraphKindFacts& facts);

// Kinds 1, 2 and 4, whose m_dSpan is a display time.
bool IsTimeGraph(DocumentKind kind);
// Kinds 1 to 4 with a series name write series files.
bool WritesSeriesFiles(DocumentKind kind);
