/*
 * Checks the texts that mouse clicks on a graph produce: a left click reads the sample under the
 * pointer, a right click the smallest and largest sample in a window around it. The tests build a
 * document with known samples, pass a window size and a click position, and compare the returned
 * text. The plot lies 22 pixels inside the window on each side, so column X is at x = 22 + X. Time
 * series start at array index 1, while density and spectrum arrays start at 0. The last test sends
 * the same texts through the button handlers to a status sink.
 */
#include "views/readouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/number_text.h"
#include "view_docs.h"

namespace {

constexpr int kW = kColumnWidth;  // 64 plot columns
constexpr int kH = kPlotHeight;
constexpr int kMidY = kH / 2;

TEST(Readouts, ClicksOutsideThePlotAskForAClickInsideTheKindsGraph) {
    // Indexed by the numeric value of GraphKind, so the order here must follow the enumeration.
    const char* const messages[] = {"Please click inside the Probablity density graph.",
                                    "Please click inside the Charge graph.",
                                    "Please click inside the Current graph.",
                                    "Please click inside the Energy spectrum graph.",
                                    "Please click inside the Center of charge graph."};
    struct Point {
        int x;
        int y;
        bool inside;
    };
    // Both borders belong to the plot: 22 and size − 22 are inside, one pixel further out is not.
    const Point points[] = {{21, kMidY, false},      {22, kMidY, true},   {kW - 22, kMidY, true},
                            {kW - 21, kMidY, false}, {50, 21, false},     {50, 22, true},
                            {50, kH - 22, true},     {50, kH - 21, false}};
    for (const GraphKind kind : kAllGraphKinds) {
        const auto doc = drawableGraph(kind);
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << p.x << ", " << p.y);
            const std::string left = LeftClickText(*doc, stoppedRun(), kW, kH, p.x, p.y);
            const std::string right = RightClickText(*doc, stoppedRun(), kW, kH, p.x, p.y);
            if (p.inside) {
                EXPECT_NE(left, messages[static_cast<int>(kind)]);
                EXPECT_FALSE(left.empty());
                // Only the start is compared, since the values differ from kind to kind.
                EXPECT_EQ(right.rfind("Minima (", 0), 0u) << right;
            } else {
                EXPECT_EQ(left, messages[static_cast<int>(kind)]);
                EXPECT_EQ(right, messages[static_cast<int>(kind)]);
            }
        }
    }
}

// 0 to 64 Å on a 1 Å grid: grid indices 1..64, density sample k = 0.001 × (k + 1).
TEST(Readouts, LeftClickOnADensityGraphReadsTheSampleUnderThePoint) {
    std::vector<double> density(64);
    for (std::size_t k = 0; k < density.size(); ++k) {
        density[k] = 0.001 * static_cast<double>(k + 1);
    }
    auto doc = densityGraph(density, std::vector<double>(64, 0.0));
    struct Case {
        int component;
        int x;
        std::string text;
    };
    const int w = 300;
    // With w = 300 there are 256 columns. The left edge gives grid index int(0 × 63 + 1) = 1,
    // sample 0; the right edge gives int(1 × 63 + 1) = 64, sample 63.
    const Case cases[] = {
        {3, 22, "At 0 Ang, the probability of total wavefunction is 0.001"},
        {3, w - 22, "At 64 Ang, the probability of total wavefunction is 0.064"},
        {0, w - 22, "At 64 Ang, the probability of |2> is 0.064"},
        {1, 22, "At 0 Ang, the probability of |0> is 0.001"},
        {2, 22, "At 0 Ang, the probability of |1> is 0.001"},
        // Half way: z = 32 Å, grid index int(0.5 × 63 + 1) = 32, sample 31.
        {3, 22 + 128, "At 32 Ang, the probability of total wavefunction is 0.032"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The component changes the wording, not the sample that is read. Its numbering does not
        // follow the state labels: 0 is |2>, 1 is |0>, 2 is |1> and 3 the total.
        doc->m_nComponent = c.component;
        EXPECT_EQ(LeftClickText(*doc, stoppedRun(), w, kH, c.x, kMidY), c.text);
    }
}

// Charge, current and centre-of-charge texts; column X of 64 reads sample X + 1 at time X + 1.
TEST(Readouts, LeftClickOnTimeGraphsReadsTimeAndSample) {
    struct Case {
        GraphKind kind;
        int x;
        std::string text;
    };
    // The right edge is column 64, so it reads sample 65, which is 0.01 × 65 = 0.65.
    const Case cases[] = {
        {GraphKind::Charge, 22,
         "For the time of 1 fs, the charge is 0.01 integrated from 100 to 200 Ang."},
        {GraphKind::Charge, kW - 22,
         "For the time of 65 fs, the charge is 0.65 integrated from 100 to 200 Ang."},
        {GraphKind::Current, 22 + 9, "For the time of 10 fs, the current is 0.1 at 100 Ang."},
        {GraphKind::Centre, 22 + 9,
         "For the time of 10 fs, the center of charge is 0.1 Ang in the range from 100 to 200 "
         "Ang."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A rising series: no de-capture time anywhere.
        const auto doc = timeGraph(c.kind, [](long long j) { return 0.01 * j; });
        EXPECT_EQ(LeftClickText(*doc, stoppedRun(), kW, kH, c.x, kMidY), c.text);
    }
}

TEST(Readouts, DecaptureTimeOfAChargeThatDecays) {
    struct Case {
        const char* what;
        double ratio;  // sample j = ratio^j
        bool shown;
    };
    // The time is dt / ln(previous / current). A steady charge would divide by ln 1 = 0 and a
    // rising one would give a negative time, so neither may show it.
    const Case cases[] = {{"halving", 0.5, true}, {"steady", 1.0, false}, {"rising", 1.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = timeGraph(GraphKind::Charge, [&](long long j) { return std::pow(c.ratio, j); });
        // The span has to grow together with the time step, because their quotient is the number
        // of samples.
        doc->m_dSpan = 5.0 * kTimeSamples;  // dt = 5 fs: still 65 samples
        const ViewRunInfo run{1e-10, 5e-15, 0, 0, true};
        const std::string text = LeftClickText(*doc, run, kW, kH, 22 + 32, kMidY);
        const std::string decapture =
            "  The De-caputre time is " + formatReal(5 / std::log(2.0)) + " fs";
        EXPECT_EQ(text.find("De-caputre") != std::string::npos, c.shown) << text;
        if (c.shown) {
            // The de-capture sentence must close the text, so only the tail is compared.
            EXPECT_EQ(text.substr(text.size() - decapture.size()), decapture);
        }
    }
    // At the left edge of a graph made at time 0, sample 0 is 0: no de-capture time.
    const auto doc = timeGraph(GraphKind::Charge, [](long long j) { return std::pow(0.5, j); });
    EXPECT_EQ(LeftClickText(*doc, stoppedRun(), kW, kH, 22, kMidY),
              "For the time of 1 fs, the charge is 0.5 integrated from 100 to 200 Ang.");
}

TEST(Readouts, LeftClickOnASpectrumReadsEnergyAndPoint) {
    std::vector<double> values(501);
    for (std::size_t p = 0; p < values.size(); ++p) {
        // Each value equals its own index, so the text reveals which point was read.
        values[p] = static_cast<double>(p);
    }
    const auto doc = spectrumGraph(values);
    const int w = 244;  // 200 columns
    EXPECT_EQ(LeftClickText(*doc, stoppedRun(), w, kH, 22, kMidY), "Energy: 0 eV, 0");
    // Column 100 of 200 is half of the 0.1 eV range and point 250 of 500.
    EXPECT_EQ(LeftClickText(*doc, stoppedRun(), w, kH, 122, kMidY), "Energy: 0.05 eV, 250");
    EXPECT_EQ(LeftClickText(*doc, stoppedRun(), w, kH, w - 22, kMidY), "Energy: 0.1 eV, 500");
}

// A spectrum of 500 points: 10 points each side of the clicked point 250; the extremes just
// outside the window do not count.
TEST(Readouts, RightClickOnASpectrumSearchesTenPointsEachSide) {
    std::vector<double> values(501, 1.0);
    // The window is 240 to 260. Points 239 and 261 hold stronger extremes that would show up if it
    // were one point too wide; 240 lies at 0.1 × 240 / 500 = 0.048 eV.
    values[239] = 0.1;
    values[240] = 0.2;
    values[260] = 7;
    values[261] = 9;
    const auto doc = spectrumGraph(values);
    EXPECT_EQ(RightClickText(*doc, stoppedRun(), 244, kH, 122, kMidY),
              "Minima (Energy: 0.048 eV, 0.2)   Maxima (Energy: 0.052 eV, 7)");
}

TEST(Readouts, RightClickOnTimeAndDensityGraphsSearchesAFiftiethEachSide) {
    // 65 samples: (65 − 1) / 50 = 1 sample each side of sample 33 (column 32).
    const auto charge = timeGraph(GraphKind::Charge, [](long long j) {
        // Samples 32 and 34 are the ends of the window; 31 and 35 hold stronger extremes just
        // outside it.
        return j == 31 ? 0.01 : (j == 32 ? 0.5 : (j == 34 ? 3.0 : (j == 35 ? 9.0 : 1.0)));
    });
    EXPECT_EQ(RightClickText(*charge, stoppedRun(), kW, kH, 22 + 32, kMidY),
              "Minima (Time: 32 fs, 0.5)   Maxima (Time: 34 fs, 3)");

    // 50 samples: the window is the clicked sample alone.
    auto short_ = timeGraph(GraphKind::Current, [](long long j) { return 0.1 * j; });
    short_->m_dSpan = 50;
    // The array needs one entry more than there are samples, because index 0 comes before the
    // first time.
    short_->m_pSeries.resize(51);
    // The width leaves 49 columns, one per step between 50 samples, so column 20 is exactly sample
    // 21. The half width (50 − 1) / 50 is 0 in whole numbers.
    EXPECT_EQ(RightClickText(*short_, stoppedRun(), 22 + 49 + 22, kH, 22 + 20, kMidY),
              "Minima (Time: 21 fs, 2.1)   Maxima (Time: 21 fs, 2.1)");

    // The first of equal extremes stays: a flat window reports its first sample for both.
    const auto flat = timeGraph(GraphKind::Centre, [](long long) { return 4.0; });
    EXPECT_EQ(RightClickText(*flat, stoppedRun(), kW, kH, 22 + 32, kMidY),
              "Minima (Time: 32 fs, 4)   Maxima (Time: 32 fs, 4)");

    // Density 0..64 Å: (64 − 1) / 50 = 1 grid point each side of grid index 32.
    std::vector<double> density(64, 0.5);
    // Grid indices 31 to 33 are array entries 30 to 32, at 30 to 32 Å. Entries 29 and 33, set
    // below, are the stronger values just outside.
    density[30] = 0.2;
    density[32] = 0.9;
    density[29] = 0.0;
    density[33] = 2.0;
    const auto wave = densityGraph(density, std::vector<double>(64, 0.0));
    EXPECT_EQ(RightClickText(*wave, stoppedRun(), 300, kH, 22 + 128, kMidY),
              "Minima (Position: 30 Ang, 0.2)   Maxima (Position: 32 Ang, 0.9)");
}

// A display time below 1.5 fs has no whole-fs scale: every click reads the start time + 1 fs and
// the sample under the pointer.
TEST(Readouts, DisplayTimeBelowOneAndAHalfFsReadsTheSampleUnderThePointer) {
    auto doc = timeGraph(
        GraphKind::Current, [](long long j) { return 0.1 * j; }, 40);
    doc->m_dSpan = 1.4;  // 14 samples of 0.1 fs
    doc->m_pSeries.resize(15);
    // The step of 0.1 fs gives 1.4 / 0.1 = 14 samples; the graph starts at 40 fs, hence 41 fs in
    // all three texts.
    const ViewRunInfo run{1e-10, 1e-16, 0, 0, true};
    EXPECT_EQ(LeftClickText(*doc, run, kW, kH, 22, kMidY),
              "For the time of 41 fs, the current is 0.1 at 100 Ang.");
    // The right edge reaches sample 14, with value 0.1 × 14 = 1.4, though the time shown stays the
    // same.
    EXPECT_EQ(LeftClickText(*doc, run, kW, kH, kW - 22, kMidY),
              "For the time of 41 fs, the current is 1.4 at 100 Ang.");
    EXPECT_EQ(RightClickText(*doc, run, kW, kH, kW - 22, kMidY),
              "Minima (Time: 41 fs, 1.4)   Maxima (Time: 41 fs, 1.4)");
}

// Samples the document does not hold are not read: the click shows an empty text.
TEST(Readouts, ClicksWhereTheArraysHoldNoSampleGiveNoReading) {
    auto emptyDensity = densityGraph({}, {});
    auto shortSeries = timeGraph(GraphKind::Charge, [](long long j) { return 1.0 * j; });
    // The span still calls for 65 samples, so a click at the right edge asks for an index the
    // array no longer has.
    shortSeries->m_pSeries.resize(5);
    auto shortSpectrum = spectrumGraph({1, 2, 3});
    // The count claims 500 points while the array holds three; the reading has to respect the
    // array's real size.
    shortSpectrum->m_nCount = 500;
    for (const CZelDoc* doc : {emptyDensity.get(), shortSeries.get(), shortSpectrum.get()}) {
        SCOPED_TRACE(*doc->m_nKind);
        EXPECT_EQ(LeftClickText(*doc, stoppedRun(), kW, kH, kW - 22, kMidY), "");
        EXPECT_EQ(RightClickText(*doc, stoppedRun(), kW, kH, kW - 22, kMidY), "");
    }
}

TEST(Readouts, RightClickTextIsCutTo99Characters) {
    // A display time of 1e17 fs over 1000 samples: times of 17 digits.
    auto doc = timeGraph(GraphKind::Charge, [](long long j) { return -1.23456789e-5 * j; });
    doc->m_dSpan = 1e17;
    doc->m_pSeries.resize(1001, -1.23456789e-5);
    // A step of 0.1 s is 1e14 fs, which makes 1e17 fs exactly 1000 samples.
    const ViewRunInfo run{1e-10, 0.1, 0, 0, true};
    // This is column 56 of 64, or 0.875 of the span, so the times in the window are near 8.7e16 fs
    // and begin with 8.
    const std::string text = RightClickText(*doc, run, kW, kH, kW - 30, kMidY);
    EXPECT_EQ(text.size(), 99u);
    EXPECT_EQ(text.rfind("Minima (Time: 8", 0), 0u) << text;
}

// Keeps the texts in the order they arrive, so a handler that shows nothing or shows twice is
// noticed.
struct RecordingSink : StatusTextSink {
    std::vector<std::string> shown;
    void showStatusText(const std::string& text) override { shown.push_back(text); }
};

TEST(Readouts, ButtonHandlersShowTheirTextInTheStatusPane) {
    const auto doc = drawableGraph(GraphKind::Charge);
    RecordingSink sink;
    OnLeftButtonDown(*doc, stoppedRun(), kW, kH, 40, kMidY, sink);
    OnRightButtonDown(*doc, stoppedRun(), kW, kH, 40, kMidY, sink);
    // x = 5 is left of the plot: the request to click inside also goes to the status pane.
    OnLeftButtonDown(*doc, stoppedRun(), kW, kH, 5, kMidY, sink);
    const std::vector<std::string> expected = {
        LeftClickText(*doc, stoppedRun(), kW, kH, 40, kMidY),
        RightClickText(*doc, stoppedRun(), kW, kH, 40, kMidY),
        "Please click inside the Charge graph."};
    EXPECT_EQ(sink.shown, expected);
    // The expected texts come from the same functions the handlers use, so this pins one to a
    // fixed result: column 40 − 22 = 18 reads sample 19 at 19 fs.
    EXPECT_EQ(expected[0].rfind("For the time of 19 fs, the charge is 119 ", 0), 0u);
}

}  // namespace
