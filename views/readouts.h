#pragma once

// Mouse readouts: a left click reads the curve at the clicked point (with a de-capture time on a
// charge graph), a right click reports the extrema in a window around it. The text goes to the
// status-bar message pane; nothing in the graph changes.

#include <string>

#include "graphs/zel_doc.h"
#include "views/view_run_info.h"

// Where the readout text goes (the main window's status bar).
class StatusTextSink {
  public:
    virtual ~StatusTextSink() = default;
    virtual void showStatusText(const std::string& text) = 0;
};

// The texts for a click at (x, y) in a client area of w by h pixels; read under the document's
// mutex. Left-button texts are cut to 199 characters, right-button texts to 99.
std::string LeftClickText(const CZelDoc& doc, const ViewRunInfo& run, int w, int h, int x, int y);
std::string RightClickText(const CZelDoc& doc, const ViewRunInfo& run, int w, int h, int x, int y);

void OnLeftButtonDown(const CZelDoc& doc, const ViewRunInfo& run, int w, int h, int x, int y,
                      StatusTextSink& sink);
void OnRightButtonDown(const CZelDoc& doc, const ViewRunInfo& run, int w, int h, int x, int y,
                       StatusTextSink& sink);
