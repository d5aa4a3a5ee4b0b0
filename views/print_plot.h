#pragma once

// The pieces of the printed page: the graph frame in 0.01-inch units with y upwards, its labels
// and the curve of each kind, all in black. Callers hold the document's mutex.

#include <optional>
#include <string>

#include "graphs/zel_doc.h"
#include "views/canvas.h"
#include "views/plot_numbers.h"
#include "views/view_run_info.h"

// The graph frame on the page: a point below the top edge of the page has a negative y.
struct PrintFrame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }   // u
    int height() const { return top - bottom; }  // o
};

// The frame inside margins of L, R, T and B inches on the 8 by 10.5 inch page.
PrintFrame FrameInsideMargins(double leftIn, double rightIn, double topIn, double bottomIn);

// The y label at (left, top + 30), the tick at Yt = int(top − 0.25 × o) and its number at
// (left − 50, Yt + 10); nothing when the scale has no texts.
void DrawPrintYScale(Canvas& canvas, const PrintFrame& frame,
                     const std::optional<YScaleTexts>& scale);
// The x labels at y = bottom − 10: left at x = left, right at int(right − u / 10.5 − 0.05 × P),
// the unit at int(0.4 × u + left).
void DrawPrintXLabels(Canvas& canvas, const PrintFrame& frame, const std::string& left,
                      const std::string& right, int digits, const char* unit);

// The scale, the x labels and the curve of the document's kind inside the frame.
void DrawPrintGraph(const CZelDoc& doc, const ViewRunInfo& run, const PrintFrame& frame,
                    Canvas& canvas);
