#pragma once

// Draws one graph document on a canvas: axes, the exponent labels, the tick, the x labels, the
// curve or curves of its kind and the status line. The same routine draws the graph window, the
// live redraw during a run and the picture files.

#include "graphs/zel_doc.h"
#include "views/canvas.h"
#include "views/view_run_info.h"

// Reads the document under its mutex; allocates only the column arrays of a density graph.
// Callers skip it while live drawing is paused (PrintState::liveDrawing is 0 during a print
// preview) and while RunState.drawEnabled is 0.
void DrawGraph(const CZelDoc& doc, const ViewRunInfo& run, Canvas& canvas);
