#pragma once

// The default one-barrier structure, shared by the engine tests: what "&1 Barrier..."
// lays out from the start-up Defaults, after the region editor's fix-up and the entire-structure
// refresh, with a travelling packet of 0.05 eV moving right.
//
//   regions (Å):   10000 | 10200 | 10350 | 10550 | 20550
//   potential:     0       0       0.025   0       0      eV (inner steps 1, outer steps 0)
//   mass:          0.067   0.067   0.092   0.067   0.067  me
//   strength:      (0,0,0) (0,1,0) (0,1,0.05) (0,1,0) (0,0,0)
//   dz 4 Å, dt 5 fs; packet centre 7000 Å, width 550 Å, energy 0.05 eV, direction right;
//   phonons at 0.0362 eV, continuous; bias 0 V (step 1 V).
//
// At dz 4 Å the grid has N 5138, iS 2501, iE 2638, T 138.

#include "engine/engine_status.h"
#include "engine/run_state.h"
#include "model/project.h"

// The project described above.
Project oneBarrierProject();

// The packet energy of oneBarrierProject(), eV.
inline constexpr double kOneBarrierEnergyEv = 0.05;

// Prepares the first case as Run does: step 0, BuildGrid, bias at its start, the
// combination indices at 0, BuildPotential, the energy at Project.e1EStart, BuildPackets.
// Returns the first refusal, if any.
EngineStatus prepareFirstCase(Project& project, RunState& run);
