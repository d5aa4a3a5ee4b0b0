/*
 * Cuts text into lines and lines into fields, and reads a field as a number. The lines and fields
 * are views into the caller's text, which must outlive them. A comma separates wherever it stands,
 * since quotes have no special meaning.
 */
#include "formats/csv_text.h"

#include <cmath>

#include "model/real_chars.h"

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
        // After a final LF, start equals the size and the loop ends: "a\n" gives one line, "a\n\n"
        // gives "a" and an empty one.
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
        // An empty line still gives one empty field, and "a," gives two.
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
    const auto [end, error] = ReadReal(first, last, value);
    return first != last && error == std::errc() && end == last && std::isfinite(value);
}
