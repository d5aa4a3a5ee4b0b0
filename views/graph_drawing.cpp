#include "views/graph_drawing.h"

#include <algorithm>
#include <mutex>

#include "model/number_text.h"
#include "views/screen_plot.h"

namespace {

// Where the y label at (5, 5) ends at the longest ("P(1e-12)", 8 characters of about 7 pixels),
// with a gap.
constexpr int kYLabelEnd = 5 + 8 * 7 + 2;

// "t: T fs" at the top, a quarter of the way across, followed by the time per step once the run
// has made more than 15 steps. In a window too narrow for both, after the y label instead of
// over it.
void drawStatusLine(const CZelDoc& doc, const ViewRunInfo& run, Canvas& canvas) {
    std::string status = "t: " + formatInt(ShownTimeFs(doc, run)) + " fs";
    if (run.speedShown && run.steps > kStepsBeforeSpeed) {
        status += "   s: " + formatInt(run.msPerStep) + " ms";
    }
    const int quarter = ToCoordinate((canvas.width() - 2 * kPlotMargin) * 0.25);
    canvas.text(std::max(quarter, kYLabelEnd), 0, status);
}

}  // namespace

void DrawGraph(const CZelDoc& doc, const ViewRunInfo& run, Canvas& canvas) {
    canvas.clear();
    canvas.setPen(kBlackPen);
    std::lock_guard lock(doc.m_mutex);
    // A graph is drawn only once its arrays exist: the density for a density graph, the series
    // otherwise.
    if (doc.m_nKind) {
        switch (KindFacts(*doc.m_nKind).arrays) {
            case GraphArrays::DensityAndPotential:
                if (!doc.m_pDensity.empty()) {
                    DrawDensityOnScreen(doc, run, canvas);
                }
                break;
            case GraphArrays::TimeSeries:
                if (!doc.m_pSeries.empty()) {
                    DrawTimeGraphOnScreen(doc, run, canvas);
                }
                break;
            case GraphArrays::Spectrum:
                if (!doc.m_pSeries.empty()) {
                    DrawSpectrumOnScreen(doc, canvas);
                }
                break;
        }
    }
    drawStatusLine(doc, run, canvas);
}
