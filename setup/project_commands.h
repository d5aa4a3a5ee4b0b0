#pragma once

// "&Open Project..." (which also starts a new project and runs once at start-up), "&Save
// Project..." and the question asked when the main window closes. They keep the caption showing
// the project title and note.

#include <string>

#include "engine/run/calculation.h"
#include "setup/project_dialogs.h"

inline constexpr const char* kUntitled = "Untitled";
inline constexpr const char* kProjectFileFilter = "ZEL Projects (*.prj)|*.prj||";
inline constexpr const char* kOpenProjectTitle = "Open Project";
inline constexpr const char* kSaveProjectTitle = "Save Project";
inline constexpr const char* kSaveQuestion = "Do you want to save current project?";

// What the project commands keep between runs, and the caption they set.
struct ProjectCommandState {
    int openCount = 0;       // Open Project runs so far; the start-up run is the first
    int askBeforeSave = 0;   // 1: Save Project asks kSaveQuestion first (set by closing)
    int saveCancelled = -1;  // 1 when that question was answered Cancel
    std::string caption;     // the main window's caption, at most 99 characters
};

// "title: note", or the title alone when it is "Untitled" or the note is empty; cut to 99
// characters.
std::string ProjectCaption(const Project& project);

// The title of a project named on the command line: the text between the last folder separator
// ('/' or '\') and the first dot of the file name; the whole file name when it has no dot.
std::string TitleFromCommandLine(const std::string& path);

// Open Project. The first run reads `commandLine` (no dialog; nothing when it is empty); later
// runs ask for the file, Cancel starting a new project with the current settings. A file that
// cannot be read changes no setting. A structure the engine refuses is shown with its message.
void OpenProject(EngineContext& engine, ProjectDialogs& dialogs, ProjectCommandState& state,
                 const std::string& commandLine = "");

// Save Project. Nothing without a structure. A file that cannot be written is reported with its
// name and the reason; the old file stays whole and the caption keeps its text.
void SaveProject(Project& project, ProjectDialogs& dialogs, ProjectCommandState& state);

// The main window is closing: asks to save when a structure exists. Returns whether the window
// may close (false when the question was answered Cancel).
bool CloseMainWindow(Project& project, ProjectDialogs& dialogs, ProjectCommandState& state);
