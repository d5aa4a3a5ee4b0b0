// zelmora-plot with the files of `zelmora-cli iv`: the curve file drawn, the peaks file marking
// its peaks and valleys and drawing nothing of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/iv_csv.h"
#include "plot_support.h"
#include "support/temp_dir.h"
#include "views/transmission_plot.h"

namespace {

// Writes a two-curve current-voltage file and a peaks file with the project's own formatters, then
// draws them together and the peaks file alone. Together they must give one picture, named after
// the curve file; it is checked by pen colour as PNG and by label text as SVG. Alone, the peaks
// file must give a note and no picture, but still status 0.
void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps the line ends as they are in the text. The temporary stream closes at the
    // end of the statement, so the file is complete before the program reads it.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PlotCurrentVoltage, CurvesAreDrawnWithTheirPeaksAndThePeaksFileAloneOnlyNoted) {
    TempDir dir;
    const std::string curves = dir.file("rtd-iv.csv");
    const std::string peaks = dir.file("rtd-iv-peaks.csv");
    CurrentVoltageCurve first{0, {}, {}};
    CurrentVoltageCurve second{1, {}, {}};
    for (int k = 0; k <= 100; ++k) {
        const double v = 0.005 * k;
        // A resonance around 0.2 V on a cubic background. At v = 0.2 it gives 2000 + 160 = 2160,
        // the peak current written to the peaks file below.
        const double j = 1e4 * v / (1 + 400 * (v - 0.2) * (v - 0.2)) + 2e4 * v * v * v;
        first.biasVolt.push_back(v);
        first.currentDensity.push_back(j);
        second.biasVolt.push_back(v);
        // Half the first curve, so the two lie apart and each pen leaves pixels of its own to
        // count.
        second.currentDensity.push_back(j / 2);
    }
    WriteText(curves, CurrentVoltageText({first, second}));
    WriteText(peaks, PeakValleyText({{0, 0.2, 2160, 0.3, 900, 2.4}}));

    for (const char* format : {"png", "svg"}) {
        // The peaks file is named before the curves it belongs to, so the marks must not depend on
        // the order of the arguments.
        const PlotOutcome outcome =
            runPlot({"--format", format, "--out", dir.file("pictures"), peaks, curves});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        const std::string picture = dir.file(std::string("pictures/rtd-iv.") + format);
        EXPECT_EQ(outcome.out, picture + "\n") << "the peaks file makes no picture";
        if (std::string(format) == "png") {
            const QImage image = loadPicture(picture);
            ASSERT_EQ(image.size(), QSize(800, 600));
            for (std::size_t c = 0; c < 2; ++c) {
                const PenColour pen = TransmissionCurvePen(c);
                EXPECT_GT(countColour(image, QColor(pen.red, pen.green, pen.blue)), 200) << c;
            }
        } else {
            const std::string svg = readFileBytes(picture);
            for (const char* text : {"bias (V)", "peak 0.2 V", "valley 0.3 V"}) {
                EXPECT_NE(svg.find(text), std::string::npos) << text;
            }
        }
    }
    const PlotOutcome alone = runPlot({"--out", dir.file("alone"), peaks});
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(alone.out, "");
    // Searched for instead of compared whole, so the rest of the note can be reworded without
    // breaking the test.
    EXPECT_NE(alone.err.find("note: " + peaks + ": a peaks file draws nothing alone"),
              std::string::npos)
        << alone.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("alone/rtd-iv-peaks.png")));
}

}  // namespace
