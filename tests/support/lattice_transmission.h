#pragma once

// The stationary transmission of the discrete lattice the Crank–Nicolson step propagates on, the
// exact reference the propagation and the sweep summaries are compared with.

#include "engine/run_state.h"
#include "model/project.h"

// ħ from the constants as the engine uses them (h / 2π), J s.
double latticeHbar();

// Transmission at energy E (J) for a wave coming from the left, on the lattice of `run` (the
// same links and diagonal as the step), by the transfer recurrence from the right lead inwards.
double latticeTransmission(const Project& project, const RunState& run, double energy);
