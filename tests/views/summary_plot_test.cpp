#include "views/summary_plot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Records lines by pen and texts by position.
struct RecordingCanvas : Canvas {
    int w = 244;
    int h = 144;
    PenColour pen = kBlackPen;
    int x = 0, y = 0;
    struct Line {
        PenColour pen;
        int x0, y0, x1, y1;
    };
    std::vector<Line> lines;
    std::vector<std::pair<std::pair<int, int>, std::string>> texts;
    int width() const override { return w; }
    int height() const override { return h; }
    void clear() override {}
    void setPen(PenColour colour) override { pen = colour; }
    void moveTo(int mx, int my) override {
        x = mx;
        y = my;
    }
    void lineTo(int lx, int ly) override {
        lines.push_back({pen, x, y, lx, ly});
        x = lx;
        y = ly;
    }
    void text(int tx, int ty, const std::string& t) override { texts.push_back({{tx, ty}, t}); }
    void rectangle(int, int, int, int) override {}
    std::vector<Line> linesOf(PenColour colour) const {
        std::vector<Line> out;
        for (const Line& l : lines) {
            if (l.pen == colour) {
                out.push_back(l);
            }
        }
        return out;
    }
    bool hasText(int tx, int ty, const std::string& t) const {
        return std::find(texts.begin(), texts.end(), std::pair{std::pair{tx, ty}, t}) !=
               texts.end();
    }
};

TEST(SummaryPlot, CurveAxesAndLabelsFollowTheGraphViewsLayout) {
    // Cases listed out of x order are drawn from left to right.
    SummaryPlot plot{"q-summary", "energy_eV", {0.2, 0.1, 0.3}, {1.0, 0.5, 0.0}};
    RecordingCanvas canvas;
    DrawSummaryPlot(plot, canvas);
    // Plot area x 22..222, y 22..122; 1.0 at the top, 0 on the axis.
    const auto curve = canvas.linesOf(kSummaryPen);
    ASSERT_GE(curve.size(), 2u);
    EXPECT_EQ((std::vector<int>{curve[0].x0, curve[0].y0, curve[0].x1, curve[0].y1}),
              (std::vector<int>{22, 72, 122, 22}));
    EXPECT_EQ((std::vector<int>{curve[1].x1, curve[1].y1}), (std::vector<int>{222, 122}));
    const auto black = canvas.linesOf(kBlackPen);
    ASSERT_GE(black.size(), 3u);
    EXPECT_EQ((std::vector<int>{black[0].x0, black[0].y0, black[0].x1, black[0].y1}),
              (std::vector<int>{22, 22, 22, 122}));
    EXPECT_EQ((std::vector<int>{black[1].x1, black[1].y1}), (std::vector<int>{222, 122}));
    // Tick at a quarter below the top (y 47): 0.75 = 75e-2.
    EXPECT_TRUE(canvas.hasText(5, 5, "value(1e-2)"));
    EXPECT_TRUE(canvas.hasText(2, 47 + 5, "75"));
    EXPECT_TRUE(canvas.hasText(22, 122, "0.1"));
    EXPECT_TRUE(canvas.hasText(100, 122, "energy_eV"));
    // The title right of the y label, as long as the width allows.
    EXPECT_TRUE(canvas.hasText(82, 0, "value against energy_eV"));
    RecordingCanvas wide;
    wide.w = 800;
    DrawSummaryPlot(plot, wide);
    EXPECT_TRUE(wide.hasText(189, 0, "q-summary: value against energy_eV, 3 cases"));
}

TEST(SummaryPlot, NegativeValuesGetAZeroLineAndZerosOnlyTheAxes) {
    SummaryPlot negative{"j-summary", "bias_V", {0, 1}, {-2e-6, 6e-6}};
    RecordingCanvas canvas;
    DrawSummaryPlot(negative, canvas);
    // Zero line at 22 + 6/8 of the height: y = 97.
    const auto black = canvas.linesOf(kBlackPen);
    EXPECT_TRUE(std::any_of(black.begin(), black.end(), [](const auto& l) {
        return l.x0 == 22 && l.y0 == 97 && l.x1 == 222 && l.y1 == 97;
    }));
    EXPECT_TRUE(canvas.hasText(5, 5, "value(1e-7)"));  // tick value 4e-6
    EXPECT_TRUE(canvas.hasText(2, 47 + 5, "40"));

    SummaryPlot zeros{"f-summary", "case", {1, 2}, {0, 0}};
    RecordingCanvas flat;
    DrawSummaryPlot(zeros, flat);
    EXPECT_TRUE(std::none_of(flat.texts.begin(), flat.texts.end(),
                             [](const auto& t) { return t.second.starts_with("value(1e"); }));
    const auto curve = flat.linesOf(kSummaryPen);
    ASSERT_FALSE(curve.empty());
    EXPECT_EQ(curve[0].y0, 122);

    // No plot columns: labels, no curve.
    RecordingCanvas narrow;
    narrow.w = 44;
    DrawSummaryPlot(negative, narrow);
    EXPECT_TRUE(narrow.linesOf(kSummaryPen).empty());
    EXPECT_TRUE(narrow.hasText(22, 122, "0"));
}

}  // namespace
