#pragma once

// The application's project, run state and graph documents with the Qt dialogs as the port of
// every command, and a keyboard driver that answers the dialogs as they open.

#include "app/dialogs/qt_dialogs.h"
#include "engine/run/calculation.h"
#include "keyboard_driver.h"
#include "setup/setup_commands.h"
#include "support/temp_dir.h"

struct DialogsHarness {
    Project project;
    RunState run;
    DocumentList documents;
    QtDialogs dialogs{nullptr};
    TempDir folder;
    EngineContext engine{project, run, documents, dialogs, folder.path().string()};
    SetupContext setup = SetupCommands(engine, dialogs);
    KeyboardDriver keys;

    GraphCommandContext graphs() { return GraphCommands(engine); }
};
