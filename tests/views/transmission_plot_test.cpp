// Transmission pictures: the curves drawn in colours of their own with a legend, a linear or
// logarithmic T axis, and the levels of a levels file marked on their curves.

#include "views/transmission_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/levels_csv.h"
#include "formats/transmission_csv.h"
#include "support/recording_canvas.h"

#include "support/two_transmission_curves.h"

namespace {

TransmissionPlot TwoCurves() {
    TransmissionPlot plot;
    std::string error;
    EXPECT_TRUE(ParseTransmissionCurves(kTwoCurves, plot.curves, error)) << error;
    plot.title = "two";
    return plot;
}

// The plot area of a 400 by 300 canvas: x from 22 (52 on a logarithmic axis) to 378, y from
// 22 to 278.
int X(double energy, bool logY) {
    const int left = logY ? 52 : 22;
    return left + static_cast<int>((energy - 0.1) / 0.2 * (378 - left));
}

TEST(TransmissionPlot, EachCurveHasItsOwnColourAndALegendRow) {
    RecordingCanvas canvas(400, 300);
    DrawTransmissionPlot(TwoCurves(), canvas);
    const PenColour first = TransmissionCurvePen(0);
    const PenColour second = TransmissionCurvePen(1);
    EXPECT_FALSE(first == second);
    EXPECT_EQ(canvas.colouredPens(), (std::vector<PenColour>{first, second}));
    EXPECT_TRUE(canvas.hasText("bias 0 V, potential 0"));
    EXPECT_TRUE(canvas.hasText("bias 0.05 V, potential 1"));
    for (const char* label : {"0.1", "0.3", "eV", "T(1e-2)", "75"}) {
        EXPECT_TRUE(canvas.hasText(label)) << label;
    }
    EXPECT_TRUE(canvas.textStarting("two: T against energy, 2 curves"));
    // The peak T = 1 of the first curve at the top of the plot area, the axes in black.
    EXPECT_TRUE(canvas.hasSegment({X(0.1, false), 22 + 256 * 99 / 100}, {X(0.2, false), 22}));
    EXPECT_TRUE(canvas.hasSegment({22, 278}, {378, 278}));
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
        // The second curve's T = 0 at 0.2 eV: on the bottom of a linear axis, nowhere on a
        // logarithmic one, where its two other points are not joined across the gap.
        bool atZero = false;
        bool acrossGap = false;
        for (const CanvasSegment& s : canvas.segmentsWith(TransmissionCurvePen(1))) {
            atZero = atZero || s.to == CanvasPoint{X(0.2, logY), 278};
            acrossGap = acrossGap || (s.from.x <= X(0.1, logY) + 1 && s.to.x >= X(0.3, logY));
        }
        EXPECT_EQ(atZero, !logY) << logY;
        EXPECT_FALSE(acrossGap) << logY;
        std::vector<std::string> leftLabels;
        for (const CanvasText& t : canvas.texts) {
            if (t.at.x == 2) {
                leftLabels.push_back(t.text);
            }
        }
        const std::vector<std::string> expected =
            logY ? std::vector<std::string>{"1", "0.1", "0.01", "0.001"}
                 : std::vector<std::string>{"75"};
        EXPECT_EQ(leftLabels, expected);
        EXPECT_EQ(canvas.hasText("T (log)"), logY);
        // Decades 1 to 0.001 over the 256 pixels: T = 0.01 two thirds of the way down.
        if (logY) {
            EXPECT_TRUE(canvas.hasSegment({46, 22 + 256 * 2 / 3}, {52, 22 + 256 * 2 / 3}));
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
    const int x = X(0.2, false);
    bool diamond = false;
    for (const CanvasSegment& s : canvas.segmentsWith(TransmissionCurvePen(0))) {
        diamond = diamond || (s.from == CanvasPoint{x, 18} && s.to == CanvasPoint{x + 4, 22});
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
    RecordingCanvas canvas(400, 120);
    DrawTransmissionPlot(plot, canvas);
    std::vector<int> labelYs;
    std::string lowest;
    for (const CanvasText& t : canvas.texts) {
        if (t.at.x == 2) {
            labelYs.push_back(t.at.y);
            lowest = t.text;
        }
    }
    ASSERT_GE(labelYs.size(), 2u);
    for (std::size_t k = 1; k < labelYs.size(); ++k) {
        EXPECT_GE(labelYs[k] - labelYs[k - 1], 14) << "decade labels overlap";
    }
    // The bottom of the axis is a labelled decade at or below the smallest T.
    EXPECT_LE(std::stod(lowest), 1e-100) << lowest;
    // (120 − 44 − 8) / 14 = 4 rows: three curves and the rest counted.
    EXPECT_TRUE(canvas.hasText("bias 0.02 V, potential 0"));
    EXPECT_FALSE(canvas.hasText("bias 0.03 V, potential 0"));
    EXPECT_TRUE(canvas.hasText("+9 more"));
}

}  // namespace
