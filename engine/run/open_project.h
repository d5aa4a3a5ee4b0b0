#pragma once

// Open Project's sequence, shared by the desktop program and zelmora-cli: read the file (its
// settings and the values of the first case), then the grid and the entire-structure refresh.

#include <string>

#include "engine/engine_status.h"
#include "engine/run/calculation.h"
#include "engine/run_state.h"
#include "model/project.h"
#include "model/project_file.h"

// A project file as read, before the grid and the refresh.
struct ProjectSource {
    std::string path;
    // Before the read: the settings the file's own replace (fields the file does not carry keep
    // these values). After a successful read: the file's settings.
    Project project;
    ProjectCaseStart caseStart;
    // After a failed read: nothing is at the path (a new project may take its name).
    bool missing = false;
};

// Reads `path` over source.project. On failure leaves source.project unchanged and says in one
// line, after the path, why the file was not read (missing, a folder, unopenable, malformed).
Status ReadProjectSource(const std::string& path, ProjectSource& source);

// The read settings replace the current ones and the first case's values go to the run state.
void AdoptProjectSource(const ProjectSource& source, Project& project, RunState& run);

// After the settings were read: the grid, then the entire-structure refresh. Refused with the
// engine's message when it cannot use the structure.
EngineStatus BuildOpenedProject(EngineContext& context);
