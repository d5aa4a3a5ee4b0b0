#include "views/transmission_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "model/number_text.h"
#include "views/screen_plot.h"

namespace {

// On a logarithmic axis the decade labels stand left of the axis: a wider left margin.
constexpr int kLogLeftMargin = 52;
// A generous width of one character of the canvas's default font, and the height of a line.
constexpr int kCharWidth = 7;
constexpr int kLineHeight = 14;
// Decade labels closer than this many pixels are thinned out (the top one stands a little lower,
// below the y label).
constexpr int kDecadeSpacing = 20;
// Decades at least this many pixels apart get ticks at 2..9 times the decade.
constexpr int kMinorTickDecade = 40;
// The most decades an axis spans: below the smallest normal double nothing is drawn.
constexpr int kMaxDecades = 307;
// Level marks are labelled with their energy while there are at most this many.
constexpr std::size_t kMaxLabelledMarks = 12;
constexpr int kMarkRadius = 4;
// The legend's sample line.
constexpr int kLegendLine = 16;

constexpr std::array<PenColour, 12> kCurvePens{{{0, 0, 255},
                                                {220, 0, 0},
                                                {0, 150, 0},
                                                {200, 0, 200},
                                                {230, 120, 0},
                                                {0, 150, 150},
                                                {120, 0, 220},
                                                {140, 80, 0},
                                                {120, 120, 0},
                                                {100, 100, 100},
                                                {255, 80, 160},
                                                {0, 0, 120}}};

// The layout of one picture: the plot area and the y mapping.
struct TransmissionAxes {
    int left = kPlotMargin;
    int right = 0;
    int top = kPlotMargin;
    int bottom = 0;
    double eMin = 0;
    double eMax = 0;
    bool usable = false;  // a scale to draw the curves on
    double tMax = 0;      // linear: the top of the axis
    int decadeTop = 0;    // logarithmic: lg of the top and bottom of the axis
    int decadeBottom = 0;
    int decadeStride = 1;  // decades from one label to the next
    bool logY = false;

    int x(double energy) const {
        if (eMax == eMin) {
            return (left + right) / 2;
        }
        return left + ToCoordinate((energy - eMin) / (eMax - eMin) * (right - left));
    }
    int y(double t) const {
        if (!usable) {
            return bottom;
        }
        if (logY) {
            const double span = decadeTop - decadeBottom;
            return top + ToCoordinate((decadeTop - std::log10(t)) / span * (bottom - top));
        }
        return top + ToCoordinate((tMax - t) / tMax * (bottom - top));
    }
    // Whether a point of T can be drawn: T = 0 (and below) has no place on a logarithmic axis.
    bool shows(double t) const { return std::isfinite(t) && (!logY || t > 0); }
};

TransmissionAxes MakeAxes(const TransmissionPlot& plot, int w, int h) {
    TransmissionAxes axes;
    axes.logY = plot.logY;
    axes.left = plot.logY ? kLogLeftMargin : kPlotMargin;
    axes.right = w - kPlotMargin;
    axes.bottom = h - kPlotMargin;
    bool anyEnergy = false;
    double tMinPositive = std::numeric_limits<double>::infinity();
    for (const TransmissionCurve& c : plot.curves) {
        const std::size_t n = std::min(c.energyEv.size(), c.transmission.size());
        for (std::size_t k = 0; k < n; ++k) {
            const double e = c.energyEv[k];
            const double t = c.transmission[k];
            if (!std::isfinite(e) || !std::isfinite(t)) {
                continue;
            }
            axes.eMin = anyEnergy ? std::min(axes.eMin, e) : e;
            axes.eMax = anyEnergy ? std::max(axes.eMax, e) : e;
            anyEnergy = true;
            axes.tMax = std::max(axes.tMax, t);
            if (t > 0) {
                tMinPositive = std::min(tMinPositive, t);
            }
        }
    }
    if (plot.logY) {
        if (axes.tMax > 0 && std::isfinite(tMinPositive)) {
            axes.decadeTop = static_cast<int>(std::ceil(std::log10(axes.tMax)));
            axes.decadeBottom = static_cast<int>(std::floor(std::log10(tMinPositive)));
            axes.decadeBottom = std::max(axes.decadeBottom, axes.decadeTop - kMaxDecades);
            if (axes.decadeBottom >= axes.decadeTop) {
                axes.decadeBottom = axes.decadeTop - 1;
            }
            // Labels every stride decades, the bottom of the axis on a labelled decade: the
            // smallest stride whose labels, over the axis grown to a multiple of it, lie far
            // enough apart (one label for the whole axis at the most).
            const int height = axes.bottom - axes.top;
            const int span = axes.decadeTop - axes.decadeBottom;
            const auto grown = [&](int stride) { return (span + stride - 1) / stride * stride; };
            axes.decadeStride = span;
            for (int stride = 1; stride < span; ++stride) {
                if (kDecadeSpacing * grown(stride) <= stride * height) {
                    axes.decadeStride = stride;
                    break;
                }
            }
            axes.decadeBottom = axes.decadeTop - grown(axes.decadeStride);
            axes.usable = true;
        }
    } else {
        axes.usable = IsUsableScale(axes.tMax);
    }
    return axes;
}

void DrawAxesAndLabels(const TransmissionAxes& axes, int w, int h, Canvas& canvas) {
    canvas.setPen(kBlackPen);
    canvas.moveTo(axes.left, axes.top);
    canvas.lineTo(axes.left, axes.bottom);
    canvas.lineTo(axes.right, axes.bottom);
    if (axes.eMax > axes.eMin || axes.usable) {
        const std::string leftText = formatReal(axes.eMin);
        const std::string rightText = formatReal(axes.eMax);
        const int rightX = std::min(w - (4 * LabelDigits(axes.eMax) + 2 * kPlotMargin),
                                    w - 2 - kCharWidth * static_cast<int>(rightText.size()));
        canvas.text(axes.left, axes.bottom, leftText);
        canvas.text(rightX, axes.bottom, rightText);
    }
    canvas.text((w - 2 * kPlotMargin) / 2, h - kPlotMargin, "eV");
    if (!axes.usable) {
        return;
    }
    if (!axes.logY) {
        DrawScreenYScale(canvas, MakeYScale("T(1e", 0.75 * axes.tMax, 0.75 * axes.tMax), h);
        return;
    }
    canvas.text(5, 5, "T (log)");
    const double spacing =
        static_cast<double>(axes.bottom - axes.top) / (axes.decadeTop - axes.decadeBottom);
    for (int d = axes.decadeTop; d >= axes.decadeBottom; d -= axes.decadeStride) {
        const int y = axes.y(std::pow(10.0, d));
        canvas.moveTo(axes.left - 6, y);
        canvas.lineTo(axes.left, y);
        // The top label stays below the y label.
        canvas.text(2, std::max(y - kLineHeight / 2, axes.top - 2), formatReal(std::pow(10.0, d)));
    }
    // Short ticks at 2..9 times each decade where the decades lie far enough apart.
    if (spacing >= kMinorTickDecade) {
        for (int d = axes.decadeBottom; d < axes.decadeTop; ++d) {
            for (int m = 2; m <= 9; ++m) {
                const int y = axes.y(m * std::pow(10.0, d));
                canvas.moveTo(axes.left - 3, y);
                canvas.lineTo(axes.left, y);
            }
        }
    }
}

void DrawDiamond(Canvas& canvas, int x, int y) {
    canvas.moveTo(x, y - kMarkRadius);
    canvas.lineTo(x + kMarkRadius, y);
    canvas.lineTo(x, y + kMarkRadius);
    canvas.lineTo(x - kMarkRadius, y);
    canvas.lineTo(x, y - kMarkRadius);
}

void DrawCurve(const TransmissionCurve& curve, const TransmissionAxes& axes, Canvas& canvas) {
    const std::size_t n = std::min(curve.energyEv.size(), curve.transmission.size());
    bool drawing = false;
    for (std::size_t k = 0; k < n; ++k) {
        const double t = curve.transmission[k];
        if (!axes.shows(t) || !std::isfinite(curve.energyEv[k])) {
            drawing = false;  // a gap: the next point starts the line afresh
            continue;
        }
        const int x = axes.x(curve.energyEv[k]);
        const int y = axes.y(t);
        if (drawing) {
            canvas.lineTo(x, y);
        } else {
            canvas.moveTo(x, y);
            // A point alone still shows: a line of one pixel's length.
            canvas.lineTo(x + 1, y);
            canvas.moveTo(x, y);
            drawing = true;
        }
    }
}

void DrawMarks(const TransmissionPlot& plot, const TransmissionAxes& axes, int w, Canvas& canvas) {
    std::size_t marks = 0;
    for (const TransmissionCurve& c : plot.curves) {
        marks += c.levels.size();
    }
    for (std::size_t i = 0; i < plot.curves.size(); ++i) {
        canvas.setPen(TransmissionCurvePen(i));
        for (const TransmissionMark& m : plot.curves[i].levels) {
            if (!axes.shows(m.transmission) || !std::isfinite(m.energyEv)) {
                continue;
            }
            const int x = axes.x(m.energyEv);
            const int y = axes.y(m.transmission);
            DrawDiamond(canvas, x, y);
            if (marks <= kMaxLabelledMarks) {
                const std::string label = formatReal(m.energyEv);
                const int width = kCharWidth * static_cast<int>(label.size());
                const int labelX = x + 2 * kMarkRadius + width <= w ? x + 2 * kMarkRadius
                                                                    : x - 2 * kMarkRadius - width;
                // Above the mark, or below it where above would leave the plot area.
                const int labelY = y - kLineHeight >= axes.top ? y - kLineHeight : y + kMarkRadius;
                canvas.text(labelX, labelY, label);
            }
        }
    }
}

// How much of the drawing lies inside a box: curve points, and level marks weighing more.
int Crowding(const TransmissionPlot& plot, const TransmissionAxes& axes, int left, int top,
             int right, int bottom) {
    constexpr int kMarkWeight = 50;
    const auto inside = [&](double e, double t) {
        if (!axes.shows(t) || !std::isfinite(e)) {
            return false;
        }
        const int x = axes.x(e);
        const int y = axes.y(t);
        return x >= left && x <= right && y >= top && y <= bottom;
    };
    int count = 0;
    for (const TransmissionCurve& c : plot.curves) {
        const std::size_t n = std::min(c.energyEv.size(), c.transmission.size());
        for (std::size_t k = 0; k < n; ++k) {
            count += inside(c.energyEv[k], c.transmission[k]) ? 1 : 0;
        }
        // A mark with the room of its label on either side.
        for (const TransmissionMark& m : c.levels) {
            if (!axes.shows(m.transmission) || !std::isfinite(m.energyEv)) {
                continue;
            }
            const int x = axes.x(m.energyEv);
            const int y = axes.y(m.transmission);
            const int room = 2 * kMarkRadius + kCharWidth * 12;
            const bool meets = x + room >= left && x - room <= right && y + kLineHeight >= top &&
                               y - kLineHeight <= bottom;
            count += meets ? kMarkWeight : 0;
        }
    }
    return count;
}

// The legend in a corner of the plot area, the one the curves and marks crowd least (the top
// right one among equals): a sample line and the name of each curve, as many as fit, then
// "+k more"; a diamond for the levels when there are any.
void DrawLegend(const TransmissionPlot& plot, const TransmissionAxes& axes, Canvas& canvas) {
    const bool anyLevel = std::any_of(plot.curves.begin(), plot.curves.end(),
                                      [](const TransmissionCurve& c) { return !c.levels.empty(); });
    std::vector<std::string> names;
    names.reserve(plot.curves.size());
    std::size_t longest = anyLevel ? std::string("levels").size() : 0;
    for (const TransmissionCurve& c : plot.curves) {
        names.push_back(TransmissionCurveName(c));
        longest = std::max(longest, names.back().size());
    }
    const int rowsFit = (axes.bottom - axes.top - 8) / kLineHeight - (anyLevel ? 1 : 0);
    if (names.empty() || rowsFit < 1) {
        return;
    }
    std::size_t shown = names.size();
    if (static_cast<int>(shown) > rowsFit) {
        shown = static_cast<std::size_t>(rowsFit - 1);
        const std::string more =
            "+" + formatInt(static_cast<long long>(names.size() - shown)) + " more";
        longest = std::max(longest, more.size());
    }
    const int rows = static_cast<int>(shown) + (shown < names.size() ? 1 : 0) + (anyLevel ? 1 : 0);
    const int width = kLegendLine + 4 + kCharWidth * static_cast<int>(longest);
    const int height = rows * kLineHeight;
    if (axes.right - axes.left < width + 8) {
        return;
    }
    const int lefts[] = {axes.right - 4 - width, axes.left + 8};
    const int tops[] = {axes.top + 4, axes.bottom - 4 - height};
    int x0 = lefts[0];
    int y = tops[0];
    int least = std::numeric_limits<int>::max();
    for (const int top : tops) {
        for (const int left : lefts) {
            const int crowding = Crowding(plot, axes, left, top, left + width, top + height);
            if (crowding < least) {
                least = crowding;
                x0 = left;
                y = top;
            }
        }
    }
    for (std::size_t i = 0; i < shown; ++i) {
        canvas.setPen(TransmissionCurvePen(i));
        canvas.moveTo(x0, y + kLineHeight / 2);
        canvas.lineTo(x0 + kLegendLine, y + kLineHeight / 2);
        canvas.text(x0 + kLegendLine + 4, y, names[i]);
        y += kLineHeight;
    }
    canvas.setPen(kBlackPen);
    if (shown < names.size()) {
        canvas.text(x0 + kLegendLine + 4, y,
                    "+" + formatInt(static_cast<long long>(names.size() - shown)) + " more");
        y += kLineHeight;
    }
    if (anyLevel) {
        DrawDiamond(canvas, x0 + kLegendLine / 2, y + kLineHeight / 2);
        canvas.text(x0 + kLegendLine + 4, y, "levels");
    }
}

// The title line where the graph views put their status line, right of the y label, in the
// longest form that fits the width.
void DrawTitle(const TransmissionPlot& plot, int yLabelEnd, Canvas& canvas) {
    const int w = canvas.width();
    const int x = std::max(static_cast<int>((w - 2 * kPlotMargin) * 0.25), yLabelEnd);
    const std::size_t n = plot.curves.size();
    std::string count = formatInt(static_cast<long long>(n)) + (n == 1 ? " curve" : " curves");
    if (!plot.note.empty()) {
        count += " (" + plot.note + ")";
    }
    const std::string against = "T against energy";
    const std::string texts[] = {plot.title + ": " + against + ", " + count,
                                 plot.title + ": " + against, against};
    for (const std::string& text : texts) {
        if (x + kCharWidth * static_cast<int>(text.size()) <= w) {
            canvas.text(x, 0, text);
            return;
        }
    }
}

// The note of a picture without curves (why there are none), word-wrapped inside the frame, so
// that it shows whole however narrow the picture is.
void DrawNoteWithoutCurves(const TransmissionPlot& plot, int w, int h, Canvas& canvas) {
    const int left = kPlotMargin + kCharWidth;
    const std::size_t perLine = static_cast<std::size_t>(std::max(8, (w - 2 * left) / kCharWidth));
    std::vector<std::string> lines(1);
    std::size_t start = 0;
    const std::string& note = plot.note;
    while (start < note.size()) {
        std::size_t end = note.find(' ', start);
        if (end == std::string::npos) {
            end = note.size();
        }
        const std::string word = note.substr(start, end - start);
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > perLine) {
            lines.emplace_back();
        }
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        start = end + 1;
    }
    int y = std::max(h / 3, kLineHeight * 2);
    for (const std::string& line : lines) {
        canvas.text(left, y, line);
        y += kLineHeight;
    }
}

}  // namespace

PenColour TransmissionCurvePen(std::size_t index) {
    return kCurvePens[index % kCurvePens.size()];
}

std::string TransmissionCurveName(const TransmissionCurve& curve) {
    return "bias " + formatReal(curve.biasV) + " V, potential " + formatInt(curve.potentialIndex);
}

void DrawTransmissionPlot(const TransmissionPlot& plot, Canvas& canvas) {
    const int w = canvas.width();
    const int h = canvas.height();
    canvas.clear();
    const TransmissionAxes axes = MakeAxes(plot, w, h);
    DrawAxesAndLabels(axes, w, h, canvas);
    int yLabelEnd = 5;
    if (axes.usable) {
        yLabelEnd += kCharWidth * (plot.logY ? 7 : 8);  // "T (log)" or "T(1e-2)"
    }
    DrawTitle(plot, yLabelEnd, canvas);
    if (plot.curves.empty() && !plot.note.empty()) {
        canvas.setPen({0, 0, 0});
        DrawNoteWithoutCurves(plot, w, h, canvas);
        return;
    }
    if (!axes.usable && plot.logY) {
        return;
    }
    if (axes.right <= axes.left || axes.bottom <= axes.top) {
        return;
    }
    for (std::size_t i = 0; i < plot.curves.size(); ++i) {
        canvas.setPen(TransmissionCurvePen(i));
        DrawCurve(plot.curves[i], axes, canvas);
    }
    DrawMarks(plot, axes, w, canvas);
    DrawLegend(plot, axes, canvas);
}
