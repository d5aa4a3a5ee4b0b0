#pragma once

// The curve file of `zelmora-cli transmission` (PROJECT-transmission.csv): T(E) and R(E) of
// every bias and region-potential combination, one row per energy, curve after curve. Numbers
// have ten significant digits; the text has LF line ends and the writer makes them CR LF. The
// levels and packet files of the same command lie beside it (levels_csv.h, packet_csv.h).

#include <string>
#include <string_view>
#include <vector>

#include "model/status.h"

inline constexpr const char* kTransmissionHeader =
    "energy_eV,bias_V,potential_index,transmission,reflection";

// A peak of T on a curve: the energy (eV) and T there.
struct TransmissionMark {
    double energyEv = 0;
    double transmission = 0;

    friend bool operator==(const TransmissionMark&, const TransmissionMark&) = default;
};

// One stationary transmission curve: as computed for a picture, as written and as read.
struct TransmissionCurve {
    double biasV = 0;
    int potentialIndex = 0;            // 0-based combination of the inner regions' potentials
    std::vector<double> energyEv;      // packet energies, rising
    std::vector<double> transmission;  // T at each
    std::vector<double> reflection;    // R at each
    // The quasi-bound levels on the curve: not in this file, but in the levels file beside it
    // (AttachLevels) or from the computation itself.
    std::vector<TransmissionMark> levels;

    friend bool operator==(const TransmissionCurve&, const TransmissionCurve&) = default;
};

// The whole file: the rows of each curve in turn, in the curves' and energies' order.
std::string TransmissionCurvesText(const std::vector<TransmissionCurve>& curves);

// Whether a text's first line is the header of a curve file.
bool IsTransmissionText(std::string_view text);

// The curves of a curve file's text (CR LF or LF line ends), grouped by bias and potential index
// in the order they first appear, each sorted by energy. On a text that is no curve file, or one
// without a row, fails with the reason.
Status ParseTransmissionCurves(std::string_view text, std::vector<TransmissionCurve>& curves);

// PROJECT-transmission.csv next to the project, and the levels and packet files
// (PROJECT-levels.csv, PROJECT-packet.csv) in the folder of the curve file.
std::string DefaultCurvePath(const std::string& projectPath);
std::string BesideCurve(const std::string& curvePath, const std::string& projectPath,
                        const std::string& suffix);
