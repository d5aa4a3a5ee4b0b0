#include "views/graph_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/recording_canvas.h"
#include "view_docs.h"
#include "views/screen_plot.h"

namespace {

constexpr int kQ4 = (kPlotHeight - 44) / 4 + 22;

RecordingCanvas draw(const CZelDoc& doc, int w = kColumnWidth, int h = kPlotHeight,
                     const ViewRunInfo& run = stoppedRun()) {
    RecordingCanvas canvas(w, h);
    DrawGraph(doc, run, canvas);
    return canvas;
}

PenColour curvePen(GraphKind kind) {
    static constexpr PenColour kPens[] = {kDensityPen, kChargePen, kCurrentPen, kSpectrumPen,
                                          kCentrePen};
    return kPens[static_cast<int>(kind)];
}

std::string textAt(const RecordingCanvas& canvas, int x, int y) {
    const auto found = canvas.textAt({x, y});
    return found ? found->text : "(none)";
}

TEST(GraphDrawing, LargestChargeOf3point4e5GivesLabelQ1e4AndTick25) {
    const auto doc =
        timeGraph(GraphKind::Charge, [](long long j) { return j == 30 ? 3.4e5 : 1e5; });
    const RecordingCanvas canvas = draw(*doc);
    EXPECT_EQ(textAt(canvas, 5, 5), "Q(1e4)");
    EXPECT_EQ(textAt(canvas, 2, kQ4 + 5), "25");
    EXPECT_TRUE(canvas.hasSegment({11, kQ4}, {22, kQ4}));
    // The largest sample touches the top of the plot area; the curve never leaves it.
    int top = kPlotHeight;
    for (const auto& s : canvas.segmentsWith(kChargePen)) {
        top = std::min(top, s.to.y);
        EXPECT_LE(s.to.y, kPlotHeight - 22);
    }
    EXPECT_EQ(top, 22);
}

// The exponent label and the tick number of each kind's scale value.
TEST(GraphDrawing, ExponentLabelAndTickNumberFollowTheScaleValueOfEachKind) {
    struct Case {
        const char* what;
        std::unique_ptr<CZelDoc> doc;
        std::string label;
        std::string number;
        int numberX;
    };
    Case cases[] = {
        {"density, largest 0.02",
         densityGraph(std::vector<double>(64, 0.02), std::vector<double>(64, 0.0)), "P(1e-3)", "15",
         2},
        {"spectrum, largest 4e-6", spectrumGraph({1e-6, 4e-6, 2e-6}), "E(1e-7)", "30", 2},
        {"current from -1 to 2",
         timeGraph(GraphKind::Current, [](long long j) { return j == 5 ? -1.0 : 2.0; }), "J(1e-1)",
         "12", 2},
        {"current from -8 to 0, tick value negative",
         timeGraph(GraphKind::Current, [](long long j) { return j == 5 ? -8.0 : 0.0; }), "J(1e-1)",
         "-20", 0},
        {"centre from 100 to 300 Å: exponent of the smallest, number of the largest",
         timeGraph(GraphKind::Centre, [](long long j) { return j == 7 ? 300.0 : 100.0; }), "X(1e0)",
         "225", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordingCanvas canvas =
            draw(*c.doc, c.doc->m_nKind == GraphKind::Density ? kDensityWidth : kColumnWidth);
        EXPECT_EQ(textAt(canvas, 5, 5), c.label);
        EXPECT_EQ(textAt(canvas, c.numberX, kQ4 + 5), c.number);
    }
}

TEST(GraphDrawing, XLabelsOfEachKind) {
    struct Case {
        GraphKind kind;
        std::string left;
        std::string right;
        int rightX;
        const char* unit;
    };
    // Time graphs: start + 1 and int(65 + 0.5) + start with start 0, so "1" and "65" (P = 1).
    // Density: 0 and 64 Å (P = 1). Spectrum: 0 and 0.1 eV (P = int(lg 0.1) = -1).
    const Case cases[] = {{GraphKind::Density, "0", "64", kDensityWidth - 48, "Ang"},
                          {GraphKind::Charge, "1", "65", kColumnWidth - 48, "fs"},
                          {GraphKind::Current, "1", "65", kColumnWidth - 48, "fs"},
                          {GraphKind::Spectrum, "0", "0.1", kColumnWidth - 40, "eV"},
                          {GraphKind::Centre, "1", "65", kColumnWidth - 48, "fs"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto doc = drawableGraph(c.kind);
        const int w = c.kind == GraphKind::Density ? kDensityWidth : kColumnWidth;
        const RecordingCanvas canvas = draw(*doc, w);
        const int y = kPlotHeight - 22;
        EXPECT_EQ(textAt(canvas, 22, y), c.left);
        EXPECT_EQ(textAt(canvas, c.rightX, y), c.right);
        EXPECT_EQ(textAt(canvas, (w - 44) / 2, y), c.unit);
    }
}

// Each kind draws its curve with its own pen, touching each pixel column once; a client area
// 44 pixels wide has no plot columns: the axes and labels remain, no curve is drawn.
TEST(GraphDrawing, EachKindDrawsItsPenOncePerColumnAndNoCurveWithoutColumns) {
    for (const GraphKind kind : kAllGraphKinds) {
        SCOPED_TRACE(kind);
        const auto doc = drawableGraph(kind);
        const int w = kind == GraphKind::Density ? kDensityWidth : kColumnWidth;
        const RecordingCanvas wide = draw(*doc, w);
        EXPECT_EQ(wide.segmentsWith(curvePen(kind)).size(), static_cast<std::size_t>(w - 44));
        EXPECT_EQ(wide.clears, 1);

        const RecordingCanvas narrow = draw(*doc, 44);
        EXPECT_TRUE(narrow.colouredPens().empty());
        EXPECT_TRUE(narrow.hasSegment({22, 22}, {22, kPlotHeight - 22}));
        EXPECT_TRUE(narrow.textStarting("t: "));
        EXPECT_GE(narrow.texts.size(), 4u);  // x labels, unit and status at least
    }
}

// The density graph's potential: a staircase between its largest value (y = Ym) and its
// smallest (y = Yn = h − 44), with the "E(1e" label and the numbers on the right.
TEST(GraphDrawing, PotentialIsAStaircaseWithItsOwnScaleUnlessFlat) {
    constexpr double kJoulesPerEv = 1.60217733e-19;
    std::vector<double> potential(64, 0.0);
    for (std::size_t k = 10; k < 20; ++k) {
        potential[k] = 0.255 * kJoulesPerEv;
    }
    for (std::size_t k = 40; k < 45; ++k) {
        potential[k] = -0.155 * kJoulesPerEv;
    }
    const auto doc = densityGraph(std::vector<double>(64, 0.5), potential);
    const RecordingCanvas canvas = draw(*doc, kDensityWidth);
    const int w = kDensityWidth;
    const int ym = static_cast<int>((kPlotHeight - 44) * 0.3333333333333333 + 22);
    const int yn = kPlotHeight - 44;
    EXPECT_EQ(textAt(canvas, w - 55, 5), "E(1e-2)");
    EXPECT_EQ(textAt(canvas, w - 18, ym), "25");
    EXPECT_EQ(textAt(canvas, w - 22, yn), "-15");
    EXPECT_TRUE(canvas.hasSegment({w - 22, ym}, {w - 11, ym}));
    const auto steps = canvas.segmentsWith(kPotentialPen);
    ASSERT_EQ(steps.size(), 2u * (w - 44));
    bool reachesTop = false;
    bool reachesBottom = false;
    for (const auto& s : steps) {
        EXPECT_TRUE(s.from.x == s.to.x || s.from.y == s.to.y) << "not a staircase";
        reachesTop = reachesTop || s.to.y == ym;
        reachesBottom = reachesBottom || s.to.y == yn;
    }
    EXPECT_TRUE(reachesTop);
    EXPECT_TRUE(reachesBottom);
    // The barrier starts at column 10: the rise is drawn at x = 32.
    EXPECT_TRUE(canvas.hasSegment(
        {32, static_cast<int>((0 - 0.255) / (-0.155 - 0.255) * (yn - ym) + ym)}, {32, ym}));

    const auto flat = densityGraph(std::vector<double>(64, 0.5), std::vector<double>(64, 0.0));
    const RecordingCanvas flatCanvas = draw(*flat, kDensityWidth);
    EXPECT_TRUE(flatCanvas.segmentsWith(kPotentialPen).empty());
    EXPECT_FALSE(flatCanvas.textStarting("E(1e"));
    EXPECT_FALSE(flatCanvas.textAt({w - 18, ym}));
    EXPECT_EQ(flatCanvas.segmentsWith(kDensityPen).size(), static_cast<std::size_t>(w - 44));
}

// Samples inside the gap band are skipped; the next drawn sample bridges them with one line.
// Column x shows sample x − 21, so samples 10 and 11 are the columns 31 and 32.
TEST(GraphDrawing, SamplesInTheGapBandAreBridged) {
    struct Case {
        GraphKind kind;
        double gapA;
        double gapB;
    };
    const Case cases[] = {{GraphKind::Charge, 1e-50, -0.5},
                          {GraphKind::Charge, 0, 1e-51},
                          {GraphKind::Current, 1e-51, -1e-50},
                          {GraphKind::Centre, 0, 1e-50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto doc = timeGraph(c.kind, [&](long long j) {
            return j == 10 ? c.gapA : (j == 11 ? c.gapB : 1.0 + 0.01 * j);
        });
        const auto curve = draw(*doc).segmentsWith(curvePen(c.kind));
        bool bridged = false;
        for (const auto& s : curve) {
            EXPECT_NE(s.to.x, 31);
            EXPECT_NE(s.to.x, 32);
            bridged = bridged || (s.from.x == 30 && s.to.x == 33);
        }
        EXPECT_TRUE(bridged);
        EXPECT_EQ(curve.size(), static_cast<std::size_t>(kColumnWidth - 44 - 2));
    }
}

TEST(GraphDrawing, StatusLineShowsStoredTimeThenRunningTimeAndSpeedAfter15Steps) {
    struct Case {
        bool stopped;
        int steps;
        const char* text;
    };
    // dt = 2 fs: step 9 ends at (9 + 1) × 2 = 20 fs.
    const Case cases[] = {{true, 0, "t: 1234 fs"},
                          {false, 9, "t: 20 fs"},
                          {false, 15, "t: 32 fs"},
                          {false, 16, "t: 34 fs   s: 7 ms"},
                          {true, 16, "t: 1234 fs   s: 7 ms"}};
    auto doc = drawableGraph(GraphKind::Charge);
    doc->m_nShownTime = 1234;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ViewRunInfo run{1e-10, 2e-15, c.steps, 7, c.stopped};
        const RecordingCanvas canvas = draw(*doc, 400, kPlotHeight, run);
        EXPECT_EQ(textAt(canvas, static_cast<int>((400 - 44) * 0.25), 0), c.text);
    }
    // A window too narrow for a quarter of its width to clear the y label ("P(1e-12)" from
    // x = 5, about 7 pixels a character) puts the status line after it.
    for (const int w : {44, 240}) {
        const RecordingCanvas canvas = draw(*doc, w, kPlotHeight, {1e-10, 2e-15, 0, 7, true});
        bool found = false;
        for (const CanvasText& t : canvas.texts) {
            if (t.text.rfind("t: ", 0) == 0) {
                found = true;
                EXPECT_GE(t.at.x, 5 + 8 * 7) << w;
            }
        }
        EXPECT_TRUE(found) << w;
    }
}

// Nothing to scale (a fresh graph, a spectrum of zeros, a current whose tick value rounds to
// nothing): the axes, x labels and status line are drawn, the curve and the y label are not.
TEST(GraphDrawing, GraphsWithNothingToScaleDrawAxesOnly) {
    struct Case {
        const char* what;
        std::unique_ptr<CZelDoc> doc;
    };
    Case cases[] = {
        {"spectrum of zeros", spectrumGraph(std::vector<double>(65, 0.0))},
        {"fresh charge graph", timeGraph(GraphKind::Charge, [](long long) { return 0.0; })},
        {"fresh current graph", timeGraph(GraphKind::Current, [](long long) { return 0.0; })},
        {"fresh centre graph", timeGraph(GraphKind::Centre, [](long long) { return 0.0; })},
        {"negative charge only", timeGraph(GraphKind::Charge, [](long long) { return -1.0; })},
        {"fresh density graph",
         densityGraph(std::vector<double>(64, 0.0), std::vector<double>(64, 0.0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordingCanvas canvas = draw(*c.doc);
        EXPECT_TRUE(canvas.colouredPens().empty());
        EXPECT_TRUE(canvas.hasSegment({22, 22}, {22, kPlotHeight - 22}));
        EXPECT_TRUE(
            canvas.hasSegment({22, kPlotHeight - 22}, {kColumnWidth - 22, kPlotHeight - 22}));
        EXPECT_FALSE(canvas.textAt({5, 5}));
        EXPECT_FALSE(canvas.hasSegment({11, kQ4}, {22, kQ4}));
        EXPECT_TRUE(canvas.textStarting("t: "));
    }
}

// A document without its arrays shows the status line alone.
TEST(GraphDrawing, DocumentWithoutArraysShowsOnlyTheStatusLine) {
    for (DocumentKind kind : {DocumentKind{GraphKind::Density}, DocumentKind{GraphKind::Charge},
                              DocumentKind{GraphKind::Spectrum}, DocumentKind{}}) {
        SCOPED_TRACE(kind ? static_cast<int>(*kind) : -1);
        CZelDoc doc;
        doc.m_nKind = kind;
        const RecordingCanvas canvas = draw(doc);
        EXPECT_TRUE(canvas.segments.empty());
        ASSERT_EQ(canvas.texts.size(), 1u);
        EXPECT_EQ(canvas.texts[0].text, "t: 1 fs");
    }
}

// Documents whose arrays are shorter than their range, steps of 0, NaN and infinite samples: the
// drawing reads nothing outside an array and keeps every coordinate finite and near the device.
TEST(GraphDrawing, DefectiveDocumentsDrawWithoutGarbage) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::unique_ptr<CZelDoc> doc;
        ViewRunInfo run;
    };
    auto shortSeries = timeGraph(GraphKind::Charge, [](long long j) { return 1.0 * j; });
    shortSeries->m_pSeries.resize(10);
    auto shortDensity = densityGraph(std::vector<double>(5, 1.0), std::vector<double>(3, 1e-19));
    auto shortSpectrum = spectrumGraph({1, 2, 3});
    shortSpectrum->m_nCount = 400;
    auto nanCurrent =
        timeGraph(GraphKind::Current, [&](long long j) { return j % 2 ? kNaN : 1.0; });
    auto infCentre =
        timeGraph(GraphKind::Centre, [&](long long j) { return j == 3 ? kInf : 5.0 + j; });
    auto hugeSpan = timeGraph(GraphKind::Charge, [](long long j) { return 1.0 * j; });
    hugeSpan->m_dSpan = 1e300;
    auto nanPotential = densityGraph(std::vector<double>(64, 1.0), std::vector<double>(64, kNaN));
    nanPotential->m_pPotential[3] = 1e-19;
    Case cases[] = {
        {"series shorter than N", std::move(shortSeries), stoppedRun()},
        {"density arrays shorter than the range", std::move(shortDensity), stoppedRun()},
        {"spectrum shorter than its count", std::move(shortSpectrum), stoppedRun()},
        {"NaN current samples", std::move(nanCurrent), stoppedRun()},
        {"infinite centre sample", std::move(infCentre), stoppedRun()},
        {"display time of 1e300 fs", std::move(hugeSpan), stoppedRun()},
        {"NaN potential", std::move(nanPotential), stoppedRun()},
        {"time step 0", drawableGraph(GraphKind::Current), ViewRunInfo{1e-10, 0, 20, 1, false}},
        {"grid step 0", drawableGraph(GraphKind::Density), ViewRunInfo{0, 1e-15, 0, 0, true}},
        {"NaN time step", drawableGraph(GraphKind::Centre), ViewRunInfo{1e-10, kNaN, 0, 0, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordingCanvas canvas = draw(*c.doc, kColumnWidth, kPlotHeight, c.run);
        EXPECT_TRUE(canvas.hasSegment({22, 22}, {22, kPlotHeight - 22}));
        for (const auto& s : canvas.segments) {
            EXPECT_LE(std::abs(s.to.y), 1000000);
        }
    }
}

}  // namespace
