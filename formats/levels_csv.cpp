/*
 * Writes and reads the rows of quasi-bound levels and hands them to the transmission curves they
 * belong to. Parsing fills a local list that replaces the caller's only when the whole text is
 * accepted. Attaching matches the potential index exactly and the bias within a tolerance, and it
 * appends, so a second call with the same levels would add them again.
 */
#include "formats/levels_csv.h"

#include <algorithm>
#include <cmath>

#include "formats/csv_rows.h"
#include "formats/csv_text.h"
#include "model/number_text.h"

std::string LevelsText(const std::vector<LevelRow>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const LevelRow& r : rows) {
        lines.push_back(CsvTenDigits(r.biasV) + "," + formatInt(r.potentialIndex) + "," +
                        CsvTenDigits(r.energyEv) + "," + CsvTenDigits(r.widthEv) + "," +
                        CsvTenDigits(r.lifetimeFs) + "," + CsvTenDigits(r.peakTransmission));
    }
    return CsvWithHeader(kLevelsHeader, lines);
}

bool IsLevelsText(std::string_view text) {
    return CsvFirstLine(text) == kLevelsHeader;
}

Status ParseLevels(std::string_view text, std::vector<LevelRow>& levels) {
    std::string error;
    std::vector<LevelRow> rows;
    const bool ok =
        ParseCsvNumberRows(text, kLevelsHeader, 1, "levels file", error,
                           [&](const std::vector<double>& v, int index, std::size_t, std::string&) {
                               // The potential index, column 1, comes as the checked whole number
                               // instead of v[1].
                               rows.push_back({v[0], index, v[2], v[3], v[4], v[5]});
                               return true;
                           });
    if (!ok) {
        return Status::refused(std::move(error));
    }
    levels = std::move(rows);
    return Status::success();
}

int AttachLevels(std::vector<TransmissionCurve>& curves, const std::vector<LevelRow>& levels) {
    int attached = 0;
    for (const LevelRow& level : levels) {
        for (TransmissionCurve& c : curves) {
            // Both files carry the bias with the same ten digits; the tolerance covers a file
            // written with fewer.
            const double tolerance = 1e-9 * std::max(1.0, std::abs(c.biasV));
            // Up to 1 V the tolerance stays at 1e-9, and beyond that it grows with the bias: 2e-8
            // at 20 V.
            if (c.potentialIndex == level.potentialIndex &&
                std::abs(c.biasV - level.biasV) <= tolerance) {
                c.levels.push_back({level.energyEv, level.peakTransmission});
                ++attached;
                // A level goes to the first matching curve only, so the returned count never
                // exceeds the number of levels.
                break;
            }
        }
    }
    return attached;
}
