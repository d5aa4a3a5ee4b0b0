#pragma once

// The comma-separated text of the program's own files (summaries, transmission curves, levels,
// packet transmissions): lines, fields and numbers to read, header and rows to write.

#include <cstddef>
#include <functional>
#include <string>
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

// "line 3" for line k = 2 (0-based), as the readers' reasons name lines.
std::string CsvLineName(std::size_t k);

// The whole text of a file: the header line, then the lines (LF line ends; the writer makes them
// CR LF).
std::string CsvWithHeader(const char* header, const std::vector<std::string>& lines);

// A real with ten significant digits, as the transmission command's files hold them.
std::string CsvTenDigits(double value);

// The rows of a file whose first line is `header`: each of `header`'s field count, all numbers,
// the field `indexColumn` a whole potential index; empty lines are skipped. Calls row(numbers,
// index, k) for each line k (0-based), which may refuse it with a reason. `what` names the file in
// the reasons ("levels file"); false with the reason in `error`.
using CsvNumberRow = std::function<bool(const std::vector<double>& numbers, int index,
                                        std::size_t k, std::string& error)>;
bool ParseCsvNumberRows(std::string_view text, const char* header, std::size_t indexColumn,
                        const char* what, std::string& error, const CsvNumberRow& row);
