#pragma once

// The entire-structure refresh: after every change of the setup and after Open Project, what is
// derived from the project is rebuilt and the "Entire Structure" graph shows the result.

#include "engine/engine_status.h"
#include "engine/run/calculation.h"

// Rounds the settings to the values the project file gives back (RoundToFileValues), then
// rebuilds the grid and the first case after a change of the setup, fills the defaults, replaces
// the "Entire Structure" graph and builds the first packets (FinishCase). Does nothing without a
// usable structure; refused when the engine cannot use it.
EngineStatus RefreshEntireStructure(EngineContext& context);
// Closes the density graphs tagged "Entire Structure"; returns how many.
int CloseStructureGraphs(EngineContext& context);
