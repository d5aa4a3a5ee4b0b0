#pragma once

// The picture of stationary transmission curves T(E): one curve per bias and region-potential
// combination in colours of their own, with a legend naming each, over real axes
// (views/curve_plot.h: "E (eV)" across, "T" up). On a logarithmic y axis the decades are labelled
// and points with T = 0 are left out. Quasi-bound levels show as diamonds on their curve. Filled
// from the curve and levels files of `zelmora-cli transmission` (formats/transmission_csv.h,
// formats/levels_csv.h), or by the desktop's transmission window.

#include <string>
#include <vector>

#include "formats/transmission_csv.h"
#include "views/canvas.h"

struct TransmissionPlot {
    std::string title;  // the file name without its folder and ".csv", or the project's title
    std::vector<TransmissionCurve> curves;
    bool logY = false;
    std::string note;  // appended to the title line when not empty ("12 of 40 curves")
};

// The pen of curve `index`: a fixed palette apart from black, used round.
PenColour TransmissionCurvePen(std::size_t index);

// The legend text of a curve: "bias 0.1 V, potential 2".
std::string TransmissionCurveName(const TransmissionCurve& curve);

// Draws the whole picture over the canvas (pixels, y downwards). A canvas too small for a plot
// area shows axes and labels only; so does a plot without a positive T on a logarithmic axis.
void DrawTransmissionPlot(const TransmissionPlot& plot, Canvas& canvas);
