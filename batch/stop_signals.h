#pragma once

// A stop asked for from outside a run: Ctrl-C (SIGINT) or a scheduler's time limit (SIGTERM).
// The first signal is noted and the default handling restored, so that a second one ends the
// process at once.

// Installs the handlers for SIGINT and SIGTERM.
void InstallStopSignals();

// The signal that asked for a stop, or 0.
int StopSignal();
