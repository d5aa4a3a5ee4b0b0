#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The most bytes any file of the programs' own formats can hold: a project file of the most
// region and piecewise-linear rows a file may declare (model/project_file.h holds the sum). No
// read takes a larger file.
inline constexpr std::uint64_t kLargestFileWritten = 2'500'000'000;

enum class FileRead {
    Done,        // `content` holds the whole file
    Failed,      // missing, a folder, not readable, or a read error
    NotRegular,  // a device, a pipe or a socket: refused before it is read
    TooLarge,    // more than the bound: refused before it is read
};

// What made a read end in FileRead::Failed, as the system reported it while opening and reading.
enum class FileFailure {
    None,        // the read did not fail
    Missing,     // no such file (nor a folder on the way to it)
    Folder,      // a folder, not a file
    CannotOpen,  // there, but it cannot be opened (no permission, a loop of links, ...)
    ReadError,   // opened, but reading it failed
};

// Reads a whole regular file of at most `maxBytes` bytes. Leaves `content` alone unless the whole
// file was read. `failure` says why when the read Failed, and is None otherwise.
FileRead readFileWithin(const std::string& path, std::uint64_t maxBytes, std::string& content,
                        FileFailure& failure);
FileRead readFileWithin(const std::string& path, std::uint64_t maxBytes, std::string& content);

// Reads a whole regular file of at most kLargestFileWritten bytes. Returns false (and leaves
// `content` alone) when it cannot be read, is no regular file or is larger.
bool readWholeFile(const std::string& path, std::string& content);

// "larger than 430004096 bytes, the most WHAT can hold": the reason a file was refused by size.
std::string FileTooLargeText(std::uint64_t maxBytes, const std::string& what);
// Why a read that did not end in FileRead::Done refused the file: "not a regular file (...)",
// the size text above, or "cannot be read".
std::string FileRefusalText(FileRead outcome, std::uint64_t maxBytes, const std::string& what);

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

// Removes the temporary files of the writes in progress. Safe to call from a signal handler: a
// program that ends on a signal calls it so that no half-written file stays behind.
void RemovePendingTemporaryFiles();

// Why the file `path` could not be written, as the system says it ("Permission denied", "the
// folder does not exist", ...).
std::string WriteFailureReason(const std::string& path);

// True when `name` can be used as a file name inside a folder: not empty, not "." or "..",
// no path separators and no control characters.
bool isPlainFileName(std::string_view name);
