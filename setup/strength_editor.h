#pragma once

#include "setup/setup_context.h"

// The per-region interaction-strength editor for region tables (dialogs 144, 145, 146). With
// applyGlobal the inner regions between the transport layers start from Defaults.wellStrength.
// Flat inner rows get step 1; a zero step, a negative start or a stop below the start shows
// "Please set different interaction strengths." and installs the working copy (the table as it
// was, with the global value applied where asked). Accepted values also update the run state's
// strength counts.
void EditStrengths(SetupContext& context, bool applyGlobal);
