/*
 * Translates a TransmissionPlot into the CurvePicture that DrawCurvePicture paints. A curve's pen
 * follows from its position in the plot and its name from its bias and potential index, so
 * reordering the curves changes their colours but not their names.
 */
#include "views/transmission_plot.h"

#include <array>

#include "model/number_text.h"
#include "views/curve_plot.h"

namespace {

// The order matters: entry i is the pen of curve i, so inserting a colour shifts those after it.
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

}  // namespace

PenColour TransmissionCurvePen(std::size_t index) {
    // Curve 12 gets the pen of curve 0 again, and curve 14 that of curve 2.
    return kCurvePens[index % kCurvePens.size()];
}

std::string TransmissionCurveName(const TransmissionCurve& curve) {
    return "bias " + formatReal(curve.biasV) + " V, potential " + formatInt(curve.potentialIndex);
}

void DrawTransmissionPlot(const TransmissionPlot& plot, Canvas& canvas) {
    CurvePicture picture;
    const std::size_t n = plot.curves.size();
    std::string count = formatInt(static_cast<long long>(n)) + (n == 1 ? " curve" : " curves");
    if (!plot.note.empty()) {
        count += " (" + plot.note + ")";
    }
    const std::string against = "T against energy";
    // From the longest title to the shortest; only the first carries the curve count and the note.
    picture.titles = {plot.title + ": " + against + ", " + count, plot.title + ": " + against,
                      against};
    picture.xTitle = "E (eV)";
    picture.yTitle = "T";
    picture.logY = plot.logY;
    picture.marksName = "levels";
    picture.note = plot.note;
    for (std::size_t i = 0; i < n; ++i) {
        const TransmissionCurve& c = plot.curves[i];
        // Filled by position, with the energies and transmissions copied so that the plot stays
        // unchanged; the marks start empty and are added below.
        PlotCurve curve{
            TransmissionCurveName(c), TransmissionCurvePen(i), c.energyEv, c.transmission, {}};
        for (const TransmissionMark& m : c.levels) {
            curve.marks.push_back({m.energyEv, m.transmission, formatReal(m.energyEv)});
        }
        // The move empties curve, so its marks must be complete by now.
        picture.curves.push_back(std::move(curve));
    }
    DrawCurvePicture(picture, canvas);
}
