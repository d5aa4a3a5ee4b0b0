/*
 * Draws a density graph as two curves in one frame: the density rising from the bottom axis, and
 * the potential as a staircase against its own scale at the right. The samples are first reduced
 * to one pair per pixel column, and both curves are drawn from those columns. The potential's
 * range is taken from the samples themselves, in a separate pass before drawPotential. DrawGraph
 * holds the document's mutex throughout.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/number_text.h"
#include "model/units.h"
#include "views/screen_plot.h"

namespace {

// The potential range below which a potential counts as flat and is not drawn.
constexpr double kFlatPotential = 1e-100;

// The potential on the right-hand scale: its exponent label, the numbers of its largest and
// smallest value, the tick, and the staircase through the columns.
void drawPotential(Canvas& canvas, int w, int h, double vMax, double vMin,
                   const std::vector<double>& columnPotential, int columns) {
    // The largest value lies a third of the way down between the margins, the smallest at yn, one
    // margin above the bottom axis.
    const int ym = ToCoordinate((h - 2 * kPlotMargin) * 0.3333333333333333 + kPlotMargin);
    const int yn = h - 2 * kPlotMargin;
    const double a = vMax * units::kJoulesToEv;
    const double b = vMin * units::kJoulesToEv;
    // The larger magnitude sets one exponent for both numbers: with -3 and 0.5 it comes from the
    // 3.
    const double g = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    const long long e = ScaleExponent(g);
    canvas.text(w - 55, 5, "E(1e" + formatInt(e) + ")");
    const long long top = ScaledNumber(a, e);
    const long long bottom = ScaledNumber(b, e);
    // A negative number starts 4 pixels further left to make room for its minus sign.
    canvas.text(top < 0 ? w - 22 : w - 18, ym, formatInt(top));
    canvas.text(bottom < 0 ? w - 22 : w - 18, yn, formatInt(bottom));
    canvas.moveTo(w - kPlotMargin, ym);
    canvas.lineTo(w - 11, ym);
    if (columns <= 0) {
        return;
    }
    auto y = [&](int c) {
        return ToCoordinate(
            (columnPotential[static_cast<std::size_t>(c)] - vMax) / (vMin - vMax) * (yn - ym) + ym);
    };
    canvas.setPen(kPotentialPen);
    int previous = y(0);
    canvas.moveTo(kPlotMargin, previous);
    for (int c = 1; c < columns; ++c) {
        const int x = kPlotMargin + c;
        const int next = y(c);
        // Across at the old height, then straight up or down, so a jump in the potential shows as
        // a vertical wall instead of a slope.
        canvas.lineTo(x, previous);
        canvas.lineTo(x, next);
        previous = next;
    }
}

}  // namespace

void DrawDensityOnScreen(const CZelDoc& doc, const ViewRunInfo& run, Canvas& canvas) {
    const int w = canvas.width();
    const int h = canvas.height();
    canvas.moveTo(kPlotMargin, kPlotMargin);
    canvas.lineTo(kPlotMargin, h - kPlotMargin);
    canvas.lineTo(w - kPlotMargin, h - kPlotMargin);
    canvas.lineTo(w - kPlotMargin, kPlotMargin);
    DrawScreenXLabels(canvas, w, h, formatInt(TruncToLong(doc.m_dFrom + 0.5)),
                      formatInt(TruncToLong(doc.m_dTo + 0.5)), LabelDigits(doc.m_dTo),
                      KindFacts(GraphKind::Density).xUnit);

    // One density and one potential value per pixel column; the curve ends at the first column
    // whose sample the arrays do not hold.
    const GridRange range = DisplayGridRange(doc, run);
    const long long held =
        static_cast<long long>(std::min(doc.m_pDensity.size(), doc.m_pPotential.size()));
    const int lastColumn = w - 2 * kPlotMargin;  // M
    // In a window narrower than its two margins lastColumn is negative, and the vectors stay
    // empty.
    std::vector<double> density(static_cast<std::size_t>(std::max(0, lastColumn + 1)));
    std::vector<double> potential(density.size());
    int columns = 0;
    double wMax = 0;
    if (lastColumn > 0) {
        const double span = static_cast<double>(range.last - range.first);
        for (int c = 0; c <= lastColumn; ++c) {
            // Truncated on the grid, then made relative to the first sample: with first 100, last
            // 300 and lastColumn 400, column 3 gives 101.5, hence grid point 101 and k = 1.
            const long long k =
                TruncToLong(static_cast<double>(range.first) + c * span / lastColumn) - range.first;
            if (k < 0 || k >= held) {
                break;
            }
            density[static_cast<std::size_t>(c)] = doc.m_pDensity[static_cast<std::size_t>(k)];
            potential[static_cast<std::size_t>(c)] = doc.m_pPotential[static_cast<std::size_t>(k)];
            wMax = std::max(wMax, density[static_cast<std::size_t>(c)]);
            columns = c + 1;
        }
    }

    // Both start from 0, so the range always holds 0; sample 0 takes no part.
    double vMax = 0;
    double vMin = 0;
    // With empty arrays this is -1, so the loop is skipped and the range stays at 0, which draws
    // no potential.
    const long long lastSample = std::min(range.last - range.first, held - 1);
    for (long long k = 1; k <= lastSample; ++k) {
        vMax = std::max(vMax, doc.m_pPotential[static_cast<std::size_t>(k)]);
        vMin = std::min(vMin, doc.m_pPotential[static_cast<std::size_t>(k)]);
    }

    DrawScreenYScale(
        canvas, MakeYScale(KindFacts(GraphKind::Density).screenYLabel, 0.75 * wMax, 0.75 * wMax),
        h);
    // Also keeps the division by vMin - vMax in drawPotential away from zero and infinity.
    if (vMax - vMin > kFlatPotential && std::isfinite(vMax - vMin)) {
        drawPotential(canvas, w, h, vMax, vMin, potential, columns);
    }
    if (columns > 0 && IsUsableScale(wMax)) {
        auto y = [&](int c) {
            // Density 0 lands on the bottom axis and wMax on the top margin. As wMax comes from
            // the columns, the highest one drawn fills the frame.
            return ToCoordinate((2 * kPlotMargin - h) / wMax *
                                    density[static_cast<std::size_t>(c)] +
                                h - kPlotMargin);
        };
        canvas.setPen(kDensityPen);
        canvas.moveTo(kPlotMargin, y(0));
        for (int c = 1; c < columns; ++c) {
            canvas.lineTo(kPlotMargin + c, y(c));
        }
    }
}
