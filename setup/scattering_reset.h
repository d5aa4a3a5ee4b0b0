#pragma once

#include "engine/run_state.h"
#include "model/project.h"

// A new square layout or an imported structure starts from a phonon source at 0.0362 eV (one
// energy, step 0.001 eV) and a continuous pulse centred at 1 fs. The pulse-centre step is kept.
void resetScatteringSetup(Project& project, RunState& run);
