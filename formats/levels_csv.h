#pragma once

// The levels file of `zelmora-cli transmission --levels` (PROJECT-levels.csv): one row per
// quasi-bound level of each bias and region-potential combination, found as a peak of T. Numbers
// have ten significant digits; the text has LF line ends and the writer makes them CR LF.

#include <string>
#include <string_view>
#include <vector>

#include "formats/transmission_csv.h"
#include "model/status.h"

inline constexpr const char* kLevelsHeader =
    "bias_V,potential_index,energy_eV,width_eV,lifetime_fs,peak_transmission";

struct LevelRow {
    double biasV = 0;
    int potentialIndex = 0;
    double energyEv = 0;
    double widthEv = 0;
    double lifetimeFs = 0;
    double peakTransmission = 0;

    friend bool operator==(const LevelRow&, const LevelRow&) = default;
};

std::string LevelsText(const std::vector<LevelRow>& rows);

// Whether a text's first line is the header of a levels file.
bool IsLevelsText(std::string_view text);

// The rows of a levels file's text (CR LF or LF line ends); fails with the reason otherwise.
Status ParseLevels(std::string_view text, std::vector<LevelRow>& levels);

// Puts each level on the curve of the same bias and potential index; returns how many found
// one. Levels of no curve are left out.
int AttachLevels(std::vector<TransmissionCurve>& curves, const std::vector<LevelRow>& levels);
