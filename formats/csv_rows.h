#pragma once

// The rows of numbers of the program's own comma-separated files: a header line and rows to write,
// rows checked against their header to read.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// "line 3" for line k = 2 (0-based), as the readers' reasons name lines.
std::string CsvLineName(std::size_t k);

// The whole text of a file: the header line, then the lines (LF line ends; the writer makes them
// CR LF).
std::string CsvWithHeader(const char* header, const std::vector<std::string>& lines);

// A real with ten significant digits, as the transmission command's files hold them.
std::string CsvTenDigits(double value);

// Line k (0-based) of a file as `columns` numbers in `numbers`; false with the reason in `error`
// when its field count differs or a field is no number.
bool ParseCsvNumberLine(std::string_view line, std::size_t k, std::size_t columns,
                        std::vector<double>& numbers, std::string& error);

// The rows of a file whose first line is `header`: each of `header`'s field count, all numbers,
// the field `indexColumn` a whole potential index; empty lines are skipped. Calls row(numbers,
// index, k) for each line k (0-based), which may refuse it with a reason. `what` names the file in
// the reasons ("levels file"); false with the reason in `error`.
using CsvNumberRow = std::function<bool(const std::vector<double>& numbers, int index,
                                        std::size_t k, std::string& error)>;
bool ParseCsvNumberRows(std::string_view text, const char* header, std::size_t indexColumn,
                        const char* what, std::string& error, const CsvNumberRow& row);
