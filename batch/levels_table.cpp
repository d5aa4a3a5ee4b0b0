/*
 * Formats resonance levels as fixed-width text, one heading and one line per level in the order
 * given; no rows leave the heading alone.
 */
#include "batch/levels_table.h"

#include <cstdio>

#include "model/number_text.h"

std::string LevelsTable(const std::vector<LevelRow>& rows) {
    std::string text =
        "  bias_V  potential_index  energy_eV      width_eV      lifetime_fs   "
        "peak_transmission\n";
    char line[256];
    for (const LevelRow& r : rows) {
        // The widths match the heading above and must change with it. The energy gets ten digits,
        // so close levels stay distinct.
        std::snprintf(line, sizeof line, "  %-7s %-16d %-14s %-13s %-13s %s\n",
                      formatReal(r.biasV).c_str(), r.potentialIndex,
                      formatRealToDigits(r.energyEv, 10).c_str(), formatReal(r.widthEv).c_str(),
                      formatReal(r.lifetimeFs).c_str(), formatReal(r.peakTransmission).c_str());
        text += line;
    }
    return text;
}
