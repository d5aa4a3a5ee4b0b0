/*
 * Turns current-voltage curves into a CurvePicture and leaves layout and drawing to
 * DrawCurvePicture. Each curve brings its name, its pen and the peaks and valleys that belong to
 * it.
 */
#include "views/iv_plot.h"

#include "model/number_text.h"
#include "views/curve_plot.h"
#include "views/transmission_plot.h"

std::string CurrentVoltageCurveName(const CurrentVoltageCurve& curve) {
    return "potential " + formatInt(curve.potentialIndex);
}

void DrawCurrentVoltagePlot(const CurrentVoltagePlot& plot, Canvas& canvas) {
    CurvePicture picture;
    const std::size_t n = plot.curves.size();
    std::string count = formatInt(static_cast<long long>(n)) + (n == 1 ? " curve" : " curves");
    if (!plot.note.empty()) {
        count += " (" + plot.note + ")";
    }
    const std::string against = "J against bias";
    // Longest first, since DrawCurvePicture takes the first title that fits the width; a narrow
    // picture loses the count, then the plot's title.
    picture.titles = {plot.title + ": " + against + ", " + count, plot.title + ": " + against,
                      against};
    picture.xTitle = "bias (V)";
    picture.yTitle = "J (A/cm²)";
    picture.marksName = "peaks, valleys";
    picture.note = plot.note;
    for (std::size_t i = 0; i < n; ++i) {
        const CurrentVoltageCurve& c = plot.curves[i];
        // The pen follows the curve's position in the plot, while its name follows potentialIndex.
        PlotCurve curve{
            CurrentVoltageCurveName(c), TransmissionCurvePen(i), c.biasVolt, c.currentDensity, {}};
        for (const PeakValley& p : plot.peaks) {
            // Matched by potentialIndex, not by position, so a peak whose index no curve has is
            // not drawn.
            if (p.potentialIndex == c.potentialIndex) {
                // The valley's label below it, apart from its peak's above.
                curve.marks.push_back({p.peakVolt, p.peakCurrentDensity,
                                       "peak " + formatRealToDigits(p.peakVolt, 3) + " V", false});
                curve.marks.push_back({p.valleyVolt, p.valleyCurrentDensity,
                                       "valley " + formatRealToDigits(p.valleyVolt, 3) + " V",
                                       true});
            }
        }
        picture.curves.push_back(std::move(curve));
    }
    DrawCurvePicture(picture, canvas);
}
