/*
 * Builds layered barrier or well structures from the project's defaults and opens the editors that
 * change a structure. A new structure is laid out first, then the scattering setup is reset, the
 * region table is shown for editing, and the refresh runs last so that it sees the final table.
 */
#include "setup/square_structure.h"

#include "setup/linear_rows_editor.h"
#include "setup/region_table_editor.h"
#include "setup/scattering_reset.h"
#include "setup/table_pages.h"

// Each region's z is its right end, summed from the widths to its left, so the rows are filled in
// ascending order. Needs at least 3 regions; with exactly 3 the inner loop is empty and row 2 is
// written twice with the same values.
void LayOutSquareRegions(Project& project, StructureKind kind, int regionCount) {
    const Defaults& d = project.defaults;
    const int n = regionCount;
    resizeStructureTables(project, n);
    const bool barriers = kind == StructureKind::Barrier;
    const double outerMass = barriers ? d.wellMass : d.barrierMass;
    auto region = [&](int i) -> Region& { return project.regions[static_cast<std::size_t>(i)]; };
    auto strength = [&](int i) -> RegionStrength& {
        return project.strengths[static_cast<std::size_t>(i)];
    };

    region(1) = Region{d.boundary, 0, 0, 0, outerMass};
    strength(1) = RegionStrength{0, 0, 0};
    region(2) = Region{d.boundary + d.transport, 0, 0, 0, outerMass};
    strength(2) = RegionStrength{0, 1, 0};
    for (int i = 3; i <= n - 2; ++i) {
        const bool odd = i % 2 == 1;
        // Odd rows hold the named layer and even rows separate them: with 7 regions, a barrier
        // structure has barriers at 3 and 5 and a well at 4, a well structure the reverse.
        const bool barrierLayer = barriers == odd;
        const double width = barrierLayer ? d.barrierWidth : d.wellWidth;
        const double z = region(i - 1).z + width;
        if (barriers) {
            region(i) = odd ? Region{z, d.wellDepth, 0, d.wellDepth, d.barrierMass}
                            : Region{z, 0, 0, 0, d.wellMass};
            strength(i) = odd ? RegionStrength{0, 1, d.barrierStrength}
                              : RegionStrength{d.wellStrength, 1, d.wellStrength};
        } else {
            region(i) = odd ? Region{z, -d.wellDepth, 0, -d.wellDepth, d.wellMass}
                            : Region{z, 0, 0, 0, d.barrierMass};
            // A well's strength starts at the fixed 0.05, not at the default.
            strength(i) = odd ? RegionStrength{0.05, 1, d.wellStrength}
                              : RegionStrength{0, 1, d.barrierStrength};
        }
    }
    region(n - 1) = Region{region(n - 2).z + d.transport, 0, 0, 0, outerMass};
    strength(n - 1) = RegionStrength{0, 1, 0};
    region(n) = Region{region(n - 1).z + d.boundary, 0, 0, 0, outerMass};
    strength(n) = RegionStrength{0, 0, 0};
}

void BuildSquareStructure(SetupContext& context, StructureKind kind, int regionCount) {
    if (regionCount < 3 || regionCount > 2 * kMaxBarrierCount + 3) {
        return;
    }
    LayOutSquareRegions(context.project, kind, regionCount);
    resetScatteringSetup(context.project, context.run);
    // The flat inner rows still have step 0 here; the editor sets it to 1 whether the entries are
    // accepted or refused.
    EditRegionTable(context, RegionCountMode::KeepCount);
    runRefresh(context);
}

void BuildSquareStructureN(SetupContext& context, StructureKind kind) {
    int regionCount = context.project.regionCount;
    if (const auto entered = context.dialogs.barrierCount(BarrierCountValues{4})) {
        if (entered->count < 0 || entered->count > kMaxBarrierCount) {
            return;
        }
        // Four outer regions, c layers and c - 1 separators: 2 gives 7.
        regionCount = 2 * entered->count + 3;
    }
    BuildSquareStructure(context, kind, regionCount);
}

void ModifyQuantumStructure(SetupContext& context) {
    if (context.project.structureKind == StructureForm::regionTable) {
        EditRegionTable(context, RegionCountMode::AskCount);
    } else if (context.project.structureKind == StructureForm::piecewiseLinear) {
        EditLinearRows(context, LinearEditMode::WithDialogs);
    }
    runRefresh(context);
}
