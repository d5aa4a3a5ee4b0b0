/*
 * Writes and reads the current-voltage curves and their peak-valley rows, and derives the paths of
 * both files. Writing flattens the curves into rows; reading gathers the rows back into one curve
 * per potential index and then sorts each by bias. Both parsers collect into a local list and hand
 * it over only on success, so a refused text leaves the caller's list as it was.
 */
#include "formats/iv_csv.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "formats/csv_rows.h"
#include "formats/csv_text.h"
#include "model/number_text.h"

namespace fs = std::filesystem;

namespace {

// The biases of a curve in rising order (equal biases keep the file's order), with J.
void SortByBias(CurrentVoltageCurve& c) {
    // Sorts positions instead of values so that one order rearranges both vectors: biases 0.2, 0,
    // 0.1 give the order 1, 2, 0. The biases must not be NaN, which would break the comparison;
    // ParseCsvNumber lets only finite numbers through.
    std::vector<std::size_t> order(c.biasVolt.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return c.biasVolt[a] < c.biasVolt[b]; });
    std::vector<double> bias;
    std::vector<double> density;
    for (const std::size_t k : order) {
        bias.push_back(c.biasVolt[k]);
        density.push_back(c.currentDensity[k]);
    }
    c.biasVolt = std::move(bias);
    c.currentDensity = std::move(density);
}

}  // namespace

std::string CurrentVoltageText(const std::vector<CurrentVoltageCurve>& curves) {
    std::vector<std::string> lines;
    for (const CurrentVoltageCurve& c : curves) {
        // Vectors of unequal length are written up to the shorter one, so neither is read past its
        // end.
        const std::size_t n = std::min(c.biasVolt.size(), c.currentDensity.size());
        for (std::size_t k = 0; k < n; ++k) {
            lines.push_back(CsvTenDigits(c.biasVolt[k]) + "," + formatInt(c.potentialIndex) + "," +
                            CsvTenDigits(c.currentDensity[k]));
        }
    }
    return CsvWithHeader(kCurrentVoltageHeader, lines);
}

bool IsCurrentVoltageText(std::string_view text) {
    return CsvFirstLine(text) == kCurrentVoltageHeader;
}

Status ParseCurrentVoltageCurves(std::string_view text, std::vector<CurrentVoltageCurve>& curves) {
    std::string error;
    std::vector<CurrentVoltageCurve> read;
    const bool ok = ParseCsvNumberRows(
        text, kCurrentVoltageHeader, 1, "current-voltage file", error,
        [&](const std::vector<double>& v, int index, std::size_t, std::string&) {
            // Searches all curves read so far, so the rows of one curve need not stand together in
            // the file.
            auto found = std::find_if(read.begin(), read.end(), [&](const CurrentVoltageCurve& c) {
                return c.potentialIndex == index;
            });
            if (found == read.end()) {
                read.push_back({index, {}, {}});
                // Taken anew because push_back may move the elements and leave the old iterator
                // invalid.
                found = read.end() - 1;
            }
            // Column 1 is the potential index, which arrives already checked as index; hence v[0]
            // and v[2].
            found->biasVolt.push_back(v[0]);
            found->currentDensity.push_back(v[2]);
            return true;
        });
    if (!ok) {
        return Status::refused(std::move(error));
    }
    // A header alone is refused here, while ParsePeakValleys accepts it.
    if (read.empty()) {
        return Status::refused("a current-voltage file without a row");
    }
    for (CurrentVoltageCurve& c : read) {
        SortByBias(c);
    }
    curves = std::move(read);
    return Status::success();
}

std::string PeakValleyText(const std::vector<PeakValley>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const PeakValley& r : rows) {
        lines.push_back(formatInt(r.potentialIndex) + "," + CsvTenDigits(r.peakVolt) + "," +
                        CsvTenDigits(r.peakCurrentDensity) + "," + CsvTenDigits(r.valleyVolt) +
                        "," + CsvTenDigits(r.valleyCurrentDensity) + "," +
                        CsvTenDigits(r.peakToValley));
    }
    return CsvWithHeader(kPeakValleyHeader, lines);
}

bool IsPeakValleyText(std::string_view text) {
    return CsvFirstLine(text) == kPeakValleyHeader;
}

Status ParsePeakValleys(std::string_view text, std::vector<PeakValley>& rows) {
    std::string error;
    std::vector<PeakValley> read;
    const bool ok =
        ParseCsvNumberRows(text, kPeakValleyHeader, 0, "peaks file", error,
                           [&](const std::vector<double>& v, int index, std::size_t, std::string&) {
                               // The potential index is column 0 in this file, so the reals start
                               // at v[1].
                               read.push_back({index, v[1], v[2], v[3], v[4], v[5]});
                               return true;
                           });
    if (!ok) {
        return Status::refused(std::move(error));
    }
    rows = std::move(read);
    return Status::success();
}

std::string DefaultCurrentVoltagePath(const std::string& projectPath) {
    fs::path path(projectPath);
    // Drops only the last extension: "runs/a.b.prj" becomes "runs/a.b-iv.csv".
    path.replace_extension();
    return path.string() + "-iv.csv";
}

std::string PeakValleyPathBeside(const std::string& curvePath, const std::string& projectPath) {
    // The folder comes from the curve file and the name from the project: curve "out/x.csv" with
    // project "p/a.prj" gives "out/a-iv-peaks.csv".
    const std::string stem = fs::path(projectPath).stem().string();
    return (fs::path(curvePath).parent_path() / (stem + "-iv-peaks.csv")).string();
}
