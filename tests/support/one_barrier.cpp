/*
 * Fills in the one-barrier project field by field, without dialogs or setup commands, and brings a
 * run to its first case. Tests can thus start from a known structure and, if they need it, from a
 * ready grid, potential and packets.
 */
#include "support/one_barrier.h"

#include "engine/grid.h"
#include "engine/packets.h"
#include "model/units.h"

Project oneBarrierProject() {
    Project p;
    p.title = "barrier1";
    p.dz = 4 * units::kAngstromToMetres;
    p.dt = 5 * units::kFemtosecondsToSeconds;
    p.structureKind = StructureForm::regionTable;
    // The tables are sized before the loop writes to them. Regions count from 1, which is why each
    // array below begins with an unused entry.
    resizeStructureTables(p, 5);
    const double z[] = {0, 10000, 10200, 10350, 10550, 20550};
    const double v[] = {0, 0, 0, 0.025, 0, 0};
    const double vStep[] = {0, 0, 1, 1, 1, 0};
    const double mass[] = {0, 0.067, 0.067, 0.092, 0.067, 0.067};
    const RegionStrength strength[] = {{},           {0, 0, 0}, {0, 1, 0},
                                       {0, 1, 0.05}, {0, 1, 0}, {0, 0, 0}};
    for (int r = 1; r <= 5; ++r) {
        // The same v[r] serves as start and stop, so the barrier stays at 0.025 eV although its
        // step is 1.
        p.regions[r] = Region{z[r], v[r], vStep[r], v[r], mass[r]};
        p.strengths[r] = strength[r];
    }
    // The refresh defaults and the interaction reset of the square layouts.
    p.e1Kind = 0;
    p.e1Dir = 0;
    p.e1Center = (10000 - 3000) * units::kAngstromToMetres;
    p.e1Width = 550 * units::kAngstromToMetres;
    p.e1EStart = kOneBarrierEnergyEv * units::kEvToJoules;
    p.e1EStop = p.e1EStart;
    p.e1EStep = 1.60217733e-22;
    p.e2Center = (10550 + 3000) * units::kAngstromToMetres;
    p.voltStart = 0;
    p.voltStep = 1;
    p.voltStop = 0;
    p.interaction = Interaction::phonon;
    p.epStart = 5.7998819346e-21;
    p.epStep = 1.60217733e-22;
    p.epStop = 5.7998819346e-21;
    p.pulseWidth = 0;
    p.pulseCenterStart = 1;
    p.pulseCenterStep = 1;
    p.pulseCenterStop = 1;
    return p;
}

// Each stage is given its starting values just before it is built, and a refusal returns at once,
// leaving the later fields of the run unset.
EngineStatus prepareFirstCase(Project& project, RunState& run) {
    run.step = 0;
    if (EngineStatus s = BuildGrid(project, run); !s) {
        return s;
    }
    run.volt = project.voltStart;
    run.potentialIndex = 0;
    run.strengthIndex = 0;
    if (EngineStatus s = BuildPotential(project, run); !s) {
        return s;
    }
    run.energy = project.e1EStart;
    run.ep = project.epStart;
    run.pulseCenter = project.pulseCenterStart;
    return BuildPackets(project, run);
}
