#pragma once

// A graph file or a series data file read for a picture exactly as "Open &Graph..." reads it,
// with the grid step and time step of the file itself, so that nothing is resampled.

#include <string>

#include "graphs/document_list.h"
#include "views/view_run_info.h"

struct GraphForPicture {
    DocumentList documents;  // the one document read
    ViewRunInfo run;         // the file's own steps; no calculation runs
    const CZelDoc& doc() const { return *documents.documents.front(); }
};

// Reads `path`; a file that yields no graph gives false and the reason in `error`.
bool ReadGraphForPicture(const std::string& path, GraphForPicture& graph, std::string& error);
