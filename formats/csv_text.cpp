#include "formats/csv_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "model/number_text.h"

namespace {

bool ParseIndex(std::string_view text, int& index) {
    double value = 0;
    if (!ParseCsvNumber(text, value) || value < 0 || value > std::numeric_limits<int>::max() ||
        value != std::floor(value)) {
        return false;
    }
    index = static_cast<int>(value);
    return true;
}

}  // namespace

std::vector<std::string_view> CsvLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string_view CsvFirstLine(std::string_view text) {
    const std::vector<std::string_view> lines = CsvLines(text.substr(0, text.find('\n') + 1));
    return lines.empty() ? std::string_view() : lines.front();
}

std::vector<std::string_view> CsvFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(
            line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

bool ParseCsvNumber(std::string_view text, double& value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    return first != last && error == std::errc() && end == last && std::isfinite(value);
}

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
        const std::vector<std::string_view> fields = CsvFields(lines[k]);
        if (fields.size() != columns) {
            error = CsvLineName(k) + " has " + formatInt(static_cast<long long>(fields.size())) +
                    " fields, the header " + formatInt(static_cast<long long>(columns));
            return false;
        }
        for (std::size_t c = 0; c < columns; ++c) {
            if (!ParseCsvNumber(fields[c], numbers[c])) {
                error = CsvLineName(k) + ": '" + std::string(fields[c]) + "' is not a number";
                return false;
            }
        }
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
