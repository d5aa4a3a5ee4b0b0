/*
 * Guesses a case's length from the packet's speed and derives from such a length how many steps
 * lie between frames.
 */
#include "app/plot/movie_interval.h"

#include <algorithm>
#include <cmath>

#include "model/units.h"

int EstimatedCaseSteps(const Project& project, const RunState& run) {
    const double length = run.gridPoints * project.dz;
    const double mass = project.boundaryMass > 0
                            ? project.boundaryMass
                            : project.defaults.wellMass * units::kElectronMassesToKilograms;
    if (!(run.energy > 0) || !(mass > 0) || !(project.dt > 0) || !(length > 0)) {
        return 0;
    }
    const double speed = std::sqrt(2 * run.energy / mass);
    // A localized electron has no centre to start from: the whole grid is its way.
    const double start = project.e1Kind == 0 ? project.e1Center + 2 * project.e1Width : 0.0;
    // On a grid of length 100, a start of 60 leaves 90 - 60 = 30; a start of 85 leaves 5, raised
    // to 10.
    const double distance = std::max(0.9 * length - start, 0.1 * length);
    const double steps = distance / speed / project.dt;
    // The cap keeps the conversion within int's range.
    return std::isfinite(steps) ? static_cast<int>(std::min(steps, 1e9)) : 0;
}

int FrameIntervalFor(int steps, int frames) {
    if (steps <= 0 || frames <= 0) {
        return 1;
    }
    // 1000 steps for 250 frames give 4; 100 steps round to 0, raised to 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(steps) / frames)));
}
