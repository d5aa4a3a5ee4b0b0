// Pictures of every graph kind and of a summary: the kind's curve colour and the axes.

#include <gtest/gtest.h>

#include <algorithm>

#include "plot_support.h"
#include "support/temp_dir.h"
#include "views/summary_plot.h"

namespace {

struct KindCase {
    const char* fixture;
    const char* picture;
    QColor curve;
    QColor second;   // a second curve (the potential of a density graph), or invalid
    bool rightAxis;  // the density graph's box is closed on the right
};

const KindCase kKinds[] = {
    {"plot/density.zel", "density.png", QColor(0, 0, 255), QColor(255, 0, 0), true},
    {"plot/charge.zel", "charge.png", QColor(255, 0, 255), QColor(), false},
    {"plot/current.zel", "current.png", QColor(255, 0, 155), QColor(), false},
    {"plot/spectrum.zel", "spectrum.png", QColor(155, 0, 255), QColor(), false},
    {"plot/center.zel", "center.png", QColor(0, 100, 255), QColor(), false},
    {"series_q1.zel", "series_q1.png", QColor(255, 0, 255), QColor(), false},  // header series_q
};

// The axes of the graph views: x = 22 from y = 22 down to h - 22, and y = h - 22 across, black
// where no curve is drawn over them.
void expectAxes(const QImage& image, bool rightAxis, const std::vector<QColor>& curves,
                const std::string& name) {
    const int w = image.width();
    const int h = image.height();
    const auto onAxis = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c == QColor(Qt::black) || std::find(curves.begin(), curves.end(), c) != curves.end();
    };
    for (int y = 23; y < h - 22; y += 7) {
        EXPECT_TRUE(onAxis(22, y)) << name << " left axis, y " << y;
        if (rightAxis) {
            EXPECT_TRUE(onAxis(w - 22, y)) << name << " right axis, y " << y;
        }
    }
    for (int x = 23; x < w - 22; x += 7) {
        EXPECT_TRUE(onAxis(x, h - 22)) << name << " bottom axis, x " << x;
    }
    EXPECT_GT(countColour(image.copy(23, h - 22, w - 46, 1), Qt::black), (w - 46) / 2) << name;
}

TEST(PlotPictures, EachKindShowsItsCurveColourAndTheAxes) {
    TempDir dir;
    std::vector<std::string> args = {"--out", dir.path().string(), "--size", "400x300"};
    for (const KindCase& k : kKinds) {
        args.push_back(testDataPath(k.fixture));
    }
    const PlotOutcome outcome = runPlot(args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    for (const KindCase& k : kKinds) {
        const std::string picture = dir.file(k.picture);
        EXPECT_NE(outcome.out.find(picture + "\n"), std::string::npos) << outcome.out;
        const QImage image = loadPicture(picture);
        ASSERT_EQ(image.size(), QSize(400, 300)) << k.picture;
        EXPECT_GT(countColour(image, k.curve), 100) << k.picture;
        if (k.second.isValid()) {
            EXPECT_GT(countColour(image, k.second), 50) << k.picture;
        }
        // No curve of another kind's colour.
        for (const KindCase& other : kKinds) {
            if (other.curve != k.curve && other.curve != k.second) {
                EXPECT_EQ(countColour(image, other.curve), 0) << k.picture << " has another colour";
            }
        }
        expectAxes(image, k.rightAxis, {k.curve, k.second}, k.picture);
    }
}

TEST(PlotPictures, ASummaryIsDrawnAgainstItsSweptColumnAtTheDefaultSize) {
    TempDir dir;
    const PlotOutcome outcome =
        runPlot({"--out", dir.path().string(), testDataPath("plot/sweep-summary.csv")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, dir.file("sweep-summary.png") + "\n");
    const QImage image = loadPicture(dir.file("sweep-summary.png"));
    ASSERT_EQ(image.size(), QSize(800, 600));
    const QColor green(kSummaryPen.red, kSummaryPen.green, kSummaryPen.blue);
    EXPECT_GT(countColour(image, green), 300);
    // Real axes: the y axis is the blackest column left of the plot, the x axis the blackest
    // row below it, each black over most of the picture.
    const auto blackIn = [&](int x0, int y0, int x1, int y1) {
        return countColour(image.copy(x0, y0, x1 - x0 + 1, y1 - y0 + 1), Qt::black);
    };
    int axisX = 0;
    for (int x = 1; x < 200; ++x) {
        axisX = blackIn(x, 0, x, 599) > blackIn(axisX, 0, axisX, 599) ? x : axisX;
    }
    int axisY = 599;
    for (int y = 598; y > 400; --y) {
        axisY = blackIn(0, y, 799, y) > blackIn(0, axisY, 799, axisY) ? y : axisY;
    }
    EXPECT_GT(blackIn(axisX, 0, axisX, 599), 500);
    EXPECT_GT(blackIn(0, axisY, 799, axisY), 700);
    int top = 0;
    while (top < axisY && image.pixelColor(axisX, top) != QColor(Qt::black)) {
        ++top;
    }
    int right = 799;
    while (right > axisX && image.pixelColor(right, axisY) != QColor(Qt::black)) {
        --right;
    }
    // The energies 0.05 to 0.15 eV on an axis of 0.04 to 0.16 eV: the resonance at 0.1 eV, the
    // sixth of eleven cases and the top of the curve, halfway across at the top of the axis.
    const int peakX = axisX + (right - axisX) / 2;
    bool peak = false;
    for (int x = peakX - 1; x <= peakX + 1; ++x) {
        peak = peak || image.pixelColor(x, top) == green;
    }
    EXPECT_TRUE(peak) << peakX << "," << top;
}

TEST(PlotPictures, PicturesGoBesideTheirFilesWithoutOut) {
    TempDir dir;
    const std::string graph = dir.file("q3.zel");
    writeFileBytes(graph, readFileBytes(testDataPath("plot/charge.zel")));
    const PlotOutcome outcome = runPlot({graph});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, dir.file("q3.png") + "\n");
    EXPECT_FALSE(loadPicture(dir.file("q3.png")).isNull());
}

}  // namespace
