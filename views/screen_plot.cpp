/*
 * Draws the frame of an on-screen graph in whole pixels: the axes, the x labels and one value
 * tick.
 */
#include "views/screen_plot.h"

int ValueTickY(int h) {
    // For h = 444 this gives 400 / 4 + 22 = 122, a quarter of the way down the plot area, so the
    // tick marks three quarters of the full scale.
    return (h - 2 * kPlotMargin) / 4 + kPlotMargin;
}

void DrawScreenYScale(Canvas& canvas, const std::optional<YScaleTexts>& scale, int h, int numberX) {
    if (!scale) {
        return;
    }
    const int q4 = ValueTickY(h);
    canvas.text(5, 5, scale->label);
    canvas.text(numberX, q4 + 5, scale->number);
    canvas.moveTo(11, q4);
    canvas.lineTo(kPlotMargin, q4);
}

void DrawScreenXLabels(Canvas& canvas, int w, int h, const std::string& left,
                       const std::string& right, int digits, const char* unit) {
    const int y = h - kPlotMargin;
    canvas.text(kPlotMargin, y, left);
    // Longer numbers start further left: w = 500 with 3 digits gives 500 - 56 = 444.
    canvas.text(w - (4 * digits + 2 * kPlotMargin), y, right);
    canvas.text((w - 2 * kPlotMargin) / 2, y, unit);
}

void DrawScreenAxes(Canvas& canvas, int w, int h) {
    canvas.moveTo(kPlotMargin, kPlotMargin);
    canvas.lineTo(kPlotMargin, h - kPlotMargin);
    canvas.lineTo(w - kPlotMargin, h - kPlotMargin);
}
