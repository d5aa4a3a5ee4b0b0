/*
 * Menu commands that edit the project's bias sweep, grid steps, defaults and structure tables
 * through the dialogs of a shared SetupContext. The sweep and step commands write the entered
 * values into the project first, test them there and copy the earlier ones back on a fault, so
 * those must be remembered before the dialog opens. The other two commands write without a check.
 */
#include "setup/bias_resolution_defaults.h"

#include "engine/grid.h"
#include "model/units.h"

void SetAppliedVoltage(SetupContext& context) {
    Project& p = context.project;
    const AppliedVoltageValues before{p.voltStart, p.voltStep, p.voltStop};
    if (const auto entered = context.dialogs.appliedVoltage(before)) {
        p.voltStart = entered->startV;
        p.voltStep = entered->stepV;
        p.voltStop = entered->stopV;
        context.run.volt = p.voltStart;
    }
    bool fault = false;
    if (p.voltStop == p.voltStart) {
        p.voltStep = 1;
    } else {
        // The quotient is the signed number of steps from start to stop, negative when the step
        // points away from the stop: 0 V to 1 V by -0.1 V gives -10. The zero test comes first so
        // that the division is not reached.
        fault = p.voltStep == 0 || (p.voltStop - p.voltStart) / p.voltStep < 0;
    }
    if (fault) {
        context.dialogs.message("Please set the Applied Voltage again");
        p.voltStart = before.startV;
        p.voltStep = before.stepV;
        p.voltStop = before.stopV;
    }
    runRefresh(context);
}

void SetResolution(SetupContext& context) {
    Project& p = context.project;
    const double dzBefore = p.dz;
    const double dtBefore = p.dt;
    const ResolutionValues shown{p.dz * units::kMetresToAngstrom,
                                 p.dt * units::kSecondsToFemtoseconds};
    if (const auto entered = context.dialogs.resolution(shown)) {
        p.dz = entered->dzAng * units::kAngstromToMetres;
        p.dt = entered->dtFs * units::kFemtosecondsToSeconds;
    }
    // The negated comparison also refuses a NaN, which a test for <= 0 would let through.
    if (!(p.dz > 0) || !(p.dt > 0)) {
        context.dialogs.message("The Resolutions must be positive");
        p.dz = dzBefore;
        p.dt = dtBefore;
    } else if (p.dz != dzBefore && p.hasStructure()) {
        // A spatial step the structure's grid cannot be built on is refused before anything is
        // closed: the project, its graphs and the grid stay as they were.
        if (const EngineStatus grid = CheckGrid(p); !grid) {
            context.dialogs.message(grid.message);
            p.dz = dzBefore;
            p.dt = dtBefore;
            return;
        }
    }
    // The open graphs were computed on the old grid.
    runCloseAllGraphs(context);
    runRefresh(context);
}

void SetDefaultSettings(SetupContext& context) {
    Project& p = context.project;
    const auto entered = context.dialogs.defaultSettings({p.defaults, true});
    if (!entered) {
        return;
    }
    p.defaults = entered->defaults;
    // The stored flag is the inverse of the dialog's choice.
    p.wholeGridSpectra = entered->halfRegionIntegral ? 0 : 1;
}

void ClearStructure(SetupContext& context) {
    clearStructureTables(context.project);
}
