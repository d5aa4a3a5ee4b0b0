/*
 * Puts the interaction source and the pulse back to one starting state, writing the project's
 * sweep bounds and the run state's current values together so that they agree.
 */
#include "setup/scattering_reset.h"

#include "model/units.h"

void resetScatteringSetup(Project& project, RunState& run) {
    const double phononEnergyJ = 0.0362 * units::kEvToJoules;
    project.interaction = Interaction::phonon;
    project.epStart = phononEnergyJ;
    project.epStop = phononEnergyJ;
    project.epStep = 0.001 * units::kEvToJoules;
    run.ep = phononEnergyJ;
    project.pulseCenterStart = 1;
    project.pulseCenterStop = 1;
    run.pulseCenter = 1;
    project.pulseWidth = 0;
}
