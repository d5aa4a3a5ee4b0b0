#pragma once

// Series files: a graph with a series name is saved as a header file (name + ".zel", the header
// line alone) and one data file per case (name + case number + ".zel", data lines alone), all in
// one output folder.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/graph_run_info.h"
#include "graphs/zel_doc.h"

std::string SeriesHeaderFileName(std::string_view seriesName);
std::string SeriesDataFileName(std::string_view seriesName, int caseIndex);

// The folder series files go to by default: the folder of the project file, or the working
// directory ("") when there is no project file.
std::string DefaultSeriesFolder(const std::string& projectPath);

// Writes the series files of a time or spectrum graph with a series name for the current case:
// the header file in case 1, then the data file of the case, each through a temporary file and a
// rename. A name that is not a plain file name writes nothing. Returns whether everything was
// written. Takes the document's mutex: do not hold it when calling.
bool WriteSeriesFiles(const CZelDoc& doc, const GraphRunInfo& run, const std::string& folder);

// The message that the series `seriesName` could not be written in `folder` ("" is the working
// directory, named in full).
std::string SeriesWriteFailureMessage(const std::string& seriesName, const std::string& folder);

// The series name of a data file's title: the title cut at its first decimal digit ("q12" -> "q").
std::string SeriesNameFromTitle(std::string_view title);

// Whether a file's text begins as a series header file does: the labels of a time or spectrum
// graph as its first two words ("t", "Q(t)"). A data file begins with numbers.
bool IsSeriesHeaderText(std::string_view text);
// Whether a file's text begins as a data file of a series does: with a number.
bool IsSeriesDataText(std::string_view text);

// The series names a data file named `stem` + ".zel" can belong to, longest first: the stem
// without a case number at its end ("q12": "q1" for case 2, "q" for case 12; "q10": "q" alone,
// since case numbers have no leading zero).
std::vector<std::string> SeriesNamesOfDataFile(std::string_view stem);

// The series of the data file `stem` + ".zel": the longest of those names whose header file
// (name + ".zel") `isHeader` finds beside it, so that names ending in digits ("bias2", whose case
// 1 is "bias21") are found; without one, the stem cut at its first decimal digit.
std::string SeriesNameOfDataFile(std::string_view stem,
                                 const std::function<bool(const std::string&)>& isHeader);

// The same over the files of `folder` ("" is the working directory).
std::string SeriesNameOfDataFileIn(const std::string& folder, std::string_view stem);

// The first bytes of a file, enough for its first words; empty when it cannot be read.
std::string FileStart(const std::string& path);

// Counts the data files stem + 1 + ".zel", stem + 2 + ".zel", ... up to the first that is missing
// or holds no word.
int CountSeriesDataFiles(const std::string& stem);
