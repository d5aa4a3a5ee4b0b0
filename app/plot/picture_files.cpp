/*
 * Turns a graph or plot into the bytes of a PNG, SVG or PDF in memory and then hands them to
 * WriteBytes for the file. The templates WritePng, WriteSvg and WritePicturePdf each set up a Qt
 * paint device and a QtCanvas and call the drawing function they are given, so the same drawing
 * code serves every format. The public functions bind a document or plot to its drawing function.
 * WriteGraphPdf differs: it lays out a printed page through RenderPrintPage instead of drawing at
 * a pixel size.
 */
#include "app/plot/picture_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QSvgGenerator>

#include <string_view>

#include "app/canvas/qt_canvas.h"
#include "app/plot/plot_dialogs.h"
#include "model/text_file.h"
#include "views/graph_drawing.h"
#include "views/print_page.h"

namespace {

// The printed page's 8 by 10.5 inches, centred on a US Letter sheet.
constexpr double kSheetMarginInches = 0.25;
// At 600 dots per inch the 8 by 10.5 inch printed page is 4800 by 6300 dots.
constexpr int kPdfDotsPerInch = 600;
constexpr int kSummaryDotsPerInch = 96;

// The picture is made in memory and then written as every file of the program is: through a
// temporary file beside the target, checked and renamed over it, so a full disk or a failed
// write leaves the previous picture as it was, and a link at the target is replaced, not
// followed.
bool WriteBytes(const QByteArray& bytes, const std::string& path, std::string& error) {
    std::string reason;
    if (!writeFileAtomically(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
            reason)) {
        // The path named here is the picture's; PlotMain puts the input file's name in front of
        // the whole message.
        error = "cannot write " + path + ": " + reason;
        return false;
    }
    return true;
}

// Draw is any callable that takes a Canvas&. It runs once, before this function returns, so the
// callers' lambdas may capture by reference.
template <typename Draw>
bool WritePng(int width, int height, const std::string& path, std::string& error,
              const Draw& draw) {
    QImage image(width, height, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image. At four bytes a pixel 800x600 needs 1.92
    // MB, but 20000x20000, the largest --size accepts, needs 1.6 GB.
    if (image.isNull()) {
        error = "no memory for a picture of " + std::to_string(width) + "x" +
                std::to_string(height) + " pixels";
        return false;
    }
    // A new QImage holds uninitialised pixels, so whatever the drawing leaves uncovered would
    // otherwise show garbage.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is encoded, so that all drawing has reached
        // the pixels.
        QPainter painter(&image);
        QtCanvas canvas(painter, width, height);
        draw(canvas);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = "cannot encode the picture for " + path;
        return false;
    }
    return WriteBytes(bytes, path, error);
}

// A picture of width × height pixels as one PDF page at 96 pixels per inch.
template <typename Draw>
bool WritePicturePdf(int width, int height, const std::string& title, const std::string& path,
                     std::string& error, const Draw& draw) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kSummaryDotsPerInch);
        // PDF pages are measured in points, 72 to the inch: a factor of 0.75, so 800x600 pixels
        // become a page of 600x450 points.
        const double pointsPerPixel = 72.0 / kSummaryDotsPerInch;
        // The layout has to be set before the painter begins, or the first page keeps the default
        // size. Zero margins put pixel (0, 0) at the page's corner, and the size is used as given,
        // so a wide picture needs no Landscape.
        pdf.setPageLayout(QPageLayout(
            QPageSize(QSizeF(width * pointsPerPixel, height * pointsPerPixel), QPageSize::Point),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        pdf.setTitle(QString::fromStdString(title));
        QPainter painter(&pdf);
        QtCanvas canvas(painter, width, height);
        draw(canvas);
    }
    // The bytes are complete here because the painter and the PDF writer are gone: the end of a
    // PDF is written when painting finishes. Moving this call into the block would save a
    // truncated file.
    return WriteBytes(bytes, path, error);
}

// A picture of width × height pixels as an SVG drawing of the same size (96 pixels per inch), its
// lines as paths that a drawing program can still edit.
template <typename Draw>
bool WriteSvg(int width, int height, const std::string& title, const std::string& path,
              std::string& error, const Draw& draw) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(QSize(width, height));
        // The view box makes one drawing unit equal one pixel, so the coordinates the canvas uses
        // need no scaling whatever physical size the drawing has.
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setResolution(kSummaryDotsPerInch);
        svg.setTitle(QString::fromStdString(title));
        QPainter painter(&svg);
        QtCanvas canvas(painter, width, height);
        draw(canvas);
    }
    // As with the PDF, the painter must have ended first, since that is when the generator
    // finishes its output.
    return WriteBytes(bytes, path, error);
}

// Chooses the writer for the summary, transmission and current-voltage pictures. Png leaves the
// switch and is handled after it, so every path returns a value without a default case that would
// hide a format added later. The title goes into the PDF and SVG files but is not passed to the
// PNG writer.
template <typename Draw>
bool WriteDrawing(PictureFormat format, int width, int height, const std::string& title,
                  const std::string& path, std::string& error, const Draw& draw) {
    switch (format) {
        case PictureFormat::Pdf:
            return WritePicturePdf(width, height, title, path, error, draw);
        case PictureFormat::Svg:
            return WriteSvg(width, height, title, path, error, draw);
        case PictureFormat::Png:
            break;
    }
    return WritePng(width, height, path, error, draw);
}

}  // namespace

bool WriteGraphSvg(const GraphForPicture& graph, int width, int height, const std::string& path,
                   std::string& error) {
    return WriteSvg(width, height, graph.doc().m_szTitle, path, error,
                    [&](Canvas& canvas) { DrawGraph(graph.doc(), graph.run, canvas); });
}

bool WriteSummaryPicture(const SummaryPlot& plot, PictureFormat format, int width, int height,
                         const std::string& path, std::string& error) {
    return WriteDrawing(format, width, height, plot.title, path, error,
                        [&](Canvas& canvas) { DrawSummaryPlot(plot, canvas); });
}

bool WriteTransmissionPicture(const TransmissionPlot& plot, PictureFormat format, int width,
                              int height, const std::string& path, std::string& error) {
    return WriteDrawing(format, width, height, plot.title, path, error,
                        [&](Canvas& canvas) { DrawTransmissionPlot(plot, canvas); });
}

bool WriteCurrentVoltagePicture(const CurrentVoltagePlot& plot, PictureFormat format, int width,
                                int height, const std::string& path, std::string& error) {
    return WriteDrawing(format, width, height, plot.title, path, error,
                        [&](Canvas& canvas) { DrawCurrentVoltagePlot(plot, canvas); });
}

bool WriteGraphPng(const GraphForPicture& graph, int width, int height, const std::string& path,
                   std::string& error) {
    return WritePng(width, height, path, error,
                    [&](Canvas& canvas) { DrawGraph(graph.doc(), graph.run, canvas); });
}

// Takes no pixel size because the sheet fixes it: Letter is 8.5 by 11 inches, and 0.25 inch off
// each side leaves 8 by 10.5. The caption travels in a PlotDialogs, which adds it to the print
// values it is shown and returns them without asking anyone.
bool WriteGraphPdf(const GraphForPicture& graph, const std::string& caption,
                   const std::string& path, std::string& error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kPdfDotsPerInch);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(kSheetMarginInches, kSheetMarginInches,
                                                kSheetMarginInches, kSheetMarginInches),
                                      QPageLayout::Inch));
        pdf.setTitle(QString::fromStdString(graph.doc().m_szTitle));
        QPainter painter(&pdf);
        QtCanvas canvas = QtCanvas::page(painter, pdf.resolution());
        PrintState state;
        PlotDialogs dialogs;
        dialogs.caption = caption;
        RenderPrintPage(graph.doc(), graph.run, state, dialogs, canvas);
    }
    return WriteBytes(bytes, path, error);
}
