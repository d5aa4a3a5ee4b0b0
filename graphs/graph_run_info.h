#pragma once

// What a graph document needs to know of the calculation, filled by the engine from the project
// and its run state. Filled while the worker is held, so the values and the potential it points at
// stay still while a document is made.

#include <span>
#include <string>

#include "graphs/graph_kind.h"
#include "model/units.h"

struct GraphRunInfo {
    int gridPoints = 0;        // N: grid points 1..N
    double dz = 0;             // grid step, m
    double dt = 0;             // time step, s
    int elapsedSteps = 0;      // steps of the current case as shown (half the raw count for two
                               // electrons)
    int caseIndex = 0;         // 1-based number of the case; 0 before any calculation
    bool calculation = false;  // a calculation is in progress or finished but not quit
    std::span<const double> effPotential;  // [N+1], J; entry 0 unused

    // L: the length of the whole grid, Å.
    double gridLengthAng() const { return gridPoints * dz * units::kMetresToAngstrom; }
};

// Which document to make: a graph kind's, the entire structure's or one read from a file.
struct GraphRequest {
    GraphRequestKind what = GraphKind::Density;
    std::string filePath;  // request 100: the full path of the chosen file
    std::string fileName;  // request 100: the file's name without folder
};
