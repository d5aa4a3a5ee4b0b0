/*
 * Writes the summary of a sweep and reads it back in two ways. ReadSummaryParts gathers the raw
 * lines of the part files by case number, and RowOfCase then tells whether such a line belongs to
 * an expected case by comparing text, not numbers. ParseSummaryTable instead turns a whole summary
 * into numbers and takes its columns from the text's own header.
 */
#include "formats/summary_csv.h"

#include <filesystem>
#include <sstream>

#include "formats/csv_rows.h"
#include "formats/csv_text.h"
#include "model/number_text.h"
#include "model/text_file.h"

// RowOfCase compares against this text, so a change to the column order or number format would
// make rows written earlier stop matching.
std::string SummaryCaseColumns(const SummaryRow& r) {
    return formatInt(r.caseNumber) + "," + formatReal(r.energyEv) + "," + formatReal(r.biasV) +
           "," + formatReal(r.bosonEnergyEv) + "," + formatReal(r.pulseCenterFs) + "," +
           formatInt(r.potentialIndex) + "," + formatInt(r.strengthIndex);
}

std::string SummaryLine(const SummaryRow& r) {
    return SummaryCaseColumns(r) + "," + formatReal(r.value);
}

std::string SummaryText(const std::vector<std::string>& lines) {
    return CsvWithHeader(kSummaryHeader, lines);
}

std::string SummaryFileName(const std::string& tag) {
    return tag + "-summary.csv";
}

std::string SummaryPartFileName(const std::string& tag, int firstCase, int lastCase) {
    return tag + "-summary-cases-" + formatInt(firstCase) + "-" + formatInt(lastCase) + ".csv";
}

std::map<int, std::string> ReadSummaryParts(const std::string& folder, const std::string& tag) {
    std::map<int, std::string> rows;
    const std::string prefix = tag + "-summary-cases-";
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range and so an empty
    // map, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".csv") {
            continue;
        }
        std::string text;
        if (!readWholeFile(entry.path().string(), text)) {
            continue;
        }
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            const std::size_t comma = line.find(',');
            if (comma == std::string::npos) {
                continue;
            }
            try {
                // The map orders the rows by case number whatever order the folder lists its files
                // in. A case met twice keeps the row read last.
                rows[std::stoi(line.substr(0, comma))] = line;
            } catch (const std::exception&) {
                continue;  // not a row of ours
            }
        }
    }
    return rows;
}

bool RowOfCase(const std::string& line, const SummaryRow& expected) {
    // The closing comma ends the strength index, so that index 1 does not match a row with 12. The
    // line must also be longer than this prefix, so a row cut off before its value is refused.
    const std::string columns = SummaryCaseColumns(expected) + ",";
    return line.size() > columns.size() && line.compare(0, columns.size(), columns) == 0;
}

Status ParseSummaryTable(std::string_view text, SummaryTable& table) {
    const std::vector<std::string_view> lines = CsvLines(text);
    if (lines.empty()) {
        return Status::refused("empty file, not a sweep summary");
    }
    const std::vector<std::string_view> header = CsvFields(lines[0]);
    // Only the first and last column names are fixed; those between may vary, and their number
    // sets the field count required of each row.
    if (header.size() < 2 || header.front() != "case" || header.back() != "value") {
        return Status::refused("not a sweep summary (its first line is not \"case,...,value\")");
    }
    const std::size_t columns = header.size();
    std::vector<std::vector<double>> rows;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        if (lines[k].empty()) {
            continue;
        }
        std::vector<double> row;
        if (std::string error; !ParseCsvNumberLine(lines[k], k, columns, row, error)) {
            return Status::refused(std::move(error));
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        return Status::refused("a sweep summary without a case");
    }
    // The table is filled only after all rows have been read, so a refusal leaves it unchanged.
    table.columns.assign(header.begin(), header.end());
    table.rows = std::move(rows);
    return Status::success();
}
