// --format svg: drawings that open in an SVG reader, with each curve as one stroked path in its
// colour and the texts as text.

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "plot_support.h"
#include "support/temp_dir.h"
#include "views/transmission_plot.h"

namespace {

// What ReadSvg found in one drawing. The defaults also stand for a file that could not be opened,
// so such a file fails the wellFormed check.
struct SvgContents {
    bool wellFormed = false;
    int longestStroke = 0;  // points of the longest polyline or path in the colour looked for
    std::vector<std::string> texts;
};

// Reads the drawing as XML: the stroke colour of each group, the points of its polylines.
SvgContents ReadSvg(const std::string& path, const QString& stroke) {
    QFile file(QString::fromStdString(path));
    SvgContents contents;
    if (!file.open(QIODevice::ReadOnly)) {
        return contents;
    }
    QXmlStreamReader xml(&file);
    // One entry for each group still open, innermost last. A polyline is drawn with the stroke at
    // the back.
    std::vector<QString> strokes;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const QString own = xml.attributes().value("stroke").toString();
            if (name == "g") {
                // A group without a stroke of its own takes the one around it. An outermost group
                // without one still pushes an empty string, so that each end tag has its entry to
                // pop.
                strokes.push_back(own.isEmpty() && !strokes.empty() ? strokes.back() : own);
            } else if (name == "polyline" && !strokes.empty() && strokes.back() == stroke) {
                // Points are pairs such as "0,0 5,3 " with a space between pairs, so the parts of
                // the split count the points, here 2. Skipping empty parts keeps a trailing space
                // from counting as one more.
                const auto points =
                    xml.attributes().value("points").toString().split(' ', Qt::SkipEmptyParts);
                contents.longestStroke =
                    std::max(contents.longestStroke, static_cast<int>(points.size()));
            } else if (name == "text") {
                // Reading the text moves the reader on to the end tag of the element. A child
                // element inside it would raise a reader error and so clear wellFormed.
                contents.texts.push_back(xml.readElementText().trimmed().toStdString());
            }
        } else if (xml.isEndElement() && xml.name().toString() == "g" && !strokes.empty()) {
            strokes.pop_back();
        }
    }
    // The loop ends at the end of the document and also at the first XML error, so only hasError()
    // tells the two apart.
    contents.wellFormed = !xml.hasError();
    return contents;
}

TEST(PlotSvg, TransmissionCurvesAndGraphsAreSvgDrawingsOfThePictureSize) {
    TempDir dir;
    const std::string curves = dir.file("db-transmission.csv");
    std::string text = "energy_eV,bias_V,potential_index,transmission,reflection\r\n";
    for (int k = 0; k <= 100; ++k) {
        const double e = 0.01 * k;
        // A resonance of height 1 at 0.5 eV that has fallen to half at 0.45 and 0.55 eV: 400 *
        // 0.05 * 0.05 = 1, so t = 1 / 2. The loop writes 101 rows, the number of points asked of
        // the curve below.
        const double t = 1 / (1 + 400 * (e - 0.5) * (e - 0.5));
        text +=
            std::to_string(e) + ",0,0," + std::to_string(t) + "," + std::to_string(1 - t) + "\r\n";
    }
    // The unnamed stream closes at the end of this statement, so the rows are on disk before the
    // program reads them.
    std::ofstream(curves, std::ios::binary) << text;
    struct SvgCase {
        std::string input;
        const char* svg;
        QColor curve;
        int points;  // the curve's points at the least
        const char* axisTitle;
    };
    const PenColour blue = TransmissionCurvePen(0);
    const SvgCase cases[] = {
        {curves, "db-transmission.svg", QColor(blue.red, blue.green, blue.blue), 101, "E (eV)"},
        {testDataPath("plot/charge.zel"), "charge.svg", QColor(255, 0, 255), 50, nullptr},
    };
    for (const SvgCase& c : cases) {
        const PlotOutcome outcome =
            runPlot({"--format", "svg", "--size", "640x480", "--out", dir.file("svg"), c.input});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const std::string svg = dir.file(std::string("svg/") + c.svg);
        EXPECT_EQ(outcome.out, svg + "\n");
        // name() gives the colour as "#rrggbb", #ff00ff for the charge curve, and ReadSvg compares
        // it as text with the stroke attribute.
        const SvgContents contents = ReadSvg(svg, c.curve.name());
        EXPECT_TRUE(contents.wellFormed) << c.svg;
        EXPECT_GE(contents.longestStroke, c.points) << c.svg;
        // A null title means that the case makes no claim about the drawing's texts.
        if (c.axisTitle) {
            EXPECT_NE(std::find(contents.texts.begin(), contents.texts.end(), c.axisTitle),
                      contents.texts.end())
                << c.svg;
        }
        // An SVG reader opens it at the picture's size and draws the curve in its colour.
        QSvgRenderer renderer(QString::fromStdString(svg));
        ASSERT_TRUE(renderer.isValid()) << c.svg;
        EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 640, 480)) << c.svg;
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        // Lines are drawn smoothed: pixels near the colour count.
        int near = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // The differences of the three channels are summed. White is 255 away from the
                // charge curve's 255, 0, 255 and black 510, so with the limit of 150 neither the
                // background nor black lines count for it.
                near += std::abs(p.red() - c.curve.red()) + std::abs(p.green() - c.curve.green()) +
                                    std::abs(p.blue() - c.curve.blue()) <
                                150
                            ? 1
                            : 0;
            }
        }
        EXPECT_GT(near, 200) << c.svg;
    }
}

}  // namespace
