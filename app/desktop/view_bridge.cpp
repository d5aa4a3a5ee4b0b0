/*
 * Passes painting, clicks and printing on to the views' routines, wrapping the painter in a canvas
 * where something is drawn. The painter must stay active until the call returns.
 */
#include "app/desktop/view_bridge.h"

#include "app/canvas/qt_canvas.h"
#include "views/graph_drawing.h"

bool LiveDrawingAllowed(const RunState& run, const PrintState& print) {
    // Only the value 1 in both allows drawing; any other value of either stops it.
    return run.drawEnabled.load() == 1 && print.liveDrawing.load() == 1;
}

void PaintGraph(QPainter& painter, const CZelDoc& doc, const ViewRunInfo& run, int width,
                int height) {
    // The canvas gathers lines into polylines and draws the rest when it goes: it must end
    // before the painter does.
    QtCanvas canvas(painter, width, height);
    DrawGraph(doc, run, canvas);
}

void ShowClickReadout(bool leftButton, const CZelDoc& doc, const ViewRunInfo& run, int width,
                      int height, int x, int y, StatusTextSink& sink) {
    if (leftButton) {
        OnLeftButtonDown(doc, run, width, height, x, y, sink);
    } else {
        OnRightButtonDown(doc, run, width, height, x, y, sink);
    }
}

void PrintGraphPage(QPainter& painter, double dotsPerInch, const CZelDoc& doc,
                    const ViewRunInfo& run, PrintState& state, GraphDialogs& dialogs) {
    // Scaled by the device's resolution, not by a pixel size as in PaintGraph.
    QtCanvas canvas = QtCanvas::page(painter, dotsPerInch);
    RenderPrintPage(doc, run, state, dialogs, canvas);
}
