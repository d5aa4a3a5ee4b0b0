#pragma once

// The picture of a sweep summary (TAG-summary.csv of zelmora-cli run): each case's value against
// the one swept column that varies, or against the case number when none or several do: one
// curve over real axes (views/curve_plot.h), titled with the x column's name and "value".

#include <string>
#include <string_view>
#include <vector>

#include "model/status.h"
#include "views/canvas.h"

// The curve's pen: a green apart from the six pens of the graph kinds.
inline constexpr PenColour kSummaryPen{0, 160, 0};

struct SummaryPlot {
    std::string title;    // the file name without its folder and ".csv"
    std::string xColumn;  // the header name of the x column ("energy_eV", or "case")
    std::vector<double> x;
    std::vector<double> value;  // one per case, in the file's order
};

// Reads a summary from its text (formats/summary_csv.h: a header line "case,...,value" and one row
// of numbers per case) and takes the x column. On a text that is no summary fails with the reason.
Status ParseSummaryPlot(std::string_view text, SummaryPlot& plot);

// The same from a file; the reason names what is wrong, the caller names the file.
Status ReadSummaryPlot(const std::string& path, SummaryPlot& plot);

// Draws the whole picture over the canvas (pixels, y downwards). The value axis always reaches 0;
// a canvas too small for a plot area shows the axes and their titles only.
void DrawSummaryPlot(const SummaryPlot& plot, Canvas& canvas);
