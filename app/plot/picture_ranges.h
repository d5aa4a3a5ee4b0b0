#pragma once

// What zelmora-plot refuses to draw because the picture would show no curve: a graph whose range
// or display time holds no point (a density graph from 160 to 0 Å, a spectrum from 0.3 to 0 eV,
// a display time below one step), and values or positions spread wider than a double can measure
// (from -1e308 to 1e308), where every scale divides by infinity.

#include <string>

#include "graphs/zel_doc.h"
#include "views/iv_plot.h"
#include "views/summary_plot.h"
#include "views/transmission_plot.h"

// Why the picture would show nothing to read, or "" when it can be drawn.
std::string GraphPictureProblem(const CZelDoc& doc);
std::string SummaryPictureProblem(const SummaryPlot& plot);
std::string TransmissionPictureProblem(const TransmissionPlot& plot);
std::string CurrentVoltagePictureProblem(const CurrentVoltagePlot& plot);
