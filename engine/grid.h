#pragma once

// The grid and the potential profile: the uniform grid derived from the region table,
// the extent of the transport region, the sweep counts of the inner regions, and for one case the
// potential at every point with the mass and interaction strength of every transport point.
//
// Units: region positions in Å (Project.regions), dz in m, potentials in J, masses in kg.
// Arrays of RunState are 1-based; entry 0 is unused.

#include "engine/engine_status.h"
#include "engine/run_state.h"
#include "model/project.h"

// The largest grid BuildGrid accepts (points): about 2000 times the default grid, 1 mm of
// structure at 1 Å. It keeps the flattened index 3N and every allocation in bounds.
inline constexpr int kMaxGridPoints = 10'000'000;

// Whether the engine can use the structure of `project` (the region table, the strength table and
// the spatial resolution). Refuses, with a message naming the region and the values at fault:
//   - a missing region or strength table, or tables whose sizes disagree with regionCount;
//   - fewer than 3 regions;
//   - a spatial resolution dz that is not a positive finite number;
//   - a value the engine reads that is not finite (positions, potentials of regions 1..R, the
//     potential and strength sweeps of the inner regions, the masses of regions 1..R−1);
//   - a mass of region 1 or of an inner region that is 0 or negative;
//   - z_{R−1} = z_1 (no transport region: the bias slope would divide by 0), region 1 ending at
//     or left of 0 Å, or positions that do not rise strictly from row to row;
//   - a zero or backward potential or strength step in an inner row ((stop − start) / step < 0).
// Reads nothing but the project; writes nothing.
EngineStatus CheckStructure(const Project& project);

// BuildGrid: N, iS, iE, T, the potential-sweep and strength-sweep counts and their
// products, and the grid-sized arrays (RunState.potential and RunState.effPotential with N + 1
// zeros; RunState.transportMass and RunState.transportStrength with T + 1 entries; the counts
// with R − 1 entries). Every array is released before it is allocated anew.
//
// Refuses, leaving `run` untouched, a structure that CheckStructure refuses, and a grid the engine
// cannot work on: a lead or the transport region without a grid point at this resolution, more
// than kMaxGridPoints points, a sweep count or a product of counts beyond the range of int, or an
// end of region 1 that the rounding of iS and of the transport ranges place on
// different points (so that some transport point would belong to no region).
//
// On success every transport point iS..iE belongs to exactly one inner region, and
// iS ≥ 2, iE ≤ N − 1, T ≥ 1.
// (The sixteen coupling tables are allocated by the propagation, not here.)
EngineStatus BuildGrid(const Project& project, RunState& run);

// Whether BuildGrid would accept `project`, with the same message when it would not; builds and
// writes nothing (a setup command asks before it changes anything).
EngineStatus CheckGrid(const Project& project);

// BuildPotential for the case given by RunState.volt, RunState.potentialIndex and
// RunState.strengthIndex: V(i) at every point (J), the mass (kg) and strength of every transport
// point, Project.boundaryMass = mass of region 1 × me, and RunState.effPotential = V.
// Allocation-free and O(N + R).
//
// Refuses, writing nothing, when `run` does not hold a grid built by BuildGrid from this region
// table (array sizes or transport ranges that disagree with it).
EngineStatus BuildPotential(Project& project, RunState& run);
