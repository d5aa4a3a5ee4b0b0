#pragma once

// The ".prj" project file: a tab-separated text laid out for a person to read, read back as a
// stream of blank-separated words by looking for known keywords in a fixed order.

#include <cstdint>
#include <optional>
#include <string>

#include "model/project.h"
#include "model/status.h"

// Values of the first case that the reader hands to the run state (the current bias, electron-1
// energy, phonon/photon energy and pulse centre); a value the file does not set stays empty.
struct ProjectCaseStart {
    std::optional<double> volt;         // V
    std::optional<double> energy;       // J
    std::optional<double> ep;           // J
    std::optional<double> pulseCenter;  // fs
};

// The whole file text (lines ended by LF; the file itself gets CR LF).
std::string projectFileText(const Project& project);

// Writes the project to `path` through a temporary file and a rename. Returns false, and leaves
// any old file in place, when the file cannot be written or the structure tables disagree with
// `regionCount`.
bool writeProject(const Project& project, const std::string& path);

// Reads `path` into `project`. The read works on a copy: only a complete read replaces the
// project, so a file that cannot be opened, ends early, holds a number that does not parse, an
// absurd row count or a negative pulse width leaves `project` (and `caseStart`) unchanged and
// fails with the reason, without the path: kNoSuchFile, "is a folder, not a project file",
// "cannot open this file for reading", "cannot be read", a refusal by kind or size ("...; not
// read") or kProjectNotReadable.
// The title is not read from the file; see titleFromFileName.
Status readProject(const std::string& path, Project& project, ProjectCaseStart& caseStart);

// Same, from text already in memory; fails with kProjectNotReadable.
Status readProjectText(const std::string& text, Project& project, ProjectCaseStart& caseStart);

// Why a path could not be read when nothing is there.
inline constexpr const char* kNoSuchFile = "no such file";

// Why a text that is there could not be taken as a project.
inline constexpr const char* kProjectNotReadable =
    "not a project file this program can read (malformed or incomplete)";

// The title of a project file: its name without the folder and without the last extension
// (the text from the last dot on); a name without a dot is its own title. Cut to 99 characters.
std::string titleFromFileName(const std::string& path);

// The largest row count a file may declare for the region or linear tables: as many regions as
// the piecewise-linear editor may cut a structure into, so every project it makes reads back.
inline constexpr int kMaxProjectRows = 10'000'000;

// The most bytes a project file of ours holds: its fixed part (title and note of 99 characters
// each, the settings) within 8 KiB, and kMaxProjectRows rows of each table, every real at most
// 13 characters ("-1.23457e-100") and every row number at most 8 digits: a region row of
// 87 bytes, a strength row of 72 and a piecewise-linear row of 85, tabs and CR LF included.
// A larger file cannot be ours and is refused before it is read.
inline constexpr std::uint64_t kMaxProjectFileBytes =
    8192 + static_cast<std::uint64_t>(kMaxProjectRows) * (87 + 72 + 85);

// "a project file (10000000 rows in each table)": what FileRefusalText names with the bound.
std::string ProjectFileWhat();
