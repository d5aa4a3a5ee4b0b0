#pragma once

// The run quantities a drawing reads, copied at the start of every drawing: filled by the caller
// from the project and the run state, since views do not see the engine.

struct ViewRunInfo {
    double dz = 0;        // grid step, m (Project.dz)
    double dt = 0;        // time step, s (Project.dt)
    int steps = 0;        // elapsed steps of the current case, as the graphs count them
    int msPerStep = 0;    // RunState.msPerStep, whole ms
    bool stopped = true;  // RunState.stopped is 1: no calculation in progress
    // The time per step on the status line; a movie leaves out this wall-clock figure.
    bool speedShown = true;
};
