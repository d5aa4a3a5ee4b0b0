/*
 * Resets the structure tables, keeping regions and strengths equally long when sizing them.
 */
#include "model/project.h"

void resizeStructureTables(Project& project, int count) {
    project.regions.assign(static_cast<std::size_t>(count) + 1, Region{});
    project.strengths.assign(static_cast<std::size_t>(count) + 1, RegionStrength{});
    project.regionCount = count;
}

// Leaves regionCount and linearRows unchanged; emptiness marks absence.
void clearStructureTables(Project& project) {
    project.regions.clear();
    project.strengths.clear();
    project.linear.clear();
    project.structureKind = StructureForm::none;
}
