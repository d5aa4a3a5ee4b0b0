#pragma once

// Which files a series name may write, so that no two graphs of one calculation write the same
// file: the header file (name.zel), one data file per case (name + case number + .zel, the case
// number without leading zeros) and the end-of-run graph file of the command-line runner
// (name-end.zel).

#include <optional>
#include <string>
#include <string_view>

// "q-end.zel": the graph file a run with --save-graphs writes for the series q at its end.
std::string SeriesEndFileName(std::string_view seriesName);

// Whether the series `seriesName` may write a file named `fileName`.
bool SeriesWritesFile(std::string_view seriesName, std::string_view fileName);

// A file both series may write ("q1.zel" for q and q1), or nothing when their files never meet.
std::optional<std::string> SharedSeriesFile(std::string_view a, std::string_view b);
