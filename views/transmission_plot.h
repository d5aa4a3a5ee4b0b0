#pragma once

// The picture of stationary transmission curves T(E): one curve per bias and region-potential
// combination in colours of their own, with a small legend naming each, in the style of the
// graph views (axes, exponent label, x labels in eV). On a logarithmic y axis the decades are
// labelled and points with T = 0 are left out. Quasi-bound levels show as diamonds on their
// curve. Read from the curve and levels files of `zelmora-cli transmission`, or filled by the
// desktop's transmission window.

#include <string>
#include <string_view>
#include <vector>

#include "views/canvas.h"

// A peak of T: the packet energy (eV) and T there.
struct TransmissionMark {
    double energyEv = 0;
    double transmission = 0;
};

struct TransmissionCurvePlot {
    double biasV = 0;
    int potentialIndex = 0;            // 0-based, as in the files
    std::vector<double> energyEv;      // rising
    std::vector<double> transmission;  // one per energy
    std::vector<TransmissionMark> levels;
};

struct TransmissionPlot {
    std::string title;  // the file name without its folder and ".csv", or the project's title
    std::vector<TransmissionCurvePlot> curves;
    bool logY = false;
    std::string note;  // appended to the title line when not empty ("12 of 40 curves")
};

// One row of a levels file.
struct TransmissionLevel {
    double biasV = 0;
    int potentialIndex = 0;
    double energyEv = 0;
    double peakTransmission = 0;
};

// Whether a text's first line is the header of a curve file or of a levels file.
bool IsTransmissionText(std::string_view text);
bool IsLevelsText(std::string_view text);

// The curves of a curve file's text (CR LF or LF line ends), grouped by bias and potential index
// in the order they first appear, each sorted by energy. On a text that is no curve file returns
// false with the reason in `error`.
bool ParseTransmissionPlot(std::string_view text, TransmissionPlot& plot, std::string& error);

// The rows of a levels file's text; false with the reason in `error`.
bool ParseTransmissionLevels(std::string_view text, std::vector<TransmissionLevel>& levels,
                             std::string& error);

// Puts each level on the curve of the same bias and potential index; returns how many found
// one. Levels of no curve are left out.
int AttachLevels(TransmissionPlot& plot, const std::vector<TransmissionLevel>& levels);

// The pen of curve `index`: a fixed palette apart from black, used round.
PenColour TransmissionCurvePen(std::size_t index);

// The legend text of a curve: "bias 0.1 V, potential 2".
std::string TransmissionCurveName(const TransmissionCurvePlot& curve);

// Draws the whole picture over the canvas (pixels, y downwards). A canvas too small for a plot
// area shows axes and labels only; so does a plot without a positive T on a logarithmic axis.
void DrawTransmissionPlot(const TransmissionPlot& plot, Canvas& canvas);
