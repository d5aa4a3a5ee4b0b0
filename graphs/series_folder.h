#pragma once

// Files that earlier runs left in an output folder: a run must not write over a file that belongs
// to another series there. The first line tells the two kinds of series file apart: a header file
// begins with the labels of its graph, a data file (one case) with numbers.

#include <optional>
#include <string>
#include <string_view>

#include "graphs/document_list.h"

// A file of another series in the folder.
struct ForeignSeriesFile {
    std::string file;         // its name in the folder
    std::string otherSeries;  // the series it belongs to
    std::string otherCase;    // the case it holds ("12"); empty for the series' header file
};

// The first file in `folder` ("" is the working directory) that the series `seriesName` would
// write in a run of the cases `firstCase` .. `lastCase` (the header file with case 1) and that
// belongs to another series: a header file where the series writes a case ("q1.zel" for the
// series q), or a case of a series whose header file is there ("q1.zel" for the series q1, when
// q.zel is the header of q). The series' own files from an earlier run are not counted.
std::optional<ForeignSeriesFile> FindForeignSeriesFile(std::string_view seriesName,
                                                       const std::string& folder,
                                                       long long firstCase, long long lastCase);

std::string ForeignSeriesFileMessage(std::string_view seriesName, const std::string& folder,
                                     const ForeignSeriesFile& found);

// The message refusing a run of cases `firstCase` .. `lastCase` whose series files (the graphs of
// `documents` with a series name) would write over a file of another series in `folder`, or
// nothing when none would.
std::optional<std::string> ForeignSeriesFilesRefusal(const DocumentList& documents,
                                                     const std::string& folder, long long firstCase,
                                                     long long lastCase);
