#include "views/summary_plot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>

#include "formats/summary_csv.h"
#include "model/number_text.h"
#include "model/text_file.h"
#include "views/plot_numbers.h"

namespace {

// Graph views' layout: a 22-pixel margin around the plot area.
constexpr int kMargin = 22;
// Points closer together than this many pixels get no markers.
constexpr int kMarkerSpacing = 6;
constexpr double kTinyScale = 1e-300;
// A generous width of one character of the canvas's default font, to keep texts inside.
constexpr int kCharWidth = 7;

int RightLabelX(int w, double right, const std::string& text) {
    const int digits = std::abs(right) >= 1 ? static_cast<int>(std::log10(std::abs(right))) : 0;
    return std::min(w - (4 * digits + 2 * kMargin),
                    w - 2 - kCharWidth * static_cast<int>(text.size()));
}

// The title line where the graph views put their status line, right of the y label, in the
// longest form that fits the width.
void DrawTitle(const SummaryPlot& plot, std::size_t n, Canvas& canvas) {
    const int w = canvas.width();
    const int yLabelEnd = 5 + kCharWidth * 11;  // "value(1e-12)" at (5, 5)
    const int x = std::max(static_cast<int>((w - 2 * kMargin) * 0.25), yLabelEnd);
    const std::string against = "value against " + plot.xColumn;
    const std::string texts[] = {plot.title + ": " + against + ", " +
                                     formatInt(static_cast<long long>(n)) +
                                     (n == 1 ? " case" : " cases"),
                                 plot.title + ": " + against, against};
    for (const std::string& text : texts) {
        if (x + kCharWidth * static_cast<int>(text.size()) <= w) {
            canvas.text(x, 0, text);
            return;
        }
    }
}

}  // namespace

bool ParseSummaryPlot(std::string_view text, SummaryPlot& plot, std::string& error) {
    SummaryTable table;
    if (!ParseSummaryTable(text, table, error)) {
        return false;
    }
    const std::vector<std::vector<double>>& rows = table.rows;
    const std::size_t columns = table.columns.size();
    // The swept columns lie between the case number and the value.
    std::size_t xColumn = 0;
    int varying = 0;
    for (std::size_t c = 1; c + 1 < columns; ++c) {
        const auto differs = [&](const std::vector<double>& row) { return row[c] != rows[0][c]; };
        if (std::any_of(rows.begin(), rows.end(), differs)) {
            ++varying;
            xColumn = c;
        }
    }
    if (varying != 1) {
        xColumn = 0;
    }
    plot.xColumn = table.columns[xColumn];
    plot.x.clear();
    plot.value.clear();
    for (const auto& row : rows) {
        plot.x.push_back(row[xColumn]);
        plot.value.push_back(row.back());
    }
    return true;
}

bool ReadSummaryPlot(const std::string& path, SummaryPlot& plot, std::string& error) {
    std::string text;
    if (!readWholeFile(path, text)) {
        error = "cannot be read";
        return false;
    }
    if (!ParseSummaryPlot(text, plot, error)) {
        return false;
    }
    plot.title = std::filesystem::path(path).stem().string();
    return true;
}

void DrawSummaryPlot(const SummaryPlot& plot, Canvas& canvas) {
    const int w = canvas.width();
    const int h = canvas.height();
    canvas.clear();
    canvas.setPen(kBlackPen);
    canvas.moveTo(kMargin, kMargin);
    canvas.lineTo(kMargin, h - kMargin);
    canvas.lineTo(w - kMargin, h - kMargin);

    const std::size_t n = std::min(plot.x.size(), plot.value.size());
    DrawTitle(plot, n, canvas);
    if (n == 0) {
        return;
    }
    // Points from left to right; cases of equal x keep the file's order.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return plot.x[a] < plot.x[b]; });
    const double xLeft = plot.x[order.front()];
    const double xRight = plot.x[order.back()];

    const std::string leftText = formatReal(xLeft);
    const std::string rightText = formatReal(xRight);
    canvas.text(kMargin, h - kMargin, leftText);
    canvas.text(RightLabelX(w, xRight, rightText), h - kMargin, rightText);
    canvas.text((w - 2 * kMargin) / 2, h - kMargin, plot.xColumn);

    // The value range always holds 0, as a current graph's does.
    double vMax = 0;
    double vMin = 0;
    for (std::size_t k = 0; k < n; ++k) {
        vMax = std::max(vMax, plot.value[k]);
        vMin = std::min(vMin, plot.value[k]);
    }
    const int q4 = (h - 2 * kMargin) / 4 + kMargin;
    const bool flat = vMax - vMin <= kTinyScale;
    if (!flat) {
        // The tick marks a quarter of the range below its top, as on a current graph.
        const double tick = 0.25 * vMin + 0.75 * vMax;
        const int sign = tick < 0 ? -1 : 1;
        const double scale = std::abs(tick) > kTinyScale ? std::abs(tick) : 0.75 * (vMax - vMin);
        const long long e = ScaleExponent(scale);
        canvas.text(5, 5, "value(1e" + formatInt(e) + ")");
        const long long number = ScaledNumber(sign * tick, e) * sign;
        canvas.text(sign == 1 ? 2 : 0, q4 + 5, formatInt(number));
        canvas.moveTo(11, q4);
        canvas.lineTo(kMargin, q4);
        if (vMin < 0) {
            const int y0 = static_cast<int>(kMargin - vMax / (vMin - vMax) * (h - 2 * kMargin));
            canvas.moveTo(kMargin, y0);
            canvas.lineTo(w - kMargin, y0);
        }
    }
    if (w <= 2 * kMargin || h <= 2 * kMargin) {
        return;
    }
    const auto px = [&](double x) {
        if (xRight == xLeft) {
            return w / 2;
        }
        return kMargin + static_cast<int>((x - xLeft) / (xRight - xLeft) * (w - 2 * kMargin));
    };
    const auto py = [&](double v) {
        if (flat) {
            return h - kMargin;
        }
        return static_cast<int>((v - vMax) * (h - 2 * kMargin) / (vMin - vMax) + kMargin);
    };
    canvas.setPen(kSummaryPen);
    canvas.moveTo(px(plot.x[order[0]]), py(plot.value[order[0]]));
    for (std::size_t k = 1; k < n; ++k) {
        canvas.lineTo(px(plot.x[order[k]]), py(plot.value[order[k]]));
    }
    // A small cross on every case, when the cases lie far enough apart to tell them apart.
    if (n == 1 || static_cast<int>(n) * kMarkerSpacing <= w - 2 * kMargin) {
        for (std::size_t k = 0; k < n; ++k) {
            const int x = px(plot.x[order[k]]);
            const int y = py(plot.value[order[k]]);
            canvas.moveTo(x - 2, y);
            canvas.lineTo(x + 3, y);
            canvas.moveTo(x, y - 2);
            canvas.lineTo(x, y + 3);
        }
    }
}
