#pragma once

// The printed page of a graph: 8 by 10.5 inches inside the user's margins, in 0.01-inch units
// with y upwards, black only, with a caption under the graph.

#include <atomic>
#include <string>

#include "graphs/graph_dialogs.h"
#include "graphs/zel_doc.h"
#include "views/canvas.h"
#include "views/view_run_info.h"

// The print settings and the counters that decide when the print dialog shows, kept for as long
// as the program runs and shared by all graphs. The desktop program owns one.
struct PrintState {
    PrintGraphValues settings{"", 0, 0, 0, 0};  // margins 0 and no caption before the first dialog
    int previewCount = 0;
    int dialogMarker = 0;
    std::atomic<int> liveDrawing{1};  // 0 while a print preview is open: live redraws pause
};

// The read-only "Size of Graph:" text of the print dialog for its current fields: `6" by 6"`.
std::string PrintGraphSizeText(const PrintGraphValues& values);

// A print preview starts: live drawing stops, the preview count goes up, the marker follows it.
void BeginPrintPreview(PrintState& state);
// Printing or the preview has ended: live drawing resumes.
void EndPrinting(PrintState& state);

// Renders one page (every graph fits one), showing the print dialog first when the counters say
// so. The canvas is in 0.01-inch units with y upwards.
void RenderPrintPage(const CZelDoc& doc, const ViewRunInfo& run, PrintState& state,
                     GraphDialogs& dialogs, Canvas& canvas);
