#include "app/plot/picture_files.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>

#include "app/canvas/qt_canvas.h"
#include "app/plot/plot_dialogs.h"
#include "views/graph_drawing.h"
#include "views/print_page.h"

namespace {

// The printed page's 8 by 10.5 inches, centred on a US Letter sheet.
constexpr double kSheetMarginInches = 0.25;
constexpr int kPdfDotsPerInch = 600;
constexpr int kSummaryDotsPerInch = 96;

bool Commit(QSaveFile& file, const std::string& path, std::string& error) {
    if (!file.commit()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool Open(QSaveFile& file, const std::string& path, std::string& error) {
    if (!file.open(QIODevice::WriteOnly)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

template <typename Draw>
bool WritePng(int width, int height, const std::string& path, std::string& error,
              const Draw& draw) {
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        error = "no memory for a picture of " + std::to_string(width) + "x" +
                std::to_string(height) + " pixels";
        return false;
    }
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, width, height);
        draw(canvas);
    }
    QSaveFile file(QString::fromStdString(path));
    if (!Open(file, path, error)) {
        return false;
    }
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        error = "cannot write " + path;
        return false;
    }
    return Commit(file, path, error);
}

// A picture of width × height pixels as one PDF page at 96 pixels per inch.
template <typename Draw>
bool WritePicturePdf(int width, int height, const std::string& title, const std::string& path,
                     std::string& error, const Draw& draw) {
    QSaveFile file(QString::fromStdString(path));
    if (!Open(file, path, error)) {
        return false;
    }
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(kSummaryDotsPerInch);
        const double pointsPerPixel = 72.0 / kSummaryDotsPerInch;
        pdf.setPageLayout(QPageLayout(
            QPageSize(QSizeF(width * pointsPerPixel, height * pointsPerPixel), QPageSize::Point),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        pdf.setTitle(QString::fromStdString(title));
        QPainter painter(&pdf);
        QtCanvas canvas(painter, width, height);
        draw(canvas);
    }
    return Commit(file, path, error);
}

}  // namespace

bool WriteGraphPng(const GraphForPicture& graph, int width, int height, const std::string& path,
                   std::string& error) {
    return WritePng(width, height, path, error,
                    [&](Canvas& canvas) { DrawGraph(graph.doc(), graph.run, canvas); });
}

bool WriteSummaryPng(const SummaryPlot& plot, int width, int height, const std::string& path,
                     std::string& error) {
    return WritePng(width, height, path, error,
                    [&](Canvas& canvas) { DrawSummaryPlot(plot, canvas); });
}

bool WriteGraphPdf(const GraphForPicture& graph, const std::string& caption,
                   const std::string& path, std::string& error) {
    QSaveFile file(QString::fromStdString(path));
    if (!Open(file, path, error)) {
        return false;
    }
    {
        QPdfWriter pdf(&file);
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
    return Commit(file, path, error);
}

bool WriteSummaryPdf(const SummaryPlot& plot, int width, int height, const std::string& path,
                     std::string& error) {
    return WritePicturePdf(width, height, plot.title, path, error,
                           [&](Canvas& canvas) { DrawSummaryPlot(plot, canvas); });
}

bool WriteTransmissionPng(const TransmissionPlot& plot, int width, int height,
                          const std::string& path, std::string& error) {
    return WritePng(width, height, path, error,
                    [&](Canvas& canvas) { DrawTransmissionPlot(plot, canvas); });
}

bool WriteTransmissionPdf(const TransmissionPlot& plot, int width, int height,
                          const std::string& path, std::string& error) {
    return WritePicturePdf(width, height, plot.title, path, error,
                           [&](Canvas& canvas) { DrawTransmissionPlot(plot, canvas); });
}
