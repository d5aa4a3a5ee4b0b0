/*
 * Draws the spectrum series as one polyline with a sample per pixel column, scaled so that its
 * largest value touches the top margin and zero lies on the x axis.
 */
#include <algorithm>

#include "model/number_text.h"
#include "views/screen_plot.h"

void DrawSpectrumOnScreen(const CZelDoc& doc, Canvas& canvas) {
    const int w = canvas.width();
    const int h = canvas.height();
    DrawScreenAxes(canvas, w, h);
    DrawScreenXLabels(canvas, w, h, formatReal(doc.m_dFrom), formatReal(doc.m_dTo),
                      LabelDigits(doc.m_dTo), KindFacts(GraphKind::Spectrum).xUnit);

    const long long n = doc.m_nCount;
    double fMax = 0;
    for (long long k = 0, last = LastHeld(doc.m_pSeries, n); k <= last; ++k) {
        fMax = std::max(fMax, SampleOr0(doc.m_pSeries, k));
    }
    // The spectrum's label reads "E(1e", as the potential's does.
    DrawScreenYScale(
        canvas, MakeYScale(KindFacts(GraphKind::Spectrum).screenYLabel, 0.75 * fMax, 0.75 * fMax),
        h);
    const int width = w - 2 * kPlotMargin;
    // Must come before the curve, which divides by both width and fMax; the axes and labels
    // already drawn stay.
    if (width <= 0 || !IsUsableScale(fMax)) {
        return;
    }
    // Point k(x) = int((x − 22) × n / (w − 44)), from 0 at the left edge to n at the right.
    auto y = [&](int x) {
        const double value = SampleOr0(
            doc.m_pSeries,
            TruncToLong(static_cast<double>((x - kPlotMargin) * n) / static_cast<double>(width)));
        // Both value - fMax and 44 - h are negative or zero here: value = fMax gives y = 22, value
        // = 0 gives h - 44 + 22 = h - 22.
        return ToCoordinate((value - fMax) * (2 * kPlotMargin - h) / fMax + kPlotMargin);
    };
    canvas.setPen(kSpectrumPen);
    canvas.moveTo(kPlotMargin, y(kPlotMargin));
    for (int x = kPlotMargin + 1; x <= w - kPlotMargin; ++x) {
        canvas.lineTo(x, y(x));
    }
}
