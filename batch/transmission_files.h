#pragma once

// The three files of `zelmora-cli transmission`: the curves T(E), R(E), the levels, and the
// packet-averaged transmission of every case. Numbers have ten significant digits (the packet
// file's case columns are the summary's); the text has LF line ends and the writer makes them
// CR LF.

#include <string>
#include <vector>

#include "batch/summary.h"
#include "model/transmission_file_headers.h"

struct CurveRow {
    double energyEv = 0;
    double biasV = 0;
    int potentialIndex = 0;
    double transmission = 0;
    double reflection = 0;
};

struct LevelRow {
    double biasV = 0;
    int potentialIndex = 0;
    double energyEv = 0;
    double widthEv = 0;
    double lifetimeFs = 0;
    double peakTransmission = 0;
};

// The case columns exactly as the run's summary writes them, so that the two files line up.
struct PacketRow {
    SummaryRow caseValues;  // its value is not written
    double packetTransmission = 0;
};

std::string CurveText(const std::vector<CurveRow>& rows);
std::string LevelsText(const std::vector<LevelRow>& rows);
std::string PacketText(const std::vector<PacketRow>& rows);

// The levels as a short aligned table for the terminal.
std::string LevelsTable(const std::vector<LevelRow>& rows);

// PROJECT-transmission.csv next to the project, and the levels and packet files
// (PROJECT-levels.csv, PROJECT-packet.csv) in the folder of the curve file.
std::string DefaultCurvePath(const std::string& projectPath);
std::string BesideCurve(const std::string& curvePath, const std::string& projectPath,
                        const std::string& suffix);
