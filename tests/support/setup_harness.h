#pragma once

// A project, a run state and scripted dialogs wired into a SetupContext whose refresh and
// graph-closing hooks only count their calls.

#include "engine/run_state.h"
#include "model/project.h"
#include "setup/setup_context.h"
#include "support/scripted_setup_dialogs.h"

struct SetupHarness {
    Project project;
    RunState run;
    ScriptedSetupDialogs dialogs;
    int refreshes = 0;
    int graphClosings = 0;
    SetupContext context{project, run, dialogs, [this] { ++refreshes; },
                         [this] { ++graphClosings; }};
};
