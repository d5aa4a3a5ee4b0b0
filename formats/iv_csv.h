#pragma once

// The current–voltage files of `zelmora-cli iv`: PROJECT-iv.csv holds J(V) of every
// region-potential combination, one row per bias, curve after curve; PROJECT-iv-peaks.csv beside
// it holds the peaks and valleys of each curve. Numbers have ten significant digits; the text has
// LF line ends and the writer makes them CR LF.

#include <string>
#include <string_view>
#include <vector>

#include "model/status.h"

inline constexpr const char* kCurrentVoltageHeader =
    "bias_V,potential_index,current_density_A_per_cm2";
inline constexpr const char* kPeakValleyHeader =
    "potential_index,peak_V,peak_A_per_cm2,valley_V,valley_A_per_cm2,peak_to_valley";

// One current–voltage curve: as computed, as written and as read.
struct CurrentVoltageCurve {
    int potentialIndex = 0;              // 0-based combination of the inner regions' potentials
    std::vector<double> biasVolt;        // V, in the order computed (rising when read)
    std::vector<double> currentDensity;  // J at each, A/cm²

    friend bool operator==(const CurrentVoltageCurve&, const CurrentVoltageCurve&) = default;
};

// A peak of J followed by its valley, on the curve of `potentialIndex`.
struct PeakValley {
    int potentialIndex = 0;
    double peakVolt = 0;
    double peakCurrentDensity = 0;  // A/cm²
    double valleyVolt = 0;
    double valleyCurrentDensity = 0;  // A/cm²
    double peakToValley = 0;          // peak / valley current density

    friend bool operator==(const PeakValley&, const PeakValley&) = default;
};

// The whole curve file: the rows of each curve in turn.
std::string CurrentVoltageText(const std::vector<CurrentVoltageCurve>& curves);

// Whether a text's first line is the header of a curve file.
bool IsCurrentVoltageText(std::string_view text);

// The curves of a curve file's text (CR LF or LF line ends), grouped by potential index in the
// order they first appear, each sorted by bias. On a text that is no curve file, or one without
// a row, fails with the reason.
Status ParseCurrentVoltageCurves(std::string_view text, std::vector<CurrentVoltageCurve>& curves);

// The whole peaks file: one row per peak, in the given order.
std::string PeakValleyText(const std::vector<PeakValley>& rows);

// Whether a text's first line is the header of a peaks file.
bool IsPeakValleyText(std::string_view text);

// The rows of a peaks file's text, in the file's order; a file of the header alone is an empty
// list (a curve without a peak). On a text that is no peaks file, fails with the reason.
Status ParsePeakValleys(std::string_view text, std::vector<PeakValley>& rows);

// PROJECT-iv.csv next to the project; the peaks file is PROJECT-iv-peaks.csv in the folder of
// the curve file.
std::string DefaultCurrentVoltagePath(const std::string& projectPath);
std::string PeakValleyPathBeside(const std::string& curvePath, const std::string& projectPath);
