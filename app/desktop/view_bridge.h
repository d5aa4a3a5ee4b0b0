#pragma once

// Where the desktop meets the graph views: drawing a document into a window, the click
// readouts and the printed page.

#include <QPainter>

#include "graphs/graph_dialogs.h"
#include "graphs/zel_doc.h"
#include "views/print_page.h"
#include "views/readouts.h"
#include "views/view_run_info.h"

// Draws `doc` on a window's back buffer of width × height pixels.
void PaintGraph(QPainter& painter, const CZelDoc& doc, const ViewRunInfo& run, int width,
                int height);

// The readout of a left or right click at (x, y) in a client area of width × height.
void ShowClickReadout(bool leftButton, const CZelDoc& doc, const ViewRunInfo& run, int width,
                      int height, int x, int y, StatusTextSink& sink);

// A print preview opens or printing ends (live drawing pauses meanwhile).
void StartPrintPreview(PrintState& state);
void FinishPrinting(PrintState& state);

// One printed page of `doc` on a device of `dotsPerInch`.
void PrintGraphPage(QPainter& painter, double dotsPerInch, const CZelDoc& doc,
                    const ViewRunInfo& run, PrintState& state, GraphDialogs& dialogs);
