#pragma once

// The setup commands' context over the running program: the hooks they end with are the real
// entire-structure refresh and the closing of every graph window.

#include "engine/run/calculation.h"
#include "setup/setup_context.h"
#include "setup/setup_dialogs.h"

// A refresh the engine refuses (a structure it cannot use) is shown through the dialogs' message
// box with the engine's reason.
SetupContext SetupCommands(EngineContext& engine, SetupDialogs& dialogs);
