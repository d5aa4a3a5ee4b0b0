#pragma once

// The text of graph files: one header line and data lines, fields separated by tabs, numbers in
// the program's number text. Lines end with LF here; the files get CR LF when written.

#include <string>

#include "graphs/graph_run_info.h"
#include "graphs/zel_doc.h"
#include "model/message_port.h"

inline constexpr const char* kGraphFileFilter = "ZEL Graphs (*.zel)|*.zel||";
inline constexpr const char* kGraphFileExtension = "zel";

enum class GraphFileParts { HeaderOnly, DataOnly, HeaderAndData };

// The text of a graph file of the document (kinds 0 to 4; empty for any other kind). Takes the
// document's mutex: do not hold it when calling.
std::string GraphFileText(const CZelDoc& doc, const GraphRunInfo& run, GraphFileParts parts);

// "Sa&ve Graph...": a density graph goes to a file the user chooses; a time or spectrum graph
// with a series name goes to its series files in `seriesFolder` without asking, one without a
// name to a chosen file. Returns whether a file was written. A file that cannot be written is
// told in a message naming it and why (the old file of that name stays whole).
bool SaveGraph(const CZelDoc& doc, const GraphRunInfo& run, const std::string& seriesFolder,
               MessagePort& dialogs);
