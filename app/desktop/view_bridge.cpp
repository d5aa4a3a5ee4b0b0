#include "app/desktop/view_bridge.h"

#include <algorithm>
#include <mutex>

#include "graphs/graph_kind.h"

// A plain drawing of the curves, used until the views' own drawing is in place.

namespace {

void DrawCurve(QPainter& p, const std::vector<double>& values, std::size_t first, const QRect& area,
               const QColor& colour) {
    if (values.size() < first + 2) {
        return;
    }
    const auto [low, high] = std::minmax_element(values.begin() + first, values.end());
    const double span = *high - *low > 0 ? *high - *low : 1;
    QPolygonF line;
    const double n = static_cast<double>(values.size() - first - 1);
    for (std::size_t k = first; k < values.size(); ++k) {
        const double x = area.left() + area.width() * (k - first) / n;
        const double y = area.bottom() - area.height() * (values[k] - *low) / span;
        line << QPointF(x, y);
    }
    p.setPen(colour);
    p.drawPolyline(line);
}

}  // namespace

void PaintGraph(QPainter& p, const CZelDoc& doc, const ViewRunInfo&, int width, int height) {
    p.fillRect(0, 0, width, height, Qt::white);
    const QRect area(40, 20, std::max(width - 60, 10), std::max(height - 60, 10));
    p.setPen(Qt::black);
    p.drawRect(area);
    std::lock_guard lock(doc.m_mutex);
    p.drawText(area.left(), height - 15, QString::fromStdString(doc.m_szTitle));
    if (doc.m_nKind == kGraphDensity) {
        DrawCurve(p, doc.m_pPotential, 0, area, Qt::red);
        DrawCurve(p, doc.m_pDensity, 0, area, Qt::blue);
    } else {
        DrawCurve(p, doc.m_pSeries, 1, area, Qt::blue);
    }
}

void ShowClickReadout(bool, const CZelDoc&, const ViewRunInfo&, int, int, int, int,
                      StatusTextSink&) {}

void StartPrintPreview(PrintState& state) {
    state.liveDrawing = 0;
}

void FinishPrinting(PrintState& state) {
    state.liveDrawing = 1;
}

void PrintGraphPage(QPainter& painter, double dotsPerInch, const CZelDoc& doc,
                    const ViewRunInfo& run, PrintState&, GraphDialogs&) {
    const int w = static_cast<int>(8 * dotsPerInch);
    const int h = static_cast<int>(10.5 * dotsPerInch);
    PaintGraph(painter, doc, run, w, h);
}
