#pragma once

// The desktop's all-core sweep: while the desktop's own worker shows the cases in order from the
// front of the sweep, the batch runner's workers (with their lanes) run the others from its end,
// each in a session that copies the desktop's project and its named graphs, so that every case
// writes the series files a sweep on one worker writes for it.

#include "engine/run/calculation.h"

// Helpers on `jobs` workers of up to `lanes` cases in lockstep each, for EngineContext::
// startHelpers. Makes none when no open graph writes series files (there would be nothing to
// keep of their work). The helpers' workers park at the context's gate when it is held (a pause,
// a graph made or closed) and end at Quit; the Project Information estimate then counts them
// (RunState.sweepMsLeft).
HelperStarter BackgroundSweepStarter(int jobs, int lanes);
