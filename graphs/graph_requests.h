#pragma once

// The new-graph requests: each shows its dialog, copies the entered values into the document,
// checks them and falls back to the defaults of the kind when a check fails.

#include "graphs/graph_dialogs.h"
#include "graphs/graph_run_info.h"
#include "graphs/zel_doc.h"
#include "model/project.h"

inline constexpr const char* kIllegalRangeMessage = "Ilegal Range, Default window will show up";
inline constexpr const char* kIllegalValuesMessage = "Ilegal Values, Default window will show up";
inline constexpr const char* kSeriesNameMessage =
    "The series name must be a plain file name (no folders, no control characters). The graph is "
    "made without a series name.";

void RequestDensityGraph(CZelDoc& doc, const GraphRunInfo& run, GraphDialogs& dialogs);
void RequestEntireStructure(CZelDoc& doc, const GraphRunInfo& run);
// Charge (kind 1) and centre-of-charge (kind 4) graphs.
void RequestRegionGraph(CZelDoc& doc, GraphKind kind, const GraphRunInfo& run,
                        const Project& project, GraphDialogs& dialogs);
void RequestCurrentGraph(CZelDoc& doc, const GraphRunInfo& run, const Project& project,
                         GraphDialogs& dialogs);
void RequestSpectrumGraph(CZelDoc& doc, GraphDialogs& dialogs);
