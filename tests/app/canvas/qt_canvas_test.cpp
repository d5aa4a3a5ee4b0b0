/*
 * Checks what QtCanvas paints by drawing into a QImage and reading single pixels back. Each test
 * starts from a grey image, so that untouched, cleared and drawn pixels can be told apart. The
 * painter lives in an inner block and is destroyed before the image is read. The first tests use a
 * canvas measured in pixels with y downwards, the last two a page canvas scaled by its dots per
 * inch with y upwards.
 */
#include "app/canvas/qt_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

constexpr PenColour kRed{255, 0, 0};

QImage blankImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

bool isColour(const QImage& image, int x, int y, QColor colour) {
    return image.pixelColor(x, y) == colour;
}

// The bounding box of the pixels darker than mid-grey.
struct Box {
    // The limits start inside out, so the first dark pixel sets all four; right stays -1 if there
    // is none.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};
Box darkBox(const QImage& image) {
    Box box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

TEST(QtCanvas, PixelLinesStopBeforeTheirEndPoint) {
    struct LineCase {
        int x0, y0, x1, y1;
        int firstX, firstY, lastX, lastY;  // first and last painted pixel
        int endX, endY;                    // the end point, left unpainted
    };
    // To the right, to the left and downwards. The leftward line tells a canvas that drops the end
    // point from one that drops the rightmost pixel: from 20 to 10 it paints 20 down to 11.
    const LineCase cases[] = {
        {10, 10, 20, 10, 10, 10, 19, 10, 20, 10},
        {20, 10, 10, 10, 20, 10, 11, 10, 10, 10},
        {5, 3, 5, 30, 5, 3, 5, 29, 5, 30},
    };
    for (const LineCase& c : cases) {
        QImage image = blankImage(40, 40);
        {
            QPainter painter(&image);
            QtCanvas canvas(painter, 40, 40);
            canvas.clear();
            canvas.setPen(kRed);
            canvas.moveTo(c.x0, c.y0);
            canvas.lineTo(c.x1, c.y1);
        }
        EXPECT_TRUE(isColour(image, c.firstX, c.firstY, Qt::red)) << c.x0 << "," << c.y0;
        EXPECT_TRUE(isColour(image, c.lastX, c.lastY, Qt::red)) << c.x0 << "," << c.y0;
        EXPECT_TRUE(isColour(image, c.endX, c.endY, Qt::white)) << c.x0 << "," << c.y0;
        // One pixel wide.
        const bool horizontal = c.y0 == c.y1;
        // Looks at the neighbour across the line: one pixel below a horizontal line, one to the
        // right of a vertical one.
        EXPECT_TRUE(isColour(image, c.firstX + (horizontal ? 0 : 1),
                             c.firstY + (horizontal ? 1 : 0), Qt::white));
    }
}

TEST(QtCanvas, ClearFillsWhiteAndRectangleIsAnOutline) {
    QImage image = blankImage(30, 30);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, 30, 30);
        canvas.clear();
        canvas.rectangle(5, 5, 15, 12);  // the pen is black until set
    }
    EXPECT_TRUE(isColour(image, 0, 0, Qt::white));
    EXPECT_TRUE(isColour(image, 29, 29, Qt::white));
    // The right and bottom coordinates are exclusive: 5, 5, 15, 12 paints its edges on columns 5
    // and 14 and on rows 5 and 11.
    for (const auto& [x, y] : {std::pair{5, 5}, {14, 5}, {14, 11}, {5, 11}, {10, 5}, {5, 8}}) {
        EXPECT_TRUE(isColour(image, x, y, Qt::black)) << x << "," << y;
    }
    // Two points just past the corners, where an inclusive rectangle would paint, and one inside,
    // where a filled one would.
    for (const auto& [x, y] : {std::pair{15, 5}, {5, 12}, {10, 8}}) {
        EXPECT_TRUE(isColour(image, x, y, Qt::white)) << x << "," << y;
    }
}

TEST(QtCanvas, PixelTextHangsBelowAndRightOfItsPoint) {
    QImage image = blankImage(120, 60);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, 120, 60);
        canvas.clear();
        canvas.setPen(kRed);  // text stays black whatever the pen
        canvas.text(20, 30, "Q(1e4)");
    }
    const Box box = darkBox(image);
    // An empty box has left and top at 1 << 20, which would pass the lower bounds below, so the
    // test has to stop here.
    ASSERT_FALSE(box.empty()) << "no text drawn";
    EXPECT_GE(box.left, 20);
    EXPECT_GE(box.top, 30);
    // The upper limit allows a few pixels of space above the capital, but not text placed with its
    // baseline or centre on the point.
    EXPECT_LE(box.top, 34);
    EXPECT_LE(box.bottom, 30 + 16);
    EXPECT_GT(box.right, 50);  // six characters of a readable size
}

TEST(QtCanvas, PageUnitsAreHundredthsOfAnInchWithYUpwards) {
    // 100 dots per inch: one unit is one pixel, and y = -k lands on pixel row k.
    QImage image = blankImage(850, 1100);
    {
        QPainter painter(&image);
        QtCanvas canvas = QtCanvas::page(painter, 100);
        // 800 by 1050 units are 8 by 10.5 inches. The image is larger than that, so that paint
        // beyond the page would show.
        EXPECT_EQ(canvas.width(), 800);
        EXPECT_EQ(canvas.height(), 1050);
        canvas.clear();
        canvas.rectangle(100, -100, 700, -700);
    }
    EXPECT_TRUE(isColour(image, 820, 10, Qt::gray)) << "clear went past the 8-inch page";
    EXPECT_TRUE(isColour(image, 400, 400, Qt::white));
    // The edges are looked for on the coordinates themselves, 700 included, unlike the pixel
    // rectangle, whose far edges fall one short.
    EXPECT_EQ(qGray(image.pixel(400, 100)), 0);
    EXPECT_EQ(qGray(image.pixel(100, 400)), 0);
    EXPECT_EQ(qGray(image.pixel(400, 700)), 0);
    EXPECT_EQ(qGray(image.pixel(700, 400)), 0);
}

TEST(QtCanvas, PageTextIsUprightWithItsTopLeftAtThePoint) {
    QImage image = blankImage(400, 400);
    {
        QPainter painter(&image);
        QtCanvas canvas = QtCanvas::page(painter, 300);  // 3 pixels a unit
        canvas.clear();
        canvas.text(20, -30, "T");
    }
    const Box box = darkBox(image);
    ASSERT_FALSE(box.empty());
    // At 3 pixels a unit the point (20, -30) is pixel (60, 90); the 12 pixels allowed below it are
    // 4 units.
    EXPECT_GE(box.left, 60);
    EXPECT_GE(box.top, 90);
    EXPECT_LE(box.top, 90 + 12);
    // A T is widest at its top: upright, not mirrored.
    auto rowWidth = [&](int y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) {
            n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
        return n;
    };
    // Both rows are taken one pixel in from the ends of the letter. Flipped text would have the
    // crossbar at the bottom and fail the comparison.
    EXPECT_GT(rowWidth(box.top + 1), 2 * rowWidth(box.bottom - 1));
}

}  // namespace
