#include <algorithm>
#include <cmath>

#include "model/number_text.h"
#include "views/screen_plot.h"

namespace {

// Samples within ±kGap are not drawn: the pen stays at the last drawn point and the next drawn
// sample bridges the gap with a straight line.
constexpr double kGap = 1e-50;

// The columns of a time graph: sample j(x) = int((x − 22) / (w − 44) × (N − 1) + 1) for
// x = 22 .. w − 22, so that samples 1 .. N span the width.
struct TimeColumns {
    int w = 0;
    long long samples = 0;  // N
    long long sampleAt(int x) const {
        return TruncToLong(static_cast<double>(x - kPlotMargin) / (w - 2 * kPlotMargin) *
                               static_cast<double>(samples - 1) +
                           1);
    }
};

// Moves to the first column, then draws a line to each later column whose sample `drawn` accepts.
template <class Y, class Drawn>
void drawCurve(Canvas& canvas, const std::vector<double>& series, const TimeColumns& columns,
               PenColour pen, Y y, Drawn drawn) {
    if (columns.w <= 2 * kPlotMargin || columns.samples < 1) {
        return;  // no plot columns or no samples
    }
    canvas.setPen(pen);
    canvas.moveTo(kPlotMargin, y(SampleOr0(series, columns.sampleAt(kPlotMargin))));
    for (int x = kPlotMargin + 1; x <= columns.w - kPlotMargin; ++x) {
        const double value = SampleOr0(series, columns.sampleAt(x));
        if (drawn(value)) {
            canvas.lineTo(x, y(value));
        }
    }
}

bool outsideGap(double value) {
    return value < -kGap || value > kGap;
}

void drawCharge(const std::vector<double>& series, const TimeColumns& columns, int h,
                Canvas& canvas) {
    double qMax = 0;
    for (long long j = 1, last = LastHeld(series, columns.samples); j <= last; ++j) {
        qMax = std::max(qMax, SampleOr0(series, j));
    }
    DrawScreenYScale(
        canvas, MakeYScale(KindFacts(GraphKind::Charge).screenYLabel, 0.75 * qMax, 0.75 * qMax), h);
    if (!IsUsableScale(qMax)) {
        return;
    }
    drawCurve(
        canvas, series, columns, kChargePen,
        [&](double q) { return ToCoordinate((2 * kPlotMargin - h) / qMax * q + h - kPlotMargin); },
        [](double q) { return q > kGap; });
}

void drawCurrent(const std::vector<double>& series, const TimeColumns& columns, int h,
                 Canvas& canvas) {
    const int w = columns.w;
    double jMax = 0;
    double jMin = 0;
    for (long long j = 1, last = LastHeld(series, columns.samples); j <= last; ++j) {
        jMax = std::max(jMax, SampleOr0(series, j));
        jMin = std::min(jMin, SampleOr0(series, j));
    }
    // The value at the tick; a tick value below 1e-50 is labelled by its magnitude.
    const double s = 0.25 * jMin + 0.75 * jMax;
    const int sign = s < kGap ? -1 : 1;
    DrawScreenYScale(
        canvas, MakeYScale(KindFacts(GraphKind::Current).screenYLabel, sign * s, sign * s, sign), h,
        sign == 1 ? 2 : 0);
    const double range = jMin - jMax;
    if (!(range < 0) || !std::isfinite(range) || w <= 2 * kPlotMargin) {
        return;  // no current yet (no scale) or no plot columns: no zero line and no curve
    }
    const int y0 = ToCoordinate(kPlotMargin - jMax / range * (h - 2 * kPlotMargin));
    canvas.moveTo(kPlotMargin, y0);
    canvas.lineTo(w - kPlotMargin, y0);
    drawCurve(
        canvas, series, columns, kCurrentPen,
        [&](double c) {
            return ToCoordinate((c - jMax) * (h - 2 * kPlotMargin) / range + kPlotMargin);
        },
        outsideGap);
}

void drawCentre(const std::vector<double>& series, const TimeColumns& columns, int h,
                Canvas& canvas) {
    double cMax = SampleOr0(series, 1);
    double cMin = cMax;
    for (long long j = 2, last = LastHeld(series, columns.samples); j <= last; ++j) {
        const double value = SampleOr0(series, j);
        if (value != 0) {
            cMax = std::max(cMax, value);
            cMin = std::min(cMin, value);
        }
    }
    // The exponent comes from the smallest value, the number from the largest.
    DrawScreenYScale(
        canvas, MakeYScale(KindFacts(GraphKind::Centre).screenYLabel, 0.75 * cMin, 0.75 * cMax), h);
    const double range = cMin - cMax;
    if (!(range < 0) || !std::isfinite(range)) {
        return;  // one value or none: no scale for the curve
    }
    drawCurve(
        canvas, series, columns, kCentrePen,
        [&](double c) {
            return ToCoordinate((c - cMax) * (h - 2 * kPlotMargin) / range + kPlotMargin);
        },
        outsideGap);
}

}  // namespace

void DrawTimeGraphOnScreen(const CZelDoc& doc, const ViewRunInfo& run, Canvas& canvas) {
    const int w = canvas.width();
    const int h = canvas.height();
    DrawScreenAxes(canvas, w, h);
    const long long right = TruncToLong(doc.displayTimeFs() + 0.5) + doc.m_nCount;
    DrawScreenXLabels(canvas, w, h, formatInt(doc.m_nCount + 1LL), formatInt(right),
                      LabelDigits(static_cast<double>(right)), KindFacts(*doc.m_nKind).xUnit);

    const TimeColumns columns{w, DisplaySamples(doc, run)};
    switch (*doc.m_nKind) {
        case GraphKind::Charge:
            drawCharge(doc.m_pSeries, columns, h, canvas);
            break;
        case GraphKind::Current:
            drawCurrent(doc.m_pSeries, columns, h, canvas);
            break;
        case GraphKind::Centre:
            drawCentre(doc.m_pSeries, columns, h, canvas);
            break;
        case GraphKind::Density:
        case GraphKind::Spectrum:
            break;  // no time graphs
    }
}
