#pragma once

// Reading the comma-separated files of zelmora-cli (summaries, transmission curves, levels):
// lines, fields and numbers.

#include <string_view>
#include <vector>

// The lines of a text without their line ends (CR LF or LF); a last empty line is dropped.
std::vector<std::string_view> CsvLines(std::string_view text);

// The comma-separated fields of one line.
std::vector<std::string_view> CsvFields(std::string_view line);

// A whole field as a finite real (a leading "+" allowed); false for anything else.
bool ParseCsvNumber(std::string_view text, double& value);
