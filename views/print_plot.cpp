/*
 * Draws one graph onto a printed page, labels first and then the curve scaled to the frame. The
 * document's kind picks one of three routines; each scans the samples for extremes, prints the y
 * scale from them and only then checks whether a curve can be drawn, so labels can appear without
 * one. Page columns are mapped to sample indices, and as y points upwards, heights are added to
 * the bottom edge or taken from the top.
 */
#include "views/print_plot.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"
#include "model/units.h"

namespace {

constexpr double kGap = 1e-50;             // samples within it are not drawn
constexpr double kFlatPotential = 1e-100;  // a smaller potential range is not drawn

// Moves to the first column's point, then draws a line to each later column whose value
// `drawn` accepts. value(x) is the sample of column x.
template <class Value, class Y, class Drawn>
void drawColumns(Canvas& canvas, const PrintFrame& frame, Value value, Y y, Drawn drawn) {
    if (frame.width() <= 0) {
        return;  // no columns
    }
    // The first column is not put to `drawn`. A rejected column leaves no gap: the next accepted
    // one is joined by a straight line to the last point drawn.
    canvas.moveTo(frame.left, y(value(frame.left)));
    for (int x = frame.left + 1; x <= frame.right; ++x) {
        const double v = value(x);
        if (drawn(v)) {
            canvas.lineTo(x, y(v));
        }
    }
}

bool always(double) {
    return true;
}

void printDensity(const CZelDoc& doc, const ViewRunInfo& run, const PrintFrame& frame,
                  Canvas& canvas) {
    DrawPrintXLabels(canvas, frame, formatInt(TruncToLong(doc.m_dFrom + 0.5)),
                     formatInt(TruncToLong(doc.m_dTo + 0.5)), LabelDigits(doc.m_dTo),
                     KindFacts(GraphKind::Density).xUnit);
    const GridRange range = DisplayGridRange(doc, run);
    // One index reads both arrays, so the shorter one sets the bound.
    const long long held =
        static_cast<long long>(std::min(doc.m_pDensity.size(), doc.m_pPotential.size()));
    const int u = frame.width();
    // The sample of column x; the columns end at the first one whose sample is not held.
    auto sampleOf = [&](int x) {
        // Columns spread evenly over the grid range, and the result counts from the start of the
        // arrays. With range 100 to 300 and a width of 400, column left + 200 gives grid index 200
        // and sample 100.
        return TruncToLong(static_cast<double>(range.first) +
                           static_cast<double>(range.last - range.first) / u * (x - frame.left)) -
               range.first;
    };
    int lastColumn = frame.left - 1;
    double wMax = 0;
    double vMax = 0;
    double vMin = 0;
    // A zero width is ruled out before sampleOf divides by it. The extremes come only from samples
    // that a column shows, so a peak falling between two columns does not affect the scale.
    for (int x = frame.left; u > 0 && x <= frame.right; ++x) {
        const long long k = sampleOf(x);
        if (k < 0 || k >= held) {
            break;
        }
        wMax = std::max(wMax, doc.m_pDensity[static_cast<std::size_t>(k)]);
        vMax = std::max(vMax, doc.m_pPotential[static_cast<std::size_t>(k)]);
        vMin = std::min(vMin, doc.m_pPotential[static_cast<std::size_t>(k)]);
        lastColumn = x;
    }
    DrawPrintYScale(
        canvas, frame,
        MakeYScale(KindFacts(GraphKind::Density).printYLabel, 0.75 * wMax, 0.75 * wMax));
    if (lastColumn < frame.left) {
        return;
    }
    PrintFrame columns = frame;
    // Later columns would index past the arrays. Only the right end moves; sampleOf keeps the
    // scale of the full width.
    columns.right = lastColumn;
    const int o = frame.height();
    if (vMax - vMin > kFlatPotential && std::isfinite(vMax - vMin)) {
        // The potential fills a band from a third below the top to a twelfth above the bottom:
        // with a height of 600, vMax lies 200 under the top and vMin 50 over the bottom.
        const int ym = ToCoordinate(frame.top - o * 0.3333333333333333);
        const int yn = ToCoordinate(o * 0.08333333333333333 + frame.bottom);
        auto y = [&](int x) {
            const double v = doc.m_pPotential[static_cast<std::size_t>(sampleOf(x))];
            return ToCoordinate((v - vMax) / (vMin - vMax) * (yn - ym) + ym);
        };
        int previous = y(frame.left);
        canvas.moveTo(frame.left, previous);
        for (int x = frame.left + 1; x <= lastColumn; ++x) {
            const int next = y(x);
            // Each change becomes a step: across at the old height, then straight up or down to
            // the new one.
            canvas.lineTo(x, previous);
            canvas.lineTo(x, next);
            previous = next;
        }
    }
    if (IsUsableScale(wMax)) {
        drawColumns(
            canvas, columns,
            [&](int x) { return doc.m_pDensity[static_cast<std::size_t>(sampleOf(x))]; },
            [&](double w) { return ToCoordinate(o / wMax * w + frame.bottom); }, always);
    }
}

void printSpectrum(const CZelDoc& doc, const PrintFrame& frame, Canvas& canvas) {
    DrawPrintXLabels(canvas, frame, formatReal(doc.m_dFrom), formatReal(doc.m_dTo),
                     LabelDigits(doc.m_dTo), KindFacts(GraphKind::Spectrum).xUnit);
    const long long n = doc.m_nCount;
    double fMax = 0;
    // Samples 0 to n inclusive belong to the graph, so a full array has n + 1 entries.
    for (long long k = 0, last = LastHeld(doc.m_pSeries, n); k <= last; ++k) {
        fMax = std::max(fMax, doc.m_pSeries[static_cast<std::size_t>(k)]);
    }
    DrawPrintYScale(
        canvas, frame,
        MakeYScale(KindFacts(GraphKind::Spectrum).printYLabel, 0.75 * fMax, 0.75 * fMax));
    if (!IsUsableScale(fMax)) {
        return;
    }
    const int u = frame.width();
    const int o = frame.height();
    drawColumns(
        canvas, frame,
        [&](int x) {
            // With n = 200 and a width of 400, column left + 100 reads sample 50; an index beyond
            // the array reads 0.
            return SampleOr0(doc.m_pSeries, TruncToLong(static_cast<double>((x - frame.left) * n) /
                                                        static_cast<double>(u)));
        },
        [&](double f) { return ToCoordinate(f * o / fMax + frame.bottom); }, always);
}

void printTimeGraph(const CZelDoc& doc, const ViewRunInfo& run, const PrintFrame& frame,
                    Canvas& canvas) {
    const GraphKindFacts& facts = KindFacts(*doc.m_nKind);
    const long long n = DisplaySamples(doc, run);
    const double spanFs = static_cast<double>(n) * run.dt * units::kSecondsToFemtoseconds;
    // The axis starts one femtosecond after the stored count: a span of 500 fs with a count of 100
    // is labelled 101 to 600.
    DrawPrintXLabels(canvas, frame, formatInt(doc.m_nCount + 1LL),
                     formatInt(TruncToLong(spanFs + 0.5) + doc.m_nCount),
                     LabelDigits(spanFs + doc.m_nCount), facts.xUnit);
    const std::vector<double>& series = doc.m_pSeries;
    const long long last = LastHeld(series, n);
    const int u = frame.width();
    const int o = frame.height();
    auto value = [&](int x) {
        // The left edge shows sample 1, not sample 0, which is why the scans below also start at
        // 1. With n = 101 and a width of 200, column left + 50 reads sample 26.
        return SampleOr0(series,
                         TruncToLong(static_cast<double>(n - 1) / u * (x - frame.left) + 1));
    };
    if (doc.m_nKind == GraphKind::Charge) {
        double qMax = 0;
        for (long long j = 1; j <= last; ++j) {
            qMax = std::max(qMax, series[static_cast<std::size_t>(j)]);
        }
        DrawPrintYScale(canvas, frame, MakeYScale(facts.printYLabel, 0.75 * qMax, 0.75 * qMax));
        if (IsUsableScale(qMax) && n >= 1) {
            drawColumns(
                canvas, frame, value,
                [&](double q) { return ToCoordinate(o / qMax * q + frame.bottom); },
                [](double q) { return q > kGap; });
        }
        return;
    }
    if (doc.m_nKind == GraphKind::Current) {
        double jMax = 0;
        double jMin = 0;
        for (long long j = 1; j <= last; ++j) {
            jMax = std::max(jMax, series[static_cast<std::size_t>(j)]);
            jMin = std::min(jMin, series[static_cast<std::size_t>(j)]);
        }
        // The value three quarters of the way from jMin to jMax, where the tick stands. The
        // logarithm needs a positive number, so a negative s is scaled by its size and the text
        // gets the sign back: jMax = 1 and jMin = -7 give s = -1, exponent -1 and number -10.
        const double s = 0.75 * jMax + 0.25 * jMin;
        const int sign = s < kGap ? -1 : 1;
        DrawPrintYScale(canvas, frame, MakeYScale(facts.printYLabel, sign * s, sign * s, sign));
        const double range = jMin - jMax;
        if (!(range < 0) || !std::isfinite(range) || n < 1 || u <= 0) {
            return;
        }
        // The zero line, which is the curve's formula at c = 0. With jMax = 3, jMin = -1 and a
        // height of 400 it lies 300 below the top. It stays inside the frame because both extremes
        // started at 0.
        const int y0 = ToCoordinate(jMax * o / range + frame.top);
        canvas.moveTo(frame.left, y0);
        canvas.lineTo(frame.right, y0);
        drawColumns(
            canvas, frame, value,
            [&](double c) { return ToCoordinate(frame.top - (c - jMax) * o / range); },
            [](double c) { return c < -kGap || c > kGap; });
        return;
    }
    // Centre of charge: the largest sample and the smallest non-zero one, both from sample 1.
    double cMax = SampleOr0(series, 1);
    double cMin = cMax;
    for (long long j = 2; j <= last; ++j) {
        const double c = series[static_cast<std::size_t>(j)];
        cMax = std::max(cMax, c);
        if (c != 0) {
            cMin = std::min(cMin, c);
        }
    }
    DrawPrintYScale(canvas, frame, MakeYScale(facts.printYLabel, 0.75 * cMax, 0.75 * cMax));
    const double range = cMax - cMin;
    if (!(range > 0) || !std::isfinite(range) || n < 1) {
        return;
    }
    // Here cMin lies on the bottom edge and cMax on the top, unlike the charge curve, whose bottom
    // edge is 0.
    drawColumns(
        canvas, frame, value,
        [&](double c) { return ToCoordinate((c - cMin) * o / range + frame.bottom); },
        [](double c) { return c > kGap; });
}

}  // namespace

void DrawPrintYScale(Canvas& canvas, const PrintFrame& frame,
                     const std::optional<YScaleTexts>& scale) {
    if (!scale) {
        return;
    }
    // A quarter below the top is three quarters of the height, which is why curves that rise from
    // 0 pass 0.75 of their maximum. With top 0 and height 600 the tick is at -150.
    const int yt = ToCoordinate(frame.top - 0.25 * frame.height());
    canvas.moveTo(frame.left - 10, yt);
    canvas.lineTo(frame.left, yt);
    canvas.text(frame.left - 50, yt + 10, scale->number);
    canvas.text(frame.left, frame.top + 30, scale->label);
}

void DrawPrintXLabels(Canvas& canvas, const PrintFrame& frame, const std::string& left,
                      const std::string& right, int digits, const char* unit) {
    const int u = frame.width();
    const int y = frame.bottom - 10;
    canvas.text(frame.left, y, left);
    canvas.text(ToCoordinate(frame.right - u * 0.09523809523809523 - digits * 0.05), y, right);
    canvas.text(ToCoordinate(u * 0.4 + frame.left), y, unit);
}

void DrawPrintGraph(const CZelDoc& doc, const ViewRunInfo& run, const PrintFrame& frame,
                    Canvas& canvas) {
    // The time routine reads the kind unchecked and relies on this test.
    if (!doc.m_nKind) {
        return;
    }
    switch (KindFacts(*doc.m_nKind).arrays) {
        case GraphArrays::DensityAndPotential:
            printDensity(doc, run, frame, canvas);
            break;
        case GraphArrays::Spectrum:
            printSpectrum(doc, frame, canvas);
            break;
        case GraphArrays::TimeSeries:
            printTimeGraph(doc, run, frame, canvas);
            break;
    }
}
