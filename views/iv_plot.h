#pragma once

// The picture of current–voltage curves J(V): one curve per region-potential combination in the
// colours of the transmission curves, with a legend naming each, over real axes
// (views/curve_plot.h: "bias (V)" across, "J (A/cm²)" up). Peaks and valleys show as diamonds on
// their curve. Filled from the curve and peaks files of `zelmora-cli iv` (formats/iv_csv.h), or
// by the desktop's current-voltage window.

#include <string>
#include <vector>

#include "formats/iv_csv.h"
#include "views/canvas.h"

struct CurrentVoltagePlot {
    std::string title;  // the file name without its folder and ".csv", or the project's title
    std::vector<CurrentVoltageCurve> curves;
    std::vector<PeakValley> peaks;  // each marked on the curve of its potential index
    std::string note;               // appended to the title line when not empty
};

// The legend text of a curve: "potential 2".
std::string CurrentVoltageCurveName(const CurrentVoltageCurve& curve);

// Draws the whole picture over the canvas (pixels, y downwards). The J axis always reaches 0; a
// canvas too small for a plot area shows the axes and their titles only.
void DrawCurrentVoltagePlot(const CurrentVoltagePlot& plot, Canvas& canvas);
