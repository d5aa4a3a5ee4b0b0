#pragma once

// A stop asked for from outside: Ctrl-C (SIGINT) or a scheduler's time limit (SIGTERM).
// A run notes the first signal and ends its cases in order; the default handling is then
// restored, so that a second signal ends the process at once. Every other command has nothing
// to keep and ends at once on the first: the temporary file of a write in progress is removed
// and the exit status is 128 + the signal (130, 143), as a stopped run's.

// Installs the handlers for SIGINT and SIGTERM.
void InstallStopSignals();

// From now on a stop signal ends the process at once (a signal noted before ends it here).
void EndAtOnceOnStopSignals();

// The signal that asked for a stop, or 0.
int StopSignal();
