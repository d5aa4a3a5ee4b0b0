#pragma once

// Phonon and photon couplings between channel 0 and channels 1 (absorption) and 2 (emission) at
// every transport point, for the time step RunState.step.

#include "model/project.h"

struct RunState;

// Fills run.solver.couplings for the step from τ = n′ dt to τ + dt (n′ = RunState.step, halved in
// the two-electron problem): P(τ) for the right-hand side and −P(τ + dt) for the matrix. Sizes the
// tables first when the grid changed.
void SetCouplings(Project& project, RunState& run);

// No coupling acts at any step of the case: no interaction, or phonons with every strength 0,
// provided the first step's tables are all 0 (an occupation or energy that is not finite would
// show there as NaN). Fills the tables for step 0; RunState.step is left as it was.
bool CouplingsVanishAtEveryStep(Project& project, RunState& run);
