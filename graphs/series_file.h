#pragma once

// Series files: a graph with a series name is saved as a header file (name + ".zel", the header
// line alone) and one data file per case (name + case number + ".zel", data lines alone), all in
// one output folder.

#include <string>
#include <string_view>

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

// Counts the data files stem + 1 + ".zel", stem + 2 + ".zel", ... up to the first that is missing
// or holds no word.
int CountSeriesDataFiles(const std::string& stem);
