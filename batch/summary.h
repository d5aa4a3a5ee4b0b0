#pragma once

// The summary of a series: one CSV row per case with the case's sweep values and one number the
// case ended with (the last sample of a time graph, the sum of a spectrum), so that a
// transmission-versus-energy or current-versus-bias curve is one small file.

#include <map>
#include <string>
#include <vector>

#include "engine/run_state.h"
#include "graphs/zel_doc.h"

struct SummaryRow {
    int caseNumber = 0;
    double energyEv = 0;
    double biasV = 0;
    double bosonEnergyEv = 0;
    double pulseCenterFs = 0;
    int potentialIndex = 0;
    int strengthIndex = 0;
    double value = 0;
};

inline constexpr const char* kSummaryHeader =
    "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,potential_index,strength_index,value";

// The sweep values of the current case of `run`, with no value yet.
SummaryRow SummaryRowOf(const RunState& run);

// What a graph's case ended with: series[lastSample] for a time graph, Σ F over the spectrum's
// points. Takes the document's mutex.
double SummaryValue(const CZelDoc& doc, int lastSample);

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
