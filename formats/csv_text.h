#pragma once

// Reading the program's own comma-separated files (summaries, transmission curves, levels,
// packet transmissions): lines, fields and numbers.

#include <string_view>
#include <vector>

// The lines of a text without their line ends (CR LF or LF); a last empty line is dropped.
std::vector<std::string_view> CsvLines(std::string_view text);

// The first line of a text without its line end.
std::string_view CsvFirstLine(std::string_view text);

// The comma-separated fields of one line.
std::vector<std::string_view> CsvFields(std::string_view line);

// A whole field as a finite real (a leading "+" allowed); false for anything else.
bool ParseCsvNumber(std::string_view text, double& value);
