#pragma once

// Where the desktop meets the graph views: drawing a document into a window's back buffer, the
// click readouts and the printed page, all through the views' own routines over the QPainter
// canvas.

#include <QPainter>

#include "engine/run_state.h"
#include "graphs/graph_dialogs.h"
#include "graphs/zel_doc.h"
#include "views/print_page.h"
#include "views/readouts.h"
#include "views/view_run_info.h"

// Views draw only while the documents are not being swept (RunState.drawEnabled) and no print
// preview is open (PrintState.liveDrawing).
bool LiveDrawingAllowed(const RunState& run, const PrintState& print);

// Draws `doc` on a back buffer of width × height pixels.
void PaintGraph(QPainter& painter, const CZelDoc& doc, const ViewRunInfo& run, int width,
                int height);

// The readout of a left or right click at (x, y) in a client area of width × height.
void ShowClickReadout(bool leftButton, const CZelDoc& doc, const ViewRunInfo& run, int width,
                      int height, int x, int y, StatusTextSink& sink);

// One printed page of `doc` on a device of `dotsPerInch`, the painter's origin at the top-left
// corner of the 8 by 10.5 inch page; shows the print dialog when the counters say so.
void PrintGraphPage(QPainter& painter, double dotsPerInch, const CZelDoc& doc,
                    const ViewRunInfo& run, PrintState& state, GraphDialogs& dialogs);
