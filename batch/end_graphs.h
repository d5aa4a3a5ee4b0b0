#pragma once

// `zelmora-cli run --save-graphs`: at the end of the run every graph is also written as "Sa&ve
// Graph..." writes a single graph file (header and data), under a name of its own: TAG-end.zel for
// a graph with series name TAG, otherwise the kind's word, density-end.zel, then
// density-end-2.zel, ... (likewise charge, current, spectrum and center).

#include <string>
#include <vector>

#include "engine/run/calculation.h"
#include "graphs/document_list.h"
#include "model/status.h"

// The end-of-run file name of every graph of `documents` (kinds 0 to 4), in the list's order.
std::vector<std::string> EndGraphFileNames(const DocumentList& documents);

// Fails (with one line) when a series name of the documents would also write one of the
// end-of-run files of another graph.
Status CheckEndGraphFileNames(const DocumentList& documents);

// The graph file text of every graph (kinds 0 to 4) of the context, in the list's order, as Save
// Graph writes it once the current case has ended the calculation: density graphs are first
// refreshed from the final wavefunction, as the end of the last case refreshes them. Called after
// the case's last step; takes each document's mutex.
std::vector<std::string> EndGraphTexts(EngineContext& context);
