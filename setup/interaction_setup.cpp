/*
 * Runs the phonon, photon and electron dialogs and stores their answers in the project, converting
 * sweep energies between the dialog's eV and the project's joules. The phonon and photon commands
 * follow one path: remember the old values, write the new ones, count faults, then either restore
 * or open the strength editor, and refresh at the end. They also keep the current energy and pulse
 * centre in context.run equal to the start of their sweeps, so a restore must be followed by
 * setting both again. The electron command shares only the dielectric value with them and stops
 * without a change on Cancel.
 */
#include "setup/interaction_setup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/units.h"
#include "setup/linear_rows_editor.h"
#include "setup/strength_editor.h"

namespace {

using units::kEvToJoules;
using units::kJoulesToEv;

// The scattering values a failed check puts back.
struct ScatteringBackup {
    double pulseCenterStart, pulseCenterStep, pulseCenterStop, pulseWidth;
    double epStart, epStep, epStop;
    double temperature, cubeLength, diel;
};

// The values are matched to ScatteringBackup by position and all are doubles, so a changed order
// of the struct's members compiles and silently mixes them up. A new member also needs its line in
// restore.
ScatteringBackup remember(const Project& p) {
    return {p.pulseCenterStart, p.pulseCenterStep, p.pulseCenterStop, p.pulseWidth, p.epStart,
            p.epStep,           p.epStop,          p.temperature,     p.cubeLength, p.diel};
}

void restore(Project& p, const ScatteringBackup& b) {
    p.pulseCenterStart = b.pulseCenterStart;
    p.pulseCenterStep = b.pulseCenterStep;
    p.pulseCenterStop = b.pulseCenterStop;
    p.pulseWidth = b.pulseWidth;
    p.epStart = b.epStart;
    p.epStep = b.epStep;
    p.epStop = b.epStop;
    p.temperature = b.temperature;
    p.cubeLength = b.cubeLength;
    p.diel = b.diel;
}

// A zero step, or a step that runs away from the stop.
int countSweepFaults(double start, double step, double stop) {
    // Gives 1 for a fault and 0 otherwise, so that callers can add it to their count. From 0.1 to
    // 0.3 by 0.05 the quotient is 4 and passes; from 0.3 to 0.1 by 0.05 it is -4 and fails. A flat
    // sweep passes with a step other than 0.
    return step == 0 || (stop - start) / step < 0;
}

// The strength editor of the structure's own kind.
void editStructureStrengths(SetupContext& context, bool applyGlobal) {
    // A piecewise-linear structure without rows falls through to the region editor, and a
    // structure with neither opens nothing. The rows editor takes no global value, so applyGlobal
    // matters to the region editor alone.
    if (context.project.structureKind == StructureForm::piecewiseLinear &&
        context.project.hasLinear()) {
        EditLinearRows(context, LinearEditMode::WithDialogs);
    } else if (context.project.hasRegions()) {
        EditStrengths(context, applyGlobal);
    }
}

const char* const kRefusedInteraction = "Please set interaction again";

}  // namespace

void SetPhononInteraction(SetupContext& context) {
    Project& p = context.project;
    // Set before the dialog opens and not part of the backup, so the choice of interaction holds
    // even after Cancel or a refused entry.
    p.interaction = Interaction::phonon;
    const ScatteringBackup before = remember(p);
    const PhononValues shown{p.epStart * kJoulesToEv,    p.epStep * kJoulesToEv,
                             p.epStop * kJoulesToEv,     p.temperature,
                             StrengthChoice::KeepValues, p.defaults.wellStrength};
    if (const auto entered = context.dialogs.phonon(shown)) {
        p.temperature = entered->temperatureK;
        p.epStart = entered->epStartEv * kEvToJoules;
        p.epStep = entered->epStepEv * kEvToJoules;
        p.epStop = entered->epStopEv * kEvToJoules;
        context.run.ep = p.epStart;
        // Phonon runs use a single pulse case. The pulse step is left as it was, which is why a
        // zero step is counted as a fault below.
        p.pulseCenterStart = p.pulseCenterStop = 1;
        context.run.pulseCenter = 1;
        p.defaults.wellStrength = p.defaults.barrierStrength = entered->globalStrength;

        int faults = countSweepFaults(p.epStart, p.epStep, p.epStop);
        faults += !(p.epStart > 0);
        faults += p.pulseWidth < 0;
        faults += !(p.temperature > 0);
        faults += p.pulseCenterStep == 0;
        if (faults > 0) {
            context.dialogs.message(kRefusedInteraction);
            restore(p, before);
            // The run values were already moved to the refused entry, so they are taken again from
            // the restored project.
            context.run.ep = p.epStart;
            context.run.pulseCenter = p.pulseCenterStart;
        } else if (entered->choice == StrengthChoice::GlobalValue) {
            editStructureStrengths(context, true);
        } else if (entered->choice == StrengthChoice::EachRegion) {
            editStructureStrengths(context, false);
        }
    }
    runRefresh(context);
}

void SetPhotonInteraction(SetupContext& context) {
    Project& p = context.project;
    p.interaction = Interaction::photon;
    const ScatteringBackup before = remember(p);
    const PhotonValues shown{p.epStart * kJoulesToEv,
                             p.epStep * kJoulesToEv,
                             p.epStop * kJoulesToEv,
                             p.pulseCenterStart,
                             p.pulseCenterStep,
                             p.pulseCenterStop,
                             p.pulseWidth,
                             p.cubeLength,
                             p.diel,
                             false};
    if (const auto entered = context.dialogs.photon(shown)) {
        p.epStart = entered->epStartEv * kEvToJoules;
        p.epStep = entered->epStepEv * kEvToJoules;
        p.epStop = entered->epStopEv * kEvToJoules;
        p.pulseCenterStart = entered->pulseCenterStartFs;
        p.pulseCenterStep = entered->pulseCenterStepFs;
        p.pulseCenterStop = entered->pulseCenterStopFs;
        p.pulseWidth = entered->pulseWidthFs;
        p.cubeLength = entered->cubeLengthAng;
        p.diel = entered->diel;
        context.run.ep = p.epStart;
        context.run.pulseCenter = p.pulseCenterStart;
        // These adjustments must precede the fault count: a flat sweep needs no step, but
        // countSweepFaults refuses a step of 0. With zero width the entered pulse centres are
        // replaced as well, so they cannot cause a fault.
        if (p.pulseWidth == 0) {
            // Continuous illumination: one pulse case at 1 fs.
            p.pulseCenterStart = p.pulseCenterStop = p.pulseCenterStep = 1;
            context.run.pulseCenter = 1;
        } else if (p.pulseCenterStart == p.pulseCenterStop) {
            p.pulseCenterStep = 1;
        }
        if (p.epStart == p.epStop) {
            // The project holds energies in joules, hence the conversion of the 1 eV step.
            p.epStep = 1 * kEvToJoules;
        }

        int faults = countSweepFaults(p.epStart, p.epStep, p.epStop);
        faults += !(p.epStart > 0);
        faults += !(p.cubeLength > 0);
        faults += !(p.diel > 0);
        faults += p.pulseWidth < 0;
        faults += countSweepFaults(p.pulseCenterStart, p.pulseCenterStep, p.pulseCenterStop);
        faults += !(p.pulseCenterStart > 0);
        if (faults > 0) {
            context.dialogs.message(kRefusedInteraction);
            restore(p, before);
            context.run.ep = p.epStart;
            context.run.pulseCenter = p.pulseCenterStart;
        } else {
            // The photon dialog is given no strength choice to act on, so an accepted entry goes
            // straight to the editor with the global value.
            editStructureStrengths(context, true);
        }
    }
    runRefresh(context);
}

void SetElectronInteraction(SetupContext& context) {
    Project& p = context.project;
    const ElectronInteractionValues shown{p.problem, p.eeMultiple, p.diel,
                                          static_cast<double>(p.localizedElectrons)};
    const auto entered = context.dialogs.electronInteraction(shown);
    if (!entered) {
        return;
    }
    p.problem = entered->problem;
    p.eeMultiple = entered->eeMultiple;
    p.diel = entered->diel;
    // Truncated toward zero; a value beyond the range of an int is held at its end.
    const double count = std::trunc(entered->localizedElectrons);
    constexpr double kMax = std::numeric_limits<int>::max();
    // Converting a NaN or an out-of-range double to int is undefined, so a NaN becomes 0 and the
    // clamp comes before the cast. For example 2.9 gives 2 and -2.9 gives -2. The lower end is
    // -kMax, one above the smallest int.
    p.localizedElectrons = static_cast<int>(std::isnan(count) ? 0 : std::clamp(count, -kMax, kMax));
}
