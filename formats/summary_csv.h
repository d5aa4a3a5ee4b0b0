#pragma once

// The summary of a series (TAG-summary.csv of `zelmora-cli run`): one CSV row per case with the
// case's sweep values and one number the case ended with (the last sample of a time graph, the
// sum of a spectrum), so that a transmission-versus-energy or current-versus-bias curve is one
// small file.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/status.h"

struct SummaryRow {
    int caseNumber = 0;
    double energyEv = 0;
    double biasV = 0;
    double bosonEnergyEv = 0;
    double pulseCenterFs = 0;
    int potentialIndex = 0;
    int strengthIndex = 0;
    double value = 0;

    friend bool operator==(const SummaryRow&, const SummaryRow&) = default;
};

inline constexpr const char* kSummaryHeader =
    "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,potential_index,strength_index,value";

// One row as text (numbers in the program's number text), without a line end.
std::string SummaryLine(const SummaryRow& row);
// The case columns of that line, all but the value.
std::string SummaryCaseColumns(const SummaryRow& row);

// The whole file: the header line, then the rows (LF line ends; the writer makes them CR LF).
std::string SummaryText(const std::vector<std::string>& lines);

// "q-summary.csv" for the series q, and "q-summary-cases-3-7.csv" for the rows of cases 3..7.
std::string SummaryFileName(const std::string& tag);
std::string SummaryPartFileName(const std::string& tag, int firstCase, int lastCase);

// The rows (by case number) of every part file of the series in `folder`.
std::map<int, std::string> ReadSummaryParts(const std::string& folder, const std::string& tag);

// Whether a row read from a part is a row of the case `expected` describes: the same case
// number and sweep values (the value itself aside), written as this program writes them.
bool RowOfCase(const std::string& line, const SummaryRow& expected);

// A summary as read: its header's column names and one row of numbers per case. The reader takes
// any header "case,...,value", so the columns between are those of the file, not necessarily
// SummaryRow's.
struct SummaryTable {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;  // one number per column, in the file's order
};

// Reads a summary from its text (CR LF or LF line ends). On a text that is no summary, or one
// without a case, fails with the reason.
Status ParseSummaryTable(std::string_view text, SummaryTable& table);
