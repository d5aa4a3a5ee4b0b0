#pragma once

#include <string>
#include <string_view>

// Reads a whole file as bytes. Returns false (and leaves `content` alone) when it cannot be read.
bool readWholeFile(const std::string& path, std::string& content);

// Turns every LF into CR LF: the program's files end their lines so.
std::string toCrLf(std::string_view text);

// Writes `text` (lines ended by LF) with CR LF line ends: first to a temporary file in the
// target's folder, then renamed over the target, so a failed write never destroys the old file.
// Returns whether the file now holds the text.
bool writeTextFileAtomically(const std::string& path, std::string_view text);

// Writes `bytes` as they are, the same way: a temporary file in the target's folder, checked and
// renamed over the target. A symbolic link at `path` is replaced, not followed. On failure the
// old file is untouched, no temporary file is left and `reason` says why, as the system does.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& reason);

// Why the file `path` could not be written, as the system says it ("Permission denied", "the
// folder does not exist", ...).
std::string WriteFailureReason(const std::string& path);

// True when `name` can be used as a file name inside a folder: not empty, not "." or "..",
// no path separators and no control characters.
bool isPlainFileName(std::string_view name);
