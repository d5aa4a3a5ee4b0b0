#pragma once

#include "setup/region_table_editor.h"
#include "setup/setup_context.h"

enum class LinearEditMode {
    WithDialogs,     // dialog 162, then the row pages
    WithoutDialogs,  // the import: every dialog counts as confirmed with its prefilled values
};

// The piecewise-linear rows editor: boundary settings (dialog 162), the row pages, the checks
// ("Please set different Linear Potential." on a fault, the previous rows moved to the new
// boundary length come back) and the cutting of the rows into flat regions. Sets structureKind
// to piecewiseLinear. Ends with the refresh, except after Cancel in dialog 162, which changes
// nothing.
EditOutcome EditLinearRows(SetupContext& context, LinearEditMode mode);

// The length of the flat pieces a row is cut into: the whole row when it is flat, else the
// spatial resolution in Å.
double pieceLengthAng(const LinearRow& row, double dzMetres);

// Cuts rows 1..linearRows into flat regions and replaces the region and strength tables.
// The rows must have passed the editor's checks.
void CutLinearRowsIntoRegions(Project& project);
