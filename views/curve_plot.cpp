#include "views/curve_plot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/number_text.h"
#include "views/axis_ticks.h"
#include "views/plot_numbers.h"

namespace {

// A generous width of one character of the canvas's default font, and the height of a line.
constexpr int kCharWidth = 7;
constexpr int kLineHeight = 14;
// Above the plot area: the title line, then the y axis title.
constexpr int kTopMargin = 40;
constexpr int kYTitleY = 17;
// Below it: the x tick numbers, then the x axis title.
constexpr int kBottomMargin = 40;
constexpr int kXTitleBelow = 21;
constexpr int kRightMargin = 16;
constexpr int kMajorTick = 5;
constexpr int kMinorTick = 3;
// The least room between two tick numbers.
constexpr int kYLabelSpacing = 22;
constexpr int kXLabelGap = 2 * kCharWidth;
// Marks are labelled while there are at most this many.
constexpr std::size_t kMaxLabelledMarks = 12;
constexpr int kMarkRadius = 4;
constexpr int kLegendLine = 16;
// Points closer together than this many pixels get no crosses.
constexpr int kCrossSpacing = 6;

// Digits are the widest characters of the font: the y tick numbers, which stand right-aligned
// against the axis, are given a little more.
constexpr int kDigitWidth = 8;

int TextWidth(const std::string& text) {
    return kCharWidth * static_cast<int>(text.size());
}

int NumberWidth(const std::string& text) {
    return kDigitWidth * static_cast<int>(text.size());
}

int WidestLabel(const AxisTicks& ticks) {
    int widest = 0;
    for (const std::string& label : ticks.labels) {
        widest = std::max(widest, NumberWidth(label));
    }
    return widest;
}

// The layout of one picture: the plot area and both axes' ticks and mappings.
struct Frame {
    int left = 0;
    int top = kTopMargin;
    int right = 0;
    int bottom = 0;
    AxisTicks xTicks;
    AxisTicks yTicks;
    bool logY = false;
    bool yUsable = true;  // false: a logarithmic axis without a positive y

    bool hasArea() const { return right > left && bottom > top; }
    // Rounded to the nearest pixel: a value and the tick of a round number that is the value
    // but for the last bits of a double land on one pixel.
    int x(double v) const {
        return left + ToCoordinate(std::round((v - xTicks.low) / (xTicks.high - xTicks.low) *
                                              (right - left)));
    }
    // y of a value, or of a position on the axis (lg of the value on a logarithmic one).
    int yAt(double position) const {
        return top + ToCoordinate(std::round((yTicks.high - position) / (yTicks.high - yTicks.low) *
                                             (bottom - top)));
    }
    int y(double v) const { return yAt(logY ? std::log10(v) : v); }
    bool shows(double xv, double yv) const {
        return std::isfinite(xv) && std::isfinite(yv) && (!logY || yv > 0);
    }
};

struct DataRange {
    double xLow = std::numeric_limits<double>::infinity();
    double xHigh = -std::numeric_limits<double>::infinity();
    double yLow = std::numeric_limits<double>::infinity();
    double yHigh = -std::numeric_limits<double>::infinity();
    double yLowPositive = std::numeric_limits<double>::infinity();

    void add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            return;
        }
        xLow = std::min(xLow, x);
        xHigh = std::max(xHigh, x);
        yLow = std::min(yLow, y);
        yHigh = std::max(yHigh, y);
        if (y > 0) {
            yLowPositive = std::min(yLowPositive, y);
        }
    }
    bool any() const { return xLow <= xHigh; }
};

DataRange RangeOf(const CurvePicture& picture) {
    DataRange range;
    for (const PlotCurve& c : picture.curves) {
        const std::size_t n = std::min(c.x.size(), c.y.size());
        for (std::size_t k = 0; k < n; ++k) {
            range.add(c.x[k], c.y[k]);
        }
        for (const PlotMark& m : c.marks) {
            range.add(m.x, m.y);
        }
    }
    return range;
}

Frame MakeFrame(const CurvePicture& picture, int w, int h) {
    Frame frame;
    frame.logY = picture.logY;
    frame.bottom = h - kBottomMargin;
    const DataRange range = RangeOf(picture);
    const int yRoom = std::max(0, frame.bottom - frame.top);
    const int yTicksFit = std::clamp(yRoom / kYLabelSpacing + 1, 2, 8);
    if (picture.logY) {
        frame.yUsable = range.yLowPositive <= range.yHigh;
        frame.yTicks = frame.yUsable ? LogTicks(range.yLowPositive, range.yHigh, yTicksFit)
                                     : LogTicks(0, 0, yTicksFit);
    } else {
        double low = range.any() ? range.yLow : 0;
        double high = range.any() ? range.yHigh : 1;
        if (picture.yHoldsZero) {
            low = std::min(low, 0.0);
            high = std::max(high, 0.0);
        }
        frame.yTicks = LinearTicks(low, high, yTicksFit);
    }
    frame.left = WidestLabel(frame.yTicks) + kMajorTick + 6;
    const double xLow = range.any() ? range.xLow : 0;
    const double xHigh = range.any() ? range.xHigh : 1;
    // As many x ticks as their numbers have room for side by side.
    for (int fit = 8;; --fit) {
        frame.xTicks = LinearTicks(xLow, xHigh, fit, picture.xWhole ? 1 : 0);
        const int lastHalf = TextWidth(frame.xTicks.labels.back()) / 2;
        frame.right = w - std::max(kRightMargin, lastHalf + 2);
        const int room = frame.right - frame.left;
        const int needed =
            static_cast<int>(frame.xTicks.major.size()) * (WidestLabel(frame.xTicks) + kXLabelGap);
        if (needed <= room || fit <= 2) {
            break;
        }
    }
    return frame;
}

void DrawBareAxes(const Frame& frame, Canvas& canvas) {
    canvas.setPen(kBlackPen);
    canvas.moveTo(frame.left, frame.top);
    canvas.lineTo(frame.left, std::max(frame.top, frame.bottom));
    canvas.lineTo(std::max(frame.left, frame.right + 1), std::max(frame.top, frame.bottom));
}

void DrawGridAndTicks(const Frame& frame, Canvas& canvas) {
    canvas.setPen(kGridPen);
    for (const double v : frame.xTicks.major) {
        const int x = frame.x(v);
        if (x > frame.left && x <= frame.right) {
            canvas.moveTo(x, frame.top);
            canvas.lineTo(x, frame.bottom);
        }
    }
    for (const double p : frame.yTicks.major) {
        const int y = frame.yAt(p);
        if (y >= frame.top && y < frame.bottom) {
            canvas.moveTo(frame.left + 1, y);
            canvas.lineTo(frame.right + 1, y);
        }
    }
    // The zero line of a linear axis that crosses 0.
    if (!frame.logY && frame.yTicks.low < 0 && frame.yTicks.high > 0) {
        canvas.setPen(kZeroLinePen);
        canvas.moveTo(frame.left + 1, frame.y(0));
        canvas.lineTo(frame.right + 1, frame.y(0));
    }
    DrawBareAxes(frame, canvas);
    for (std::size_t k = 0; k < frame.xTicks.major.size(); ++k) {
        const int x = frame.x(frame.xTicks.major[k]);
        canvas.moveTo(x, frame.bottom);
        canvas.lineTo(x, frame.bottom + kMajorTick);
        const std::string& label = frame.xTicks.labels[k];
        canvas.text(x - TextWidth(label) / 2, frame.bottom + kMajorTick + 1, label);
    }
    if (!frame.yUsable) {
        return;
    }
    for (std::size_t k = 0; k < frame.yTicks.major.size(); ++k) {
        const int y = frame.yAt(frame.yTicks.major[k]);
        canvas.moveTo(frame.left - kMajorTick, y);
        canvas.lineTo(frame.left, y);
        const std::string& label = frame.yTicks.labels[k];
        canvas.text(frame.left - kMajorTick - 2 - NumberWidth(label), y - kLineHeight / 2, label);
    }
    for (const double p : frame.yTicks.minor) {
        const int y = frame.yAt(p);
        canvas.moveTo(frame.left - kMinorTick, y);
        canvas.lineTo(frame.left, y);
    }
}

void DrawTitles(const CurvePicture& picture, const Frame& frame, int w, int h, Canvas& canvas) {
    canvas.setPen(kBlackPen);
    for (const std::string& title : picture.titles) {
        if (frame.left + TextWidth(title) <= w) {
            canvas.text(frame.left, 0, title);
            break;
        }
    }
    canvas.text(4, kYTitleY, picture.yTitle);
    const int middle = (frame.left + std::max(frame.left, frame.right)) / 2;
    const int xTitleY = std::min(frame.bottom + kXTitleBelow, h - kLineHeight);
    canvas.text(std::max(0, middle - TextWidth(picture.xTitle) / 2), xTitleY, picture.xTitle);
}

void DrawCurve(const PlotCurve& curve, const Frame& frame, bool crosses, Canvas& canvas) {
    canvas.setPen(curve.pen);
    const std::size_t n = std::min(curve.x.size(), curve.y.size());
    bool drawing = false;
    for (std::size_t k = 0; k < n; ++k) {
        if (!frame.shows(curve.x[k], curve.y[k])) {
            drawing = false;  // a gap: the next point starts the line afresh
            continue;
        }
        const int x = frame.x(curve.x[k]);
        const int y = frame.y(curve.y[k]);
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
    if (!crosses || (n != 1 && static_cast<int>(n) * kCrossSpacing > frame.right - frame.left)) {
        return;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (frame.shows(curve.x[k], curve.y[k])) {
            const int x = frame.x(curve.x[k]);
            const int y = frame.y(curve.y[k]);
            canvas.moveTo(x - 2, y);
            canvas.lineTo(x + 3, y);
            canvas.moveTo(x, y - 2);
            canvas.lineTo(x, y + 3);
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

void DrawMarks(const CurvePicture& picture, const Frame& frame, int w, Canvas& canvas) {
    std::size_t marks = 0;
    for (const PlotCurve& c : picture.curves) {
        marks += c.marks.size();
    }
    for (const PlotCurve& c : picture.curves) {
        canvas.setPen(c.pen);
        for (const PlotMark& m : c.marks) {
            if (!frame.shows(m.x, m.y)) {
                continue;
            }
            const int x = frame.x(m.x);
            const int y = frame.y(m.y);
            DrawDiamond(canvas, x, y);
            if (marks <= kMaxLabelledMarks && !m.label.empty()) {
                const int width = TextWidth(m.label);
                const int labelX = x + 2 * kMarkRadius + width <= w ? x + 2 * kMarkRadius
                                                                    : x - 2 * kMarkRadius - width;
                // Above the mark, or below it where asked or where above would leave the plot
                // area.
                const bool roomBelow = y + kMarkRadius + kLineHeight <= frame.bottom;
                const bool below = (m.labelBelow && roomBelow) || y - kLineHeight < frame.top;
                const int labelY = below ? y + kMarkRadius : y - kLineHeight;
                canvas.text(labelX, labelY, m.label);
            }
        }
    }
}

// How much of the drawing lies inside a box: curve points, and marks weighing more.
int Crowding(const CurvePicture& picture, const Frame& frame, int left, int top, int right,
             int bottom) {
    constexpr int kMarkWeight = 50;
    int count = 0;
    for (const PlotCurve& c : picture.curves) {
        const std::size_t n = std::min(c.x.size(), c.y.size());
        for (std::size_t k = 0; k < n; ++k) {
            if (frame.shows(c.x[k], c.y[k])) {
                const int x = frame.x(c.x[k]);
                const int y = frame.y(c.y[k]);
                count += x >= left && x <= right && y >= top && y <= bottom ? 1 : 0;
            }
        }
        // A mark with the room of its label on either side.
        for (const PlotMark& m : c.marks) {
            if (!frame.shows(m.x, m.y)) {
                continue;
            }
            const int x = frame.x(m.x);
            const int y = frame.y(m.y);
            const int room = 2 * kMarkRadius + TextWidth(m.label);
            const bool meets = x + room >= left && x - room <= right && y + kLineHeight >= top &&
                               y - kLineHeight <= bottom;
            count += meets ? kMarkWeight : 0;
        }
    }
    return count;
}

// The legend in the corner of the plot area the curves and marks crowd least (the top right
// one among equals): a sample line and the name of each curve, as many as fit, then "+k more";
// a diamond for the marks when there are any.
void DrawLegend(const CurvePicture& picture, const Frame& frame, Canvas& canvas) {
    const bool anyMark = std::any_of(picture.curves.begin(), picture.curves.end(),
                                     [](const PlotCurve& c) { return !c.marks.empty(); });
    const std::size_t count = picture.curves.size();
    if (count == 0 || (count == 1 && !anyMark)) {
        return;
    }
    std::size_t longest = anyMark ? picture.marksName.size() : 0;
    for (const PlotCurve& c : picture.curves) {
        longest = std::max(longest, c.name.size());
    }
    const int rowsFit = (frame.bottom - frame.top - 8) / kLineHeight - (anyMark ? 1 : 0);
    if (rowsFit < 1) {
        return;
    }
    std::size_t shown = count;
    std::string more;
    if (static_cast<int>(shown) > rowsFit) {
        shown = static_cast<std::size_t>(rowsFit - 1);
        more = "+" + formatInt(static_cast<long long>(count - shown)) + " more";
        longest = std::max(longest, more.size());
    }
    const int rows = static_cast<int>(shown) + (more.empty() ? 0 : 1) + (anyMark ? 1 : 0);
    const int width = kLegendLine + 4 + kCharWidth * static_cast<int>(longest);
    const int height = rows * kLineHeight;
    if (frame.right - frame.left < width + 8) {
        return;
    }
    const int lefts[] = {frame.right - 4 - width, frame.left + 8};
    const int tops[] = {frame.top + 4, frame.bottom - 4 - height};
    int x0 = lefts[0];
    int y = tops[0];
    int least = std::numeric_limits<int>::max();
    for (const int top : tops) {
        for (const int left : lefts) {
            const int crowding = Crowding(picture, frame, left, top, left + width, top + height);
            if (crowding < least) {
                least = crowding;
                x0 = left;
                y = top;
            }
        }
    }
    for (std::size_t i = 0; i < shown; ++i) {
        canvas.setPen(picture.curves[i].pen);
        canvas.moveTo(x0, y + kLineHeight / 2);
        canvas.lineTo(x0 + kLegendLine, y + kLineHeight / 2);
        canvas.text(x0 + kLegendLine + 4, y, picture.curves[i].name);
        y += kLineHeight;
    }
    canvas.setPen(kBlackPen);
    if (!more.empty()) {
        canvas.text(x0 + kLegendLine + 4, y, more);
        y += kLineHeight;
    }
    if (anyMark) {
        DrawDiamond(canvas, x0 + kLegendLine / 2, y + kLineHeight / 2);
        canvas.text(x0 + kLegendLine + 4, y, picture.marksName);
    }
}

// The note of a picture without curves (why there are none), word-wrapped inside the frame, so
// that it shows whole however narrow the picture is.
void DrawNote(const std::string& note, int w, int h, Canvas& canvas) {
    const int left = 22 + kCharWidth;
    const std::size_t perLine = static_cast<std::size_t>(std::max(8, (w - 2 * left) / kCharWidth));
    std::vector<std::string> lines(1);
    std::size_t start = 0;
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
    int y = std::max(h / 3, kLineHeight * 3);
    for (const std::string& line : lines) {
        canvas.text(left, y, line);
        y += kLineHeight;
    }
}

}  // namespace

void DrawCurvePicture(const CurvePicture& picture, Canvas& canvas) {
    const int w = canvas.width();
    const int h = canvas.height();
    canvas.clear();
    const Frame frame = MakeFrame(picture, w, h);
    if (!frame.hasArea()) {
        // No room for a plot area: the axes and their titles.
        DrawBareAxes(frame, canvas);
        DrawTitles(picture, frame, w, h, canvas);
        return;
    }
    if (picture.curves.empty()) {
        // Nothing to measure: the bare axes, and the note saying why.
        DrawBareAxes(frame, canvas);
        DrawTitles(picture, frame, w, h, canvas);
        if (!picture.note.empty()) {
            DrawNote(picture.note, w, h, canvas);
        }
        return;
    }
    DrawGridAndTicks(frame, canvas);
    DrawTitles(picture, frame, w, h, canvas);
    if (!frame.yUsable) {
        return;
    }
    for (const PlotCurve& c : picture.curves) {
        DrawCurve(c, frame, picture.crossOnPoints, canvas);
    }
    DrawMarks(picture, frame, w, canvas);
    DrawLegend(picture, frame, canvas);
}
