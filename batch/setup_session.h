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

    // After a command: false, with `what` and the first message or refusal in `error`, when the
    // command showed a message or the refresh refused the result.
    bool commandPassed(const std::string& what, std::string& error);
};

// Writes the project under `path`, titled after the file name.
bool SaveProjectAs(Project& project, const std::string& path, std::string& error);
