#pragma once

#include <vector>

#include "model/project.h"
#include "setup/setup_context.h"

enum class RegionCountMode {
    KeepCount,  // edit the rows that exist
    AskCount,   // ask for a new number of regions first (dialog 143)
};

enum class EditOutcome {
    Cancelled,  // the user cancelled the count dialog: nothing changed
    Unchanged,  // the count was unusable: the table was left as it was
    Refused,    // the entries failed the checks; the previous table is back
    Accepted,   // the new table stands
};

// Shows the region table in pages, fixes up and checks the result, and re-lays the strength
// table for the new count. On a fault shows "Please set different Quantum Structure." and puts
// the previous table back. Sets structureKind to regionTable on entry. Does not run the refresh.
EditOutcome EditRegionTable(SetupContext& context, RegionCountMode mode);

// The checks of the region-table editor on rows 1..count (regions[0] unused): masses above 0,
// positions rising strictly, inner regions with a non-zero potential step that runs the sweep
// from start towards stop. Returns the number of faults.
int countRegionTableFaults(const std::vector<Region>& regions, int count);
