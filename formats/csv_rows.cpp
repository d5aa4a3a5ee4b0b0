/*
 * Builds and checks the numeric rows shared by the comma-separated formats. Reading goes line by
 * line: the first line must equal the header exactly, each later line is turned into numbers, and
 * the row callback stores it or refuses it. The first failure ends the reading with its reason in
 * the error string, after earlier rows have already reached the callback.
 */
#include "formats/csv_rows.h"

#include <cmath>
#include <limits>

#include "formats/csv_text.h"
#include "model/number_text.h"

namespace {

bool ParseIndex(std::string_view text, int& index) {
    double value = 0;
    // The range is tested before the cast, because converting a double outside the range of int is
    // undefined. "3.0" passes as 3; "2.5" and "-1" are refused.
    if (!ParseCsvNumber(text, value) || value < 0 || value > std::numeric_limits<int>::max() ||
        value != std::floor(value)) {
        return false;
    }
    index = static_cast<int>(value);
    return true;
}

}  // namespace

std::string CsvLineName(std::size_t k) {
    return "line " + formatInt(static_cast<long long>(k) + 1);
}

std::string CsvWithHeader(const char* header, const std::vector<std::string>& lines) {
    std::string text = std::string(header) + "\n";
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

std::string CsvTenDigits(double value) {
    return formatRealToDigits(value, 10);
}

bool ParseCsvNumberLine(std::string_view line, std::size_t k, std::size_t columns,
                        std::vector<double>& numbers, std::string& error) {
    const std::vector<std::string_view> fields = CsvFields(line);
    if (fields.size() != columns) {
        error = CsvLineName(k) + " has " + formatInt(static_cast<long long>(fields.size())) +
                " fields, the header " + formatInt(static_cast<long long>(columns));
        return false;
    }
    numbers.resize(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        if (!ParseCsvNumber(fields[c], numbers[c])) {
            error = CsvLineName(k) + ": '" + std::string(fields[c]) + "' is not a number";
            return false;
        }
    }
    return true;
}

bool ParseCsvNumberRows(std::string_view text, const char* header, std::size_t indexColumn,
                        const char* what, std::string& error, const CsvNumberRow& row) {
    const std::vector<std::string_view> lines = CsvLines(text);
    if (lines.empty()) {
        error = std::string("empty file, not a ") + what;
        return false;
    }
    if (lines[0] != header) {
        error = std::string("not a ") + what + " (its first line is not \"" + header + "\")";
        return false;
    }
    const std::size_t columns = CsvFields(header).size();
    std::vector<double> numbers(columns);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        if (lines[k].empty()) {
            continue;
        }
        if (!ParseCsvNumberLine(lines[k], k, columns, numbers, error)) {
            return false;
        }
        // Split again so that a reason can quote the field as written. The field count has just
        // been checked, so indexColumn is in range if it is within the header.
        const std::vector<std::string_view> fields = CsvFields(lines[k]);
        int index = 0;
        if (!ParseIndex(fields[indexColumn], index)) {
            error = CsvLineName(k) + ": the potential index '" + std::string(fields[indexColumn]) +
                    "' is not a whole number";
            return false;
        }
        if (!row(numbers, index, k, error)) {
            return false;
        }
    }
    return true;
}
