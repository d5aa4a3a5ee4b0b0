#include "views/summary_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_canvas.h"

namespace {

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
        std::string error;
        ASSERT_TRUE(ParseSummaryPlot(kHeader + c.rows, plot, error)) << c.name << ": " << error;
        EXPECT_EQ(plot.xColumn, c.xColumn) << c.name;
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
        std::string error;
        EXPECT_FALSE(ParseSummaryPlot(c.text, plot, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// The text `text` drawn at (x, y).
bool hasTextAt(const RecordingCanvas& canvas, int x, int y, const std::string& text) {
    const auto found = canvas.textAt({x, y});
    return found && found->text == text;
}

std::vector<int> ends(const CanvasSegment& s) {
    return {s.from.x, s.from.y, s.to.x, s.to.y};
}

TEST(SummaryPlot, CurveAxesAndLabelsFollowTheGraphViewsLayout) {
    // Cases listed out of x order are drawn from left to right.
    SummaryPlot plot{"q-summary", "energy_eV", {0.2, 0.1, 0.3}, {1.0, 0.5, 0.0}};
    RecordingCanvas canvas(244, 144);
    DrawSummaryPlot(plot, canvas);
    // Plot area x 22..222, y 22..122; 1.0 at the top, 0 on the axis.
    const auto curve = canvas.segmentsWith(kSummaryPen);
    ASSERT_GE(curve.size(), 2u);
    EXPECT_EQ(ends(curve[0]), (std::vector<int>{22, 72, 122, 22}));
    EXPECT_EQ(ends(curve[1]), (std::vector<int>{122, 22, 222, 122}));
    const auto black = canvas.segmentsWith(kBlackPen);
    ASSERT_GE(black.size(), 3u);
    EXPECT_EQ(ends(black[0]), (std::vector<int>{22, 22, 22, 122}));
    EXPECT_EQ(ends(black[1]), (std::vector<int>{22, 122, 222, 122}));
    // Tick at a quarter below the top (y 47): 0.75 = 75e-2.
    EXPECT_TRUE(hasTextAt(canvas, 5, 5, "value(1e-2)"));
    EXPECT_TRUE(hasTextAt(canvas, 2, 47 + 5, "75"));
    EXPECT_TRUE(hasTextAt(canvas, 22, 122, "0.1"));
    EXPECT_TRUE(hasTextAt(canvas, 100, 122, "energy_eV"));
    // The title right of the y label, as long as the width allows.
    EXPECT_TRUE(hasTextAt(canvas, 82, 0, "value against energy_eV"));
    RecordingCanvas wide(800, 144);
    DrawSummaryPlot(plot, wide);
    EXPECT_TRUE(hasTextAt(wide, 189, 0, "q-summary: value against energy_eV, 3 cases"));
}

TEST(SummaryPlot, NegativeValuesGetAZeroLineAndZerosOnlyTheAxes) {
    SummaryPlot negative{"j-summary", "bias_V", {0, 1}, {-2e-6, 6e-6}};
    RecordingCanvas canvas(244, 144);
    DrawSummaryPlot(negative, canvas);
    // Zero line at 22 + 6/8 of the height: y = 97.
    const auto black = canvas.segmentsWith(kBlackPen);
    EXPECT_TRUE(std::any_of(black.begin(), black.end(), [](const auto& l) {
        return ends(l) == std::vector<int>{22, 97, 222, 97};
    }));
    EXPECT_TRUE(hasTextAt(canvas, 5, 5, "value(1e-7)"));  // tick value 4e-6
    EXPECT_TRUE(hasTextAt(canvas, 2, 47 + 5, "40"));

    SummaryPlot zeros{"f-summary", "case", {1, 2}, {0, 0}};
    RecordingCanvas flat(244, 144);
    DrawSummaryPlot(zeros, flat);
    EXPECT_FALSE(flat.textStarting("value(1e"));
    const auto curve = flat.segmentsWith(kSummaryPen);
    ASSERT_FALSE(curve.empty());
    EXPECT_EQ(curve[0].from.y, 122);

    // No plot columns: labels, no curve.
    RecordingCanvas narrow(44, 144);
    DrawSummaryPlot(negative, narrow);
    EXPECT_TRUE(narrow.segmentsWith(kSummaryPen).empty());
    EXPECT_TRUE(hasTextAt(narrow, 22, 122, "0"));
}

}  // namespace
