#pragma once

// The pieces of a graph drawn on a window or picture of w by h pixels (y downwards): the plot area
// spans x = 22 .. w − 22 and y = 22 .. h − 22. Callers hold the document's mutex; the canvas
// has been cleared and carries the black pen.

#include <optional>
#include <string>

#include "graphs/zel_doc.h"
#include "views/canvas.h"
#include "views/plot_numbers.h"
#include "views/view_run_info.h"

inline constexpr int kPlotMargin = 22;

inline constexpr PenColour kPotentialPen{255, 0, 0};
inline constexpr PenColour kDensityPen{0, 0, 255};
inline constexpr PenColour kChargePen{255, 0, 255};
inline constexpr PenColour kCurrentPen{255, 0, 155};
inline constexpr PenColour kSpectrumPen{155, 0, 255};
inline constexpr PenColour kCentrePen{0, 100, 255};

// Q4 = (h − 44) / 4 + 22: the y of the single value tick.
int ValueTickY(int h);

// The y label at (5, 5), the tick number at (numberX, Q4 + 5) and the tick (11, Q4)-(22, Q4);
// nothing when the scale has no texts.
void DrawScreenYScale(Canvas& canvas, const std::optional<YScaleTexts>& scale, int h,
                      int numberX = 2);

// The x labels below the axis: left at x = 22, right at x = w − (4 × digits + 44), the unit at
// x = (w − 44) / 2.
void DrawScreenXLabels(Canvas& canvas, int w, int h, const std::string& left,
                       const std::string& right, int digits, const char* unit);

// The axes of a graph with an x axis only below: (22, 22) to (22, h − 22) to (w − 22, h − 22).
void DrawScreenAxes(Canvas& canvas, int w, int h);

// Kind 0: the box, the density over the region and the potential staircase. i0, i1 from the
// document; the only drawing that allocates (two arrays of one entry per column).
void DrawDensityOnScreen(const CZelDoc& doc, const ViewRunInfo& run, Canvas& canvas);
// Kinds 1, 2 and 4 over the time axis.
void DrawTimeGraphOnScreen(const CZelDoc& doc, const ViewRunInfo& run, Canvas& canvas);
// Kind 3.
void DrawSpectrumOnScreen(const CZelDoc& doc, Canvas& canvas);
