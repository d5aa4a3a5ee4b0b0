// zelmora-plot with the files of `zelmora-cli transmission`: the curve file drawn, the levels file
// marking its peaks and drawing nothing of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plot_support.h"
#include "support/temp_dir.h"
#include "views/transmission_plot.h"

namespace {

// The stream is closed when the statement ends, so the file is complete on return. Binary mode
// keeps the \r\n of the text as given.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(PlotTransmission, CurvesAreDrawnWithTheirLevelsAndTheLevelsFileAloneOnlyNoted) {
    TempDir dir;
    const std::string curves = dir.file("db-transmission.csv");
    const std::string levels = dir.file("db-levels.csv");
    std::string text = "energy_eV,bias_V,potential_index,transmission,reflection\r\n";
    for (int k = 0; k <= 100; ++k) {
        const double e = 0.01 * k;
        // Height 1 at 0.5 eV and half of that 0.05 eV to either side, so the full width is 0.1 eV.
        // The row of the levels file below carries the same energy, width and peak.
        const double t = 1 / (1 + 400 * (e - 0.5) * (e - 0.5));
        text +=
            std::to_string(e) + ",0,0," + std::to_string(t) + "," + std::to_string(1 - t) + "\r\n";
        // A second curve at 0.1 V, a tenth as high. Its rows alternate with those of 0 V, so the
        // curves have to be told apart by their bias column.
        text += std::to_string(e) + ",0.1,0," + std::to_string(t / 10) + ",0\r\n";
    }
    WriteText(curves, text);
    WriteText(levels,
              "bias_V,potential_index,energy_eV,width_eV,lifetime_fs,peak_transmission\r\n"
              "0,0,0.5,0.1,6.6,1\r\n");

    // Both rounds write the same picture, so the logarithmic one replaces the linear one after
    // that has been checked. Standard error has to stay empty: with a curve file present, the
    // levels file gets no note.
    for (const bool logY : {false, true}) {
        std::vector<std::string> args = {"--out", dir.file("pictures"), levels, curves};
        if (logY) {
            args.insert(args.begin(), "--log-y");
        }
        const PlotOutcome outcome = runPlot(args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        const std::string picture = dir.file("pictures/db-transmission.png");
        EXPECT_EQ(outcome.out, picture + "\n") << "the levels file makes no picture";
        const QImage image = loadPicture(picture);
        ASSERT_EQ(image.size(), QSize(800, 600));
        // One pen for each of the two biases.
        for (std::size_t c = 0; c < 2; ++c) {
            const PenColour pen = TransmissionCurvePen(c);
            EXPECT_GT(countColour(image, QColor(pen.red, pen.green, pen.blue)), 200) << c;
        }
    }
    // With no curve file the run still succeeds, and a note takes the place of a picture.
    const PlotOutcome alone = runPlot({"--out", dir.file("alone"), levels});
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(alone.out, "");
    EXPECT_NE(alone.err.find("note: " + levels + ": a levels file draws nothing alone"),
              std::string::npos)
        << alone.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("alone/db-levels.png")));
}

}  // namespace
