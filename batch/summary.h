#pragma once

// The rows of a series summary as a run fills them: the sweep values of a case and the number a
// graph's case ended with.

#include "engine/run_state.h"
#include "formats/summary_csv.h"
#include "graphs/zel_doc.h"

// The sweep values of the current case of `run`, with no value yet.
SummaryRow SummaryRowOf(const RunState& run);

// What a graph's case ended with: series[lastSample] for a time graph, Σ F over the spectrum's
// points. Takes the document's mutex.
double SummaryValue(const CZelDoc& doc, int lastSample);
