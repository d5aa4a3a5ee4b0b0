#pragma once

// The commands that make, open and close graph documents. Each takes the worker's hold around
// its changes to the document list; none nests a hold.

#include <atomic>
#include <functional>
#include <string>

#include "graphs/document_list.h"
#include "graphs/graph_dialogs.h"
#include "graphs/graph_run_info.h"
#include "graphs/worker_hold.h"
#include "graphs/zel_doc.h"
#include "model/project.h"

inline constexpr const char* kSeriesFileFilter = "ZEL Series (*.zel)|*.zel||";

// The message of a new graph whose series name would write a file (`sharedFile`) that the series
// of an open graph writes too; the new graph is then made without a series name.
std::string SeriesCollisionMessage(const std::string& seriesName, const std::string& otherName,
                                   const std::string& otherTitle, const std::string& sharedFile);

struct GraphCommandContext {
    DocumentList& documents;
    WorkerHold& worker;
    GraphDialogs& dialogs;
    const Project& project;
    // The calculation's values, read once per new document while the worker is held.
    std::function<GraphRunInfo()> readRunInfo;
};

// The new-graph commands and "Open &Graph...": enabled when a structure is defined.
bool GraphCommandsEnabled(const Project& project);
// "Open &Series..." and "Close &All Graphs": enabled when no calculation exists and both
// structure tables do.
bool SeriesCommandsEnabled(const Project& project, bool calculation);

// A new graph of a kind, through its dialog, or the entire-structure graph. A series name whose
// files would meet an open graph's series files is refused with a message.
CZelDoc& NewGraph(GraphCommandContext& context, GraphRequestKind request);

// "Open &Graph...": one chosen file, one document; nothing on Cancel.
CZelDoc* OpenGraph(GraphCommandContext& context);

// "Open &Series...": refreshes the entire structure, closes every graph, then opens one document
// per data file (name1.zel, name2.zel, ... up to the first missing) of the series whose header
// file the user picks. Returns the number of documents opened.
int OpenSeries(GraphCommandContext& context, std::atomic<int>& drawEnabled,
               const std::function<void()>& refreshEntireStructure);

enum class GraphSweep {
    AllGraphs,              // every document of kinds 0 to 4
    EntireStructureGraphs,  // density graphs tagged "Entire Structure"
};
// Closes the documents the sweep selects, each visited once, with views not drawing meanwhile.
// Returns the number closed.
int CloseGraphs(DocumentList& list, WorkerHold& worker, std::atomic<int>& drawEnabled,
                GraphSweep sweep);

// "Close &All Graphs".
int CloseAllGraphs(GraphCommandContext& context, std::atomic<int>& drawEnabled);

// Closes one document ("C&lose Graph", or its window's close box).
bool CloseGraph(DocumentList& list, WorkerHold& worker, CZelDoc& doc);
