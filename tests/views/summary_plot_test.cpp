/*
 * Checks a sweep summary on its way from CSV text to picture. ParseSummaryPlot gets rows under one
 * shared header and either fills a SummaryPlot or returns a Status with a message. The drawing
 * tests build the SummaryPlot by hand, so they do not depend on the parser. They paint it on a
 * RecordingCanvas, read the axes back with ReadPlotAxes and look for line segments at the tick
 * positions found there, so most expected pixels follow from the labels.
 */
#include "views/summary_plot.h"
#include "support/status_assertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/read_plot_axes.h"
#include "support/recording_canvas.h"
#include "views/curve_plot.h"

namespace {

// Eight columns, the count the field check below refers to. The header ends in CRLF even for the
// case with LF rows, so that text mixes both line ends.
const char* const kHeader =
    "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,potential_index,strength_index,"
    "value\r\n";

struct ColumnCase {
    const char* name;
    std::string rows;
    const char* xColumn;
    std::vector<double> x;
};

TEST(SummaryPlot, TheOneVaryingSweptColumnIsTheXAxisElseTheCaseNumber) {
    // With energy and bias both changing, neither can be the axis and x falls back to the case
    // numbers 1 and 2. A single case varies nothing, so x is its own number 7, not its position in
    // the file.
    const ColumnCase cases[] = {
        {"energy sweep",
         "1,0.1,0,0,0,1,1,0.5\r\n2,0.2,0,0,0,1,1,1\r\n3,0.3,0,0,0,1,1,1e-005\r\n",
         "energy_eV",
         {0.1, 0.2, 0.3}},
        {"bias sweep", "1,0.1,0,0,0,1,1,2\r\n2,0.1,0.05,0,0,1,1,3\r\n", "bias_V", {0, 0.05}},
        {"two swept columns", "1,0.1,0,0,0,1,1,2\r\n2,0.2,0.05,0,0,1,1,3\r\n", "case", {1, 2}},
        {"one case", "7,0.1,0,0,0,1,1,2\r\n", "case", {7}},
        {"LF line ends", "1,0.1,0,0,0,1,1,2\n2,0.1,0,0,0,2,1,3\n", "potential_index", {1, 2}},
    };
    for (const ColumnCase& c : cases) {
        SummaryPlot plot;
        ASSERT_TRUE(Succeeded(ParseSummaryPlot(kHeader + c.rows, plot))) << c.name;
        EXPECT_EQ(plot.xColumn, c.xColumn) << c.name;
        // Compared exactly, so each field must parse to the same double as the literal.
        EXPECT_EQ(plot.x, c.x) << c.name;
        EXPECT_EQ(plot.value.size(), c.x.size()) << c.name;
    }
}

TEST(SummaryPlot, ATextThatIsNoSummaryIsRefusedWithItsReason) {
    struct BadCase {
        std::string text;
        const char* error;
    };
    const BadCase cases[] = {
        {"", "empty file, not a sweep summary"},
        {"z\tW(z)\tV(z)\t4\t0\t1000\t10000\r\n",
         "not a sweep summary (its first line is not \"case,...,value\")"},
        {std::string(kHeader), "a sweep summary without a case"},
        {std::string(kHeader) + "1,0.1,0,0,0,1,1\r\n", "line 2 has 7 fields, the header 8"},
        {std::string(kHeader) + "1,0.1,0,0,0,1,1,2\r\n2,0.2,0,0,x,1,1,3\r\n",
         "line 3: 'x' is not a number"},
        {std::string(kHeader) + "1,0.1,0,0,0,1,1,nan\r\n", "line 2: 'nan' is not a number"},
    };
    for (const BadCase& c : cases) {
        SummaryPlot plot;
        const Status parsed = ParseSummaryPlot(c.text, plot);
        EXPECT_FALSE(parsed) << c.error;
        EXPECT_EQ(parsed.message, c.error);
    }
}

// The text `text` drawn at (x, y).
bool hasTextAt(const RecordingCanvas& canvas, int x, int y, const std::string& text) {
    const auto found = canvas.textAt({x, y});
    return found && found->text == text;
}

TEST(SummaryPlot, TheCurveLiesOnRealAxesTitledWithItsColumns) {
    // Cases listed out of x order are drawn from left to right.
    SummaryPlot plot{"q-summary", "energy_eV", {0.2, 0.1, 0.3}, {1.0, 0.5, 0.0}};
    RecordingCanvas canvas(300, 200);
    DrawSummaryPlot(plot, canvas);
    const auto axes = ReadPlotAxes(canvas);
    ASSERT_TRUE(axes);
    // Steps of 0.02 would need 11 ticks, more than the 8 LinearTicks allows by default; 0.05 needs
    // 5.
    EXPECT_EQ(axes->xLabels(), (std::vector<std::string>{"0.10", "0.15", "0.20", "0.25", "0.30"}));
    EXPECT_EQ(axes->yLabels(), (std::vector<std::string>{"1.0", "0.8", "0.6", "0.4", "0.2", "0"}));
    // Each case on the ticks of its x and value; 0.5 halfway up.
    const int x1 = *axes->xOf("0.10");
    const int x2 = *axes->xOf("0.20");
    const int x3 = *axes->xOf("0.30");
    const int half = axes->top + (axes->bottom - axes->top) / 2;
    EXPECT_TRUE(canvas.hasSegment({x1, half}, {x2, *axes->yOf("1.0")}));
    // Drawn in the listed order, the line to 0.3 would come from 0.1 instead of 0.2.
    EXPECT_TRUE(canvas.hasSegment({x2, *axes->yOf("1.0")}, {x3, *axes->yOf("0")}));
    // A cross on each case.
    EXPECT_TRUE(canvas.hasSegment({x2 - 2, axes->top}, {x2 + 3, axes->top}));
    EXPECT_TRUE(canvas.hasText("energy_eV"));
    EXPECT_TRUE(canvas.hasText("value"));
    // The title above the plot area, as long as the width allows; one curve needs no legend.
    EXPECT_TRUE(hasTextAt(canvas, axes->left, 0, "q-summary: value against energy_eV"));
    // The title contains this name, so the check relies on hasText comparing whole texts; a legend
    // entry would be a text of its own.
    EXPECT_FALSE(canvas.hasText("q-summary"));
    RecordingCanvas wide(800, 200);
    DrawSummaryPlot(plot, wide);
    EXPECT_TRUE(wide.textStarting("q-summary: value against energy_eV, 3 cases"));
}

TEST(SummaryPlot, NegativeValuesGetAZeroLineAndZerosOnlyTheAxes) {
    SummaryPlot negative{"j-summary", "bias_V", {0, 1}, {-2e-6, 6e-6}};
    RecordingCanvas canvas(300, 200);
    DrawSummaryPlot(negative, canvas);
    const auto axes = ReadPlotAxes(canvas);
    ASSERT_TRUE(axes);
    EXPECT_EQ(axes->yLabels(), (std::vector<std::string>{"6e-6", "4e-6", "2e-6", "0", "-2e-6"}));
    // The zero line across the plot area at the tick of 0.
    const auto zero = canvas.segmentsWith(kZeroLinePen);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0].from.y, *axes->yOf("0"));
    EXPECT_EQ(zero[0].to.y, *axes->yOf("0"));
    const auto curve = canvas.segmentsWith(kSummaryPen);
    ASSERT_FALSE(curve.empty());
    // Bias 0 is the left end of the axis and -2e-6 its lowest tick, so the curve starts in the
    // bottom left corner.
    EXPECT_EQ(curve.front().from, (CanvasPoint{axes->left, *axes->yOf("-2e-6")}));

    SummaryPlot zeros{"f-summary", "case", {1, 2}, {0, 0}};
    RecordingCanvas flat(300, 200);
    DrawSummaryPlot(zeros, flat);
    const auto flatAxes = ReadPlotAxes(flat);
    ASSERT_TRUE(flatAxes);
    const auto flatCurve = flat.segmentsWith(kSummaryPen);
    ASSERT_FALSE(flatCurve.empty());
    // Values that are all 0 have no range of their own; the axis runs upward from 0, which puts
    // the curve on the bottom edge.
    EXPECT_EQ(flatCurve[0].from.y, flatAxes->bottom);
    EXPECT_EQ(flatAxes->yOf("0"), flatAxes->bottom);
    // A step of 0.2 would also fit, with 6 ticks from 1 to 2, but would label cases that do not
    // exist.
    EXPECT_EQ(flatAxes->xLabels(), (std::vector<std::string>{"1", "2"})) << "whole case numbers";

    // No plot area: the axis titles, no curve.
    RecordingCanvas narrow(44, 60);
    DrawSummaryPlot(negative, narrow);
    // The same data gave a curve on the wide canvas, so only the size can be the reason for its
    // absence.
    EXPECT_TRUE(narrow.segmentsWith(kSummaryPen).empty());
    EXPECT_TRUE(narrow.hasText("bias_V"));
}

}  // namespace
