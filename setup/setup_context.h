#pragma once

// What every setup command works on: the project, the run state, the dialogs, and the hooks
// into the engine and the graph documents that the commands end with.

#include <functional>

#include "engine/run_state.h"
#include "model/project.h"
#include "setup/setup_dialogs.h"

struct SetupContext {
    Project& project;
    RunState& run;
    SetupDialogs& dialogs;
    // The entire-structure refresh: rebuilds the grid and the potential, fills missing
    // defaults, replaces the "Entire Structure" graph and builds the first packets.
    std::function<void()> refresh;
    // Closes every open graph window of every kind (Resolution changes the grid under them).
    std::function<void()> closeAllGraphs;
};

inline void runRefresh(SetupContext& context) {
    if (context.refresh) {
        context.refresh();
    }
}

inline void runCloseAllGraphs(SetupContext& context) {
    if (context.closeAllGraphs) {
        context.closeAllGraphs();
    }
}
