#pragma once

// The energies a travelling packet can start with: its wave must travel in the lead it starts
// in. Below the lead's potential no wave travels there; above the top of the grid's band the
// wave number passes π per grid step and the grid shows the packet as aliased noise. Either way
// the case cannot end as a scattering case does, so Run refuses it before anything starts.

#include "engine/engine_status.h"
#include "engine/run_state.h"
#include "model/project.h"

// The band of packet energies (J) of the lead a travelling packet starts in, for one bias.
struct PacketBand {
    bool rightLead = false;  // a packet moving left starts in the right lead
    double bottom = 0;       // the lead's potential, J
    double top = 0;          // the packet energy whose wave number is π per grid step, J
};

// The band for a packet of electron 1 (Project.e1Dir 1 moves left, any other value right) at the
// bias `volt` (V): the lead's potential as BuildPotential lays it (region 1's vStart on the left,
// region R's vStart minus the bias on the right) and the top for region 1's mass (the packet's
// mass) at the grid step Project.dz. Needs the region table.
PacketBand PacketBandAt(const Project& project, double volt);

// Checks every case of the calculation (the energy and bias sweeps, in the order of the case
// table; `run` gives the other sweeps' counts, for the case numbers) and refuses the first whose
// packet energy lies below its lead's potential or at or above the band top, saying which case,
// why and what to change. Nothing to check for a localized electron 1 or without a region table.
EngineStatus CheckPacketEnergies(const Project& project, const RunState& run);
