#pragma once

// A picture of curves y(x) with real axes, shared by the summary, transmission and current-voltage
// pictures: ticks at round numbers with their numbers on both axes (views/axis_ticks.h), light
// grid lines at the labelled ticks, a title on each axis, a legend when there is more than one
// curve (or marks), and marks on the curves (diamonds, labelled while there are few). The y axis
// is linear or logarithmic; on a logarithmic axis points with y <= 0 are left out and a curve
// does not join the points across them.

#include <string>
#include <vector>

#include "views/canvas.h"

// The light grey of the grid lines and the darker one of the zero line.
inline constexpr PenColour kGridPen{225, 225, 225};
inline constexpr PenColour kZeroLinePen{150, 150, 150};

struct PlotMark {
    double x = 0;
    double y = 0;
    std::string label;        // drawn beside the mark while the picture has few marks
    bool labelBelow = false;  // below the mark (a valley's), else above it where there is room
};

struct PlotCurve {
    std::string name;  // the legend's text
    PenColour pen;
    std::vector<double> x;
    std::vector<double> y;  // one per x
    std::vector<PlotMark> marks;
};

struct CurvePicture {
    // The title line above the plot area: the first of these that fits the width.
    std::vector<std::string> titles;
    std::string xTitle;
    std::string yTitle;
    std::vector<PlotCurve> curves;
    bool logY = false;
    bool yHoldsZero = true;      // a linear y axis reaches 0 whatever the values
    bool crossOnPoints = false;  // a small cross on each point, where they lie far enough apart
    bool xWhole = false;         // x is a whole number (a case number): no ticks between them
    std::string marksName;       // the legend's row of the marks
    std::string note;            // shown inside the frame of a picture without curves
};

// Draws the whole picture (pixels, y downwards). A canvas too small for a plot area shows the
// axes and their titles only; so does a logarithmic axis without a positive y.
void DrawCurvePicture(const CurvePicture& picture, Canvas& canvas);
