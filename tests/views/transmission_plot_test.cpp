// Transmission pictures: the curves drawn in colours of their own with a legend, a linear or
// logarithmic T axis, and the levels of a levels file marked on their curves.

#include "views/transmission_plot.h"
#include "support/status_assertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "formats/levels_csv.h"
#include "formats/transmission_csv.h"
#include "support/read_plot_axes.h"
#include "support/recording_canvas.h"
#include "views/curve_plot.h"

#include "support/two_transmission_curves.h"

namespace {

TransmissionPlot TwoCurves() {
    TransmissionPlot plot;
    EXPECT_TRUE(Succeeded(ParseTransmissionCurves(kTwoCurves, plot.curves)));
    plot.title = "two";
    return plot;
}

// The curve pens used, without the grid's.
std::vector<PenColour> CurvePens(const RecordingCanvas& canvas) {
    std::vector<PenColour> pens;
    for (const PenColour& pen : canvas.colouredPens()) {
        if (!(pen == kGridPen) && !(pen == kZeroLinePen)) {
            pens.push_back(pen);
        }
    }
    return pens;
}

TEST(TransmissionPlot, EachCurveHasItsOwnColourAndALegendRow) {
    RecordingCanvas canvas(400, 300);
    DrawTransmissionPlot(TwoCurves(), canvas);
    const PenColour first = TransmissionCurvePen(0);
    const PenColour second = TransmissionCurvePen(1);
    EXPECT_FALSE(first == second);
    EXPECT_EQ(CurvePens(canvas), (std::vector<PenColour>{first, second}));
    EXPECT_TRUE(canvas.hasText("bias 0 V, potential 0"));
    EXPECT_TRUE(canvas.hasText("bias 0.05 V, potential 1"));
    EXPECT_TRUE(canvas.hasText("E (eV)"));
    EXPECT_TRUE(canvas.hasText("T"));
    EXPECT_TRUE(canvas.textStarting("two: T against energy, 2 curves"));
    // Round ticks over the energies and over T from 0 to its peak 1.
    const auto axes = ReadPlotAxes(canvas);
    ASSERT_TRUE(axes);
    EXPECT_EQ(axes->xLabels(), (std::vector<std::string>{"0.10", "0.15", "0.20", "0.25", "0.30"}));
    EXPECT_EQ(axes->yLabels(), (std::vector<std::string>{"1.0", "0.8", "0.6", "0.4", "0.2", "0"}));
    EXPECT_EQ(axes->xOf("0.10"), axes->left);
    EXPECT_EQ(axes->xOf("0.30"), axes->right);
    EXPECT_EQ(axes->yOf("1.0"), axes->top);
    EXPECT_EQ(axes->yOf("0"), axes->bottom);
    // The peak T = 1 of the first curve on the ticks of 0.2 eV and 1.
    // T = 0.01 a hundredth of the way up, to the nearest pixel.
    const int tPoint01 =
        axes->bottom - static_cast<int>(std::lround((axes->bottom - axes->top) / 100.0));
    EXPECT_TRUE(canvas.hasSegment({axes->left, tPoint01}, {*axes->xOf("0.20"), *axes->yOf("1.0")}));
    // Light grid lines across the plot area at the labelled ticks.
    const auto grid = canvas.segmentsWith(kGridPen);
    for (const char* label : {"0.8", "0.6", "0.4", "0.2"}) {
        const int y = *axes->yOf(label);
        EXPECT_TRUE(std::any_of(grid.begin(), grid.end(), [&](const CanvasSegment& g) {
            return g.from == CanvasPoint{axes->left + 1, y} && g.to.x == axes->right + 1;
        })) << label;
    }
}

TEST(TransmissionPlot, APictureWithoutCurvesShowsItsWholeNoteInsideTheFrame) {
    TransmissionPlot plot;
    plot.title = "bad";
    plot.note = "The Effective Mass of region 3 must be positive, and the grid must hold it";
    RecordingCanvas canvas(200, 150);
    DrawTransmissionPlot(plot, canvas);
    std::string shown;
    for (const CanvasText& t : canvas.texts) {
        if (t.at.y > 20 && t.at.y < 120) {  // below the title, above the x labels
            EXPECT_LE(t.at.x + 7 * static_cast<int>(t.text.size()), 200) << t.text;
            shown += (shown.empty() ? "" : " ") + t.text;
        }
    }
    EXPECT_EQ(shown, plot.note);
}

TEST(TransmissionPlot, ALogarithmicAxisLabelsItsDecadesAndLeavesOutTEqualTo0) {
    for (const bool logY : {false, true}) {
        TransmissionPlot plot = TwoCurves();
        plot.logY = logY;
        RecordingCanvas canvas(400, 300);
        DrawTransmissionPlot(plot, canvas);
        const auto axes = ReadPlotAxes(canvas);
        ASSERT_TRUE(axes);
        // The second curve's T = 0 at 0.2 eV: on the bottom of a linear axis, nowhere on a
        // logarithmic one, where its two other points are not joined across the gap.
        const int x01 = *axes->xOf("0.10");
        const int x02 = *axes->xOf("0.20");
        const int x03 = *axes->xOf("0.30");
        bool atZero = false;
        bool acrossGap = false;
        for (const CanvasSegment& s : canvas.segmentsWith(TransmissionCurvePen(1))) {
            atZero = atZero || s.to == CanvasPoint{x02, axes->bottom};
            acrossGap = acrossGap || (s.from.x <= x01 + 1 && s.to.x >= x03);
        }
        EXPECT_EQ(atZero, !logY) << logY;
        EXPECT_FALSE(acrossGap) << logY;
        const std::vector<std::string> expected =
            logY ? std::vector<std::string>{"1", "0.1", "0.01", "0.001"}
                 : std::vector<std::string>{"1.0", "0.8", "0.6", "0.4", "0.2", "0"};
        EXPECT_EQ(axes->yLabels(), expected);
        // Minor ticks at 2..9 times each of the three decades.
        EXPECT_EQ(axes->yMinorTicks, logY ? 24 : 0);
        // Decades 1 to 0.001 over the plot area: T = 0.01 two thirds of the way down, where the
        // first curve's point at 0.1 eV lies.
        if (logY) {
            const int y =
                axes->top + static_cast<int>(std::lround((axes->bottom - axes->top) * 2 / 3.0));
            EXPECT_EQ(axes->yOf("0.01"), y);
            EXPECT_TRUE(canvas.hasSegment({x01, y}, {x01 + 1, y}));
        }
    }
}

TEST(TransmissionPlot, LevelsAreMarkedOnTheirOwnCurveOnly) {
    TransmissionPlot plot = TwoCurves();
    const std::vector<LevelRow> levels = {{0, 0, 0.2, 0.01, 66, 1}, {0.05, 0, 0.25, 0.01, 66, 0.5}};
    EXPECT_EQ(AttachLevels(plot.curves, levels), 1) << "no curve has bias 0.05 V and potential 0";
    ASSERT_EQ(plot.curves[0].levels.size(), 1u);
    EXPECT_TRUE(plot.curves[1].levels.empty());
    RecordingCanvas canvas(400, 300);
    DrawTransmissionPlot(plot, canvas);
    // A diamond round (0.2 eV, T = 1) in the first curve's colour, labelled with its energy.
    const auto axes = ReadPlotAxes(canvas);
    ASSERT_TRUE(axes);
    const int x = *axes->xOf("0.20");
    const int top = *axes->yOf("1.0");
    bool diamond = false;
    for (const CanvasSegment& s : canvas.segmentsWith(TransmissionCurvePen(0))) {
        diamond = diamond || (s.from == CanvasPoint{x, top - 4} && s.to == CanvasPoint{x + 4, top});
    }
    EXPECT_TRUE(diamond);
    EXPECT_TRUE(canvas.hasText("0.2"));
    EXPECT_TRUE(canvas.hasText("levels"));
}

TEST(TransmissionPlot, CrowdedAxesAndLegendsAreThinnedToWhatFits) {
    // Twelve curves with T down to 1e-100 on a small canvas.
    TransmissionPlot plot;
    plot.logY = true;
    for (int k = 0; k < 12; ++k) {
        plot.curves.push_back({0.01 * k, 0, {0.1, 0.2}, {1e-100, 1}, {}, {}});
    }
    RecordingCanvas canvas(400, 160);
    DrawTransmissionPlot(plot, canvas);
    const auto axes = ReadPlotAxes(canvas);
    ASSERT_TRUE(axes);
    ASSERT_GE(axes->y.size(), 2u);
    for (std::size_t k = 1; k < axes->y.size(); ++k) {
        EXPECT_GE(axes->y[k].at - axes->y[k - 1].at, 14) << "decade labels overlap";
    }
    // The bottom of the axis is a labelled decade at or below the smallest T.
    EXPECT_EQ(axes->y.back().at, axes->bottom);
    EXPECT_LE(std::stod(axes->y.back().label), 1e-100) << axes->y.back().label;
    // (160 − 80 − 8) / 14 = 5 rows: four curves and the rest counted.
    EXPECT_TRUE(canvas.hasText("bias 0.03 V, potential 0"));
    EXPECT_FALSE(canvas.hasText("bias 0.04 V, potential 0"));
    EXPECT_TRUE(canvas.hasText("+8 more"));
}

}  // namespace
