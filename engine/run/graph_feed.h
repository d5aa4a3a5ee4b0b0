#pragma once

// Writes the observables of the current step into every open graph document, and prepares the
// graphs at the end of a case (saving named series to their files, clearing them for the next
// case).

#include <functional>
#include <string>

#include "engine/run_state.h"
#include "engine/spectrum_phase_table.h"
#include "graphs/document_list.h"
#include "graphs/graph_run_info.h"
#include "model/project.h"

// Where the graphs of a calculation live and what to do after a document has changed.
struct GraphFeedContext {
    DocumentList& documents;
    std::string seriesFolder;  // series files are written here ("" is the working directory)
    // Asks the document's view to redraw (the desktop coalesces repaints); may be empty.
    std::function<void(const CZelDoc&)> redraw;
    // Set when a series file could not be written, with the file's series name.
    bool seriesWriteFailed = false;
    std::string failedSeries;
    // Phase factors of the open reflected and transmitted spectra, made at a graph's first
    // sampling step and kept while its parameters and the grid stay the same; released when no
    // graph needs them and after the last case.
    SpectrumPhaseTables spectrumTables;
};

// What the graph documents need of the run state.
GraphRunInfo MakeGraphRunInfo(const Project& project, const RunState& run);

// After every step: RunState.busy is 1 for the whole walk; each document is written under its
// own mutex and then redrawn.
void FeedGraphs(const Project& project, RunState& run, GraphFeedContext& context);

// At the end of a case, for one document, after the packets of the next case are built.
// Returns false when its series file could not be written (and records it in the context).
bool RefreshGraphsAfterCase(const Project& project, RunState& run, CZelDoc& doc,
                            GraphFeedContext& context);
