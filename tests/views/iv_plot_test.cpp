// Current-voltage pictures: a curve per region-potential combination on real axes, and the
// peaks and valleys of a peaks file marked on the curve they belong to.

#include "views/iv_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/read_plot_axes.h"
#include "support/recording_canvas.h"
#include "views/curve_plot.h"
#include "views/transmission_plot.h"

namespace {

// Two curves from -0.2 to 0.2 V, the second with a peak at 0.1 V and a valley at 0.2 V.
CurrentVoltagePlot TwoCurves() {
    CurrentVoltagePlot plot;
    plot.title = "rtd-iv";
    plot.curves = {{0, {-0.2, 0, 0.2}, {-1000, 0, 1000}},
                   {1, {-0.2, -0.1, 0, 0.1, 0.2}, {0, -500, 0, 500, 0}}};
    plot.peaks = {{1, 0.1, 500, 0.2, 0, 2}};
    return plot;
}

bool HasDiamondAt(const RecordingCanvas& canvas, PenColour pen, int x, int y) {
    for (const CanvasSegment& s : canvas.segmentsWith(pen)) {
        if (s.from == CanvasPoint{x, y - 4} && s.to == CanvasPoint{x + 4, y}) {
            return true;
        }
    }
    return false;
}

TEST(CurrentVoltagePlot, CurvesLieOnRealAxesWithTheirPeaksAndValleysMarked) {
    RecordingCanvas canvas(500, 360);
    DrawCurrentVoltagePlot(TwoCurves(), canvas);
    const auto axes = ReadPlotAxes(canvas);
    ASSERT_TRUE(axes);
    EXPECT_EQ(axes->xLabels(), (std::vector<std::string>{"-0.2", "-0.1", "0", "0.1", "0.2"}));
    EXPECT_EQ(axes->yLabels(), (std::vector<std::string>{"1000", "500", "0", "-500", "-1000"}));
    for (const char* text : {"bias (V)", "J (A/cm²)", "potential 0", "potential 1",
                             "peaks, valleys", "peak 0.1 V", "valley 0.2 V"}) {
        EXPECT_TRUE(canvas.hasText(text)) << text;
    }
    EXPECT_TRUE(canvas.textStarting("rtd-iv: J against bias, 2 curves"));
    // Each curve in its own colour through the origin; J = 0 has the zero line.
    const int x0 = *axes->xOf("0");
    const int y0 = *axes->yOf("0");
    EXPECT_TRUE(canvas.hasSegment({*axes->xOf("-0.2"), *axes->yOf("-1000")}, {x0, y0}));
    EXPECT_TRUE(canvas.hasSegment({x0, y0}, {*axes->xOf("0.2"), *axes->yOf("1000")}));
    EXPECT_TRUE(canvas.hasSegment({x0, y0}, {*axes->xOf("0.1"), *axes->yOf("500")}));
    const auto zero = canvas.segmentsWith(kZeroLinePen);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0].from.y, y0);
    // The peak and the valley on the second curve, none on the first.
    const PenColour second = TransmissionCurvePen(1);
    EXPECT_TRUE(HasDiamondAt(canvas, second, *axes->xOf("0.1"), *axes->yOf("500")));
    const int valleyY = y0;
    EXPECT_TRUE(HasDiamondAt(canvas, second, *axes->xOf("0.2"), valleyY));
    EXPECT_FALSE(
        HasDiamondAt(canvas, TransmissionCurvePen(0), *axes->xOf("0.1"), *axes->yOf("500")));
    // The valley's label below its mark, the peak's above.
    const auto peakLabel = canvas.textStarting("peak ");
    const auto valleyLabel = canvas.textStarting("valley ");
    ASSERT_TRUE(peakLabel && valleyLabel);
    EXPECT_LT(peakLabel->at.y, *axes->yOf("500"));
    EXPECT_GT(valleyLabel->at.y, valleyY);
}

TEST(CurrentVoltagePlot, PeaksOfAnotherCombinationMarkNothing) {
    CurrentVoltagePlot plot = TwoCurves();
    plot.curves.pop_back();
    RecordingCanvas canvas(500, 360);
    DrawCurrentVoltagePlot(plot, canvas);
    EXPECT_FALSE(canvas.textStarting("peak "));
    // One curve without marks: no legend.
    EXPECT_FALSE(canvas.hasText("potential 0"));
    EXPECT_FALSE(canvas.hasText("peaks, valleys"));
}

}  // namespace
