#pragma once

// A project built by the setup commands without a window: the start-up project, its run state
// and graphs, the command-line dialogs, and the entire-structure refresh as the commands' hook.

#include <string>

#include "batch/batch_dialogs.h"
#include "engine/run/calculation.h"
#include "setup/setup_context.h"

struct SetupSession {
    SetupSession();

    Project project;
    RunState run;
    DocumentList documents;
    BatchDialogs dialogs;
    EngineContext engine;
    EngineStatus refresh;  // the last refresh's outcome
    SetupContext setup;

    // After a command: fails, with `what` and the first message or refusal, when the command
    // showed a message or the refresh refused the result.
    Status commandPassed(const std::string& what) const;
};

// Writes the project under `path`, titled after the file name.
Status SaveProjectAs(Project& project, const std::string& path);
