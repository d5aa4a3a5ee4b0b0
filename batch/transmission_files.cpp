/*
 * Turns result rows into CSV text and a terminal table, and derives the output paths. Each CSV
 * builder joins a row's values with commas and hands the lines to withHeader, which puts the
 * column header first. The path functions only rearrange the text of a path, so nothing here
 * touches the disk.
 */
#include "batch/transmission_files.h"

#include <cstdio>
#include <filesystem>

#include "model/number_text.h"

namespace fs = std::filesystem;

namespace {

std::string real(double value) {
    return formatRealToDigits(value, 10);
}

// Every line, the last included, ends in LF; with no rows the result is the header line alone.
std::string withHeader(const char* header, const std::vector<std::string>& lines) {
    std::string text = std::string(header) + "\n";
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

}  // namespace

std::string CurveText(const std::vector<CurveRow>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const CurveRow& r : rows) {
        lines.push_back(real(r.energyEv) + "," + real(r.biasV) + "," + formatInt(r.potentialIndex) +
                        "," + real(r.transmission) + "," + real(r.reflection));
    }
    return withHeader(kTransmissionHeader, lines);
}

std::string LevelsText(const std::vector<LevelRow>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const LevelRow& r : rows) {
        lines.push_back(real(r.biasV) + "," + formatInt(r.potentialIndex) + "," + real(r.energyEv) +
                        "," + real(r.widthEv) + "," + real(r.lifetimeFs) + "," +
                        real(r.peakTransmission));
    }
    return withHeader(kLevelsHeader, lines);
}

std::string PacketText(const std::vector<PacketRow>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const PacketRow& r : rows) {
        lines.push_back(SummaryCaseColumns(r.caseValues) + "," + real(r.packetTransmission));
    }
    return withHeader(kPacketHeader, lines);
}

std::string LevelsTable(const std::vector<LevelRow>& rows) {
    std::string text =
        "  bias_V  potential_index  energy_eV      width_eV      lifetime_fs   "
        "peak_transmission\n";
    char line[256];
    for (const LevelRow& r : rows) {
        // The widths are minimums, so a longer number shifts its row instead of being cut. The
        // temporary strings behind c_str() live until the call returns.
        std::snprintf(line, sizeof line, "  %-7s %-16d %-14s %-13s %-13s %s\n",
                      formatReal(r.biasV).c_str(), r.potentialIndex, real(r.energyEv).c_str(),
                      formatReal(r.widthEv).c_str(), formatReal(r.lifetimeFs).c_str(),
                      formatReal(r.peakTransmission).c_str());
        text += line;
    }
    return text;
}

std::string DefaultCurvePath(const std::string& projectPath) {
    fs::path path(projectPath);
    // Without an argument this drops only the last extension: "runs/a.b.prj" gives
    // "runs/a.b-transmission.csv".
    path.replace_extension();
    return path.string() + "-transmission.csv";
}

std::string BesideCurve(const std::string& curvePath, const std::string& projectPath,
                        const std::string& suffix) {
    const std::string stem = fs::path(projectPath).stem().string();
    // Folder from the curve, name from the project: "out/c.csv", "runs/diode.prj" and
    // "-levels.csv" give "out/diode-levels.csv". A curve path without a folder gives a bare file
    // name.
    return (fs::path(curvePath).parent_path() / (stem + suffix)).string();
}
