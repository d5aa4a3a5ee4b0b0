/*
 * Turns transmission curves into CSV text and back, and builds the paths of the files that go with
 * a project. Writing flattens the curves to one row per energy, repeating bias and potential index
 * on each row. Reading uses those two repeated columns to gather the rows into curves again, then
 * sorts each curve by energy. A parse collects into a local vector, so a refused text leaves the
 * caller's curves as they were.
 */
#include "formats/transmission_csv.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "formats/csv_rows.h"
#include "formats/csv_text.h"
#include "model/number_text.h"

namespace fs = std::filesystem;

namespace {

// The energies of a curve in rising order (equal energies keep the file's order), with T and R.
void SortByEnergy(TransmissionCurve& c) {
    // Sorting indices instead of energies gives one permutation for all three arrays: energies
    // 0.3, 0.1, 0.2 give the order 1, 2, 0. T and R must be at least as long as the energies.
    std::vector<std::size_t> order(c.energyEv.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return c.energyEv[a] < c.energyEv[b]; });
    const auto reordered = [&](const std::vector<double>& values) {
        std::vector<double> sorted;
        sorted.reserve(order.size());
        for (const std::size_t k : order) {
            sorted.push_back(values[k]);
        }
        return sorted;
    };
    c.transmission = reordered(c.transmission);
    c.reflection = reordered(c.reflection);
    c.energyEv = reordered(c.energyEv);
}

}  // namespace

std::string TransmissionCurvesText(const std::vector<TransmissionCurve>& curves) {
    std::vector<std::string> lines;
    for (const TransmissionCurve& c : curves) {
        // The shortest array sets the number of rows, so unequal lengths cut the tail and nothing
        // is read past an end. A curve without values writes no row and is missing when the text
        // is read back.
        const std::size_t n =
            std::min({c.energyEv.size(), c.transmission.size(), c.reflection.size()});
        for (std::size_t k = 0; k < n; ++k) {
            lines.push_back(CsvTenDigits(c.energyEv[k]) + "," + CsvTenDigits(c.biasV) + "," +
                            formatInt(c.potentialIndex) + "," + CsvTenDigits(c.transmission[k]) +
                            "," + CsvTenDigits(c.reflection[k]));
        }
    }
    return CsvWithHeader(kTransmissionHeader, lines);
}

bool IsTransmissionText(std::string_view text) {
    return CsvFirstLine(text) == kTransmissionHeader;
}

Status ParseTransmissionCurves(std::string_view text, std::vector<TransmissionCurve>& curves) {
    std::string error;
    std::vector<TransmissionCurve> read;
    const bool ok =
        ParseCsvNumberRows(text, kTransmissionHeader, 2, "transmission file", error,
                           [&](const std::vector<double>& v, int index, std::size_t, std::string&) {
                               const auto same = [&](const TransmissionCurve& c) {
                                   // Exact comparison works because a curve's rows repeat the same
                                   // bias text. Two biases equal to ten digits are read back as
                                   // one. The rows of a curve need not be adjacent.
                                   return c.biasV == v[1] && c.potentialIndex == index;
                               };
                               auto found = std::find_if(read.begin(), read.end(), same);
                               if (found == read.end()) {
                                   // Appending may move the vector's storage, so the iterator is
                                   // taken afresh.
                                   read.push_back({v[1], index, {}, {}, {}, {}});
                                   found = read.end() - 1;
                               }
                               found->energyEv.push_back(v[0]);
                               found->transmission.push_back(v[3]);
                               found->reflection.push_back(v[4]);
                               return true;
                           });
    if (!ok) {
        return Status::refused(std::move(error));
    }
    if (read.empty()) {
        return Status::refused("a transmission file without a row");
    }
    for (TransmissionCurve& c : read) {
        SortByEnergy(c);
    }
    curves = std::move(read);
    return Status::success();
}

std::string DefaultCurvePath(const std::string& projectPath) {
    // Only the last extension goes: "runs/a.b.zel" gives "runs/a.b-transmission.csv".
    fs::path path(projectPath);
    path.replace_extension();
    return path.string() + "-transmission.csv";
}

std::string BesideCurve(const std::string& curvePath, const std::string& projectPath,
                        const std::string& suffix) {
    // The name comes from the project and the folder from the curve file: "out/t.csv",
    // "p/well.zel" and "-levels.csv" give "out/well-levels.csv".
    const std::string stem = fs::path(projectPath).stem().string();
    return (fs::path(curvePath).parent_path() / (stem + suffix)).string();
}
