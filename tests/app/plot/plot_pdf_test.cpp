// --format pdf: a graph's printed page, rendered back with poppler's pdftoppm.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "plot_support.h"
#include "support/temp_dir.h"

namespace {

// Dark pixels in the rectangle x0..x1, y0..y1 (inclusive).
int darkPixels(const QImage& image, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            n += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return n;
}

TEST(PlotPdf, AChargeGraphsPageIsAPdfWithTheFrameAndTheCurveInBlack) {
    TempDir dir;
    const PlotOutcome outcome =
        runPlot({"--format", "pdf", "--out", dir.path().string(), testDataPath("plot/charge.zel")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string pdf = dir.file("charge.pdf");
    EXPECT_EQ(outcome.out, pdf + "\n");
    ASSERT_EQ(readFileBytes(pdf).substr(0, 5), "%PDF-");

    // 50 dots per inch: the sheet is 8.5 by 11 inches and the 8 by 10.5 inch page starts a
    // quarter inch in, so the frame of the default margins (1 inch each side, 3.5 at the bottom)
    // spans 62.5 .. 362.5 pixels both ways.
    const std::string png = dir.file("page");
    const std::string command = "pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage page = loadPicture(png + ".png");
    ASSERT_EQ(page.size(), QSize(425, 550));
    EXPECT_GT(darkPixels(page, 100, 61, 320, 64), 200) << "top edge of the frame";
    EXPECT_GT(darkPixels(page, 100, 361, 320, 364), 200) << "bottom edge of the frame";
    EXPECT_GT(darkPixels(page, 61, 100, 64, 320), 200) << "left edge of the frame";
    EXPECT_GT(darkPixels(page, 66, 66, 359, 359), 150) << "no curve inside the frame";
    // Nothing coloured: the page is black on white.
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            coloured += std::abs(c.red() - c.green()) + std::abs(c.green() - c.blue()) > 60;
        }
    }
    EXPECT_EQ(coloured, 0);
}

TEST(PlotPdf, ASummaryPdfIsOnePageOfThePicturesSize) {
    TempDir dir;
    const PlotOutcome outcome =
        runPlot({"--format", "pdf", "--size", "480x240", "--out", dir.path().string(),
                 testDataPath("plot/sweep-summary.csv")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string png = dir.file("summary");
    const std::string command =
        "pdftoppm -r 96 -png -singlefile '" + dir.file("sweep-summary.pdf") + "' '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage page = loadPicture(png + ".png");
    EXPECT_NEAR(page.width(), 480, 2);
    EXPECT_NEAR(page.height(), 240, 2);
    // The y axis: a dark line down the plot area, right of the tick numbers.
    int axis = 0;
    for (int x = 0; x < 120; ++x) {
        axis = std::max(axis, darkPixels(page, x, 40, x + 2, 195));
    }
    EXPECT_GT(axis, 100) << "y axis";
}

}  // namespace
