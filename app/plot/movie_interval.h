#pragma once

// The default frame interval of a movie: the steps of the case estimated before it runs, and
// one frame every so many steps that the movie lasts about ten seconds.

#include "engine/run_state.h"
#include "model/project.h"

// The steps until the front of electron 1's packet (two widths ahead of its centre), moving at
// its group velocity in the boundary region, reaches the watch point a tenth of the grid from
// the far end; at least the steps of a tenth of the grid. 0 when the project gives no speed.
int EstimatedCaseSteps(const Project& project, const RunState& run);

// Frames wanted of a movie with the default interval: ten seconds at 25 frames a second.
inline constexpr int kDefaultMovieFrames = 250;

// The interval (at least 1) that gives about `frames` frames of a case of `steps` steps.
int FrameIntervalFor(int steps, int frames);
