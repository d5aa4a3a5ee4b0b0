#pragma once

// Reads a graph document from a graph file or from one data file of a series, and resamples it
// to the current grid step and time step.

#include <cstdint>
#include <functional>
#include <string>

#include "graphs/graph_kind.h"
#include "graphs/graph_run_info.h"
#include "graphs/zel_doc.h"
#include "model/message_port.h"

inline constexpr const char* kQuitBeforeSeriesMessage = "Please Quit before loading a series graph";
inline constexpr const char* kPleaseCloseTitle = "Please close window";
inline constexpr const char* kGraphTooLargeMessage =
    "This graph would need more than 10000000 values in one array; it was not loaded.";
inline constexpr const char* kGraphDamagedMessage =
    "This graph file ends in the middle of a line or holds a value that is not a usable number; "
    "it was not loaded.";

// The most bytes a graph or series file of ours holds: a header line within 4 KiB and at most
// kMaxGraphValues data lines of at most three reals of 13 characters ("-1.23457e-100"), with two
// tabs and CR LF: 43 bytes a line. A larger file cannot be ours and is refused before it is read.
inline constexpr std::uint64_t kMaxGraphFileBytes =
    4096 + static_cast<std::uint64_t>(kMaxGraphValues) * 43;
inline constexpr const char* kGraphFileTooLargeMessage =
    "This file is larger than 430004096 bytes, the most a graph file can hold; it was not loaded.";
inline constexpr const char* kGraphFileNotRegularMessage =
    "This is not a regular file (a device, a pipe or a socket); it was not loaded.";

// Fills `doc` from request.fileName in the folder of request.filePath. A file whose second word
// is no graph label is taken as a series data file whose header comes from the series header
// file in the same folder. A file or header that cannot be used leaves a document without a
// graph (kind 10, no arrays), with a message when the file is damaged or too large.
void ReadGraphDocument(CZelDoc& doc, const GraphRequest& request, const GraphRunInfo& run,
                       MessagePort& messages);

// The same over texts instead of files: `textOf` gives the text of a file of the chosen file's
// folder by its name (empty when it cannot be read), `title` is the document's title.
void ReadGraphTexts(CZelDoc& doc, const std::string& title, const std::string& fileName,
                    const std::function<std::string(const std::string&)>& textOf,
                    const GraphRunInfo& run, MessagePort& messages);

// The title a graph file gives its document: the file name up to its first '.'.
std::string GraphTitleFromPath(const std::string& path);
// The folder part of a path, with its trailing separator; empty for a bare file name.
std::string FolderOfPath(const std::string& path);
