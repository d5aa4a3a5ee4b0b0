#pragma once

#include "setup/setup_context.h"

enum class StructureKind { Barrier, Well };

// "&1 Barrier..." .. "&3 Well..." of Square Barrier / Square Well: lays out `regionCount`
// regions (5, 7 or 9) from the Defaults, resets the scattering setup, lets the user review the
// table and runs the refresh.
void BuildSquareStructure(SetupContext& context, StructureKind kind, int regionCount);

// "&N Barrier..." and "&N Well....": asks for the number c of barriers or wells (dialog 157) and
// lays out 2c + 3 regions. Cancel keeps the region count already held. A count that gives fewer
// than three regions, or more barriers than the dialog offers, ends the command with nothing
// changed.
void BuildSquareStructureN(SetupContext& context, StructureKind kind);

// Lays out the regions and strengths of a square structure, replacing both tables.
void LayOutSquareRegions(Project& project, StructureKind kind, int regionCount);

// "&Modify Quantum Structure...": the region-table editor with a new count for region tables,
// the piecewise-linear editor for rows, then the refresh in every case.
void ModifyQuantumStructure(SetupContext& context);
