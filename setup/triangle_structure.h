#pragma once

#include "setup/setup_context.h"
#include "setup/square_structure.h"

// "&1 Barrier..." .. "&3 Well..." of Triangle Barrier / Triangle Well: lays out `rowCount`
// piecewise-linear rows (4, 7 or 10) from the Defaults and opens the rows editor, which cuts
// them into regions and runs the refresh. Cancel in the editor's first dialog puts the previous
// rows back: the command then changes nothing.
void BuildTriangleStructure(SetupContext& context, StructureKind kind, int rowCount);

// "&N Barrier..." and "&N Well..." of the triangle menus: 3c + 1 rows for the c of dialog 157.
// Cancel keeps the row count already held; fewer than two rows (c = 0, a count below 0) or more
// barriers than the dialog offers end the command with nothing changed.
void BuildTriangleStructureN(SetupContext& context, StructureKind kind);

// Lays out the rows of a triangular structure, replacing the rows (row 0 included) and setting
// the boundary mass.
void LayOutTriangleRows(Project& project, StructureKind kind, int rowCount);
