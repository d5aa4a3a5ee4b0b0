/*
 * Builds triangular barriers or wells as piecewise-linear rows: a flat outer row at each end and,
 * between them, a rising and a falling half for each triangle with a flat spacer before the next.
 * The rows are written straight into the project and then handed to the rows editor, so the old
 * rows are kept aside until the editor returns. A count typed by the user is turned into a row
 * count and takes the same path.
 */
#include "setup/triangle_structure.h"

#include "model/units.h"
#include "setup/linear_rows_editor.h"
#include "setup/table_pages.h"

// Needs a rowCount of at least 2, for the two outer rows; BuildTriangleStructure checks this
// before calling.
void LayOutTriangleRows(Project& project, StructureKind kind, int rowCount) {
    const Defaults& d = project.defaults;
    const bool barriers = kind == StructureKind::Barrier;
    const double outerMass = barriers ? d.wellMass : d.barrierMass;
    const double dzAng = project.dz * units::kMetresToAngstrom;
    project.boundaryMass = outerMass * units::kElectronMassesToKilograms;
    project.linear.assign(static_cast<std::size_t>(rowCount) + 1, LinearRow{});
    project.linearRows = rowCount;
    auto row = [&](int j) -> LinearRow& { return project.linear[static_cast<std::size_t>(j)]; };

    row(0).zEnd = d.boundary;
    row(1) = LinearRow{d.boundary, d.boundary + d.transport, 0, 0, outerMass, 0, d.transport};
    for (int j = 2; j <= rowCount - 1; ++j) {
        // Each row starts where the one before it ends, so the rows must be filled in ascending
        // order.
        const double start = row(j - 1).zEnd;
        auto segment = [&](double width, double vStart, double vEnd, double mass, double strength,
                           double piece) {
            row(j) = LinearRow{start, start + width, vStart, vEnd, mass, strength, piece};
        };
        // For 7 rows, j = 2 to 6 gives phases 2, 0, 1, 2, 0: slope up, slope down, spacer, slope
        // up, slope down (mirrored for wells). Sloped rows get the grid step as their piece, flat
        // rows their whole width.
        const int phase = j % 3;
        if (barriers) {
            if (phase == 2) {
                segment(d.barrierWidth / 2, 0, d.wellDepth, d.barrierMass, 0, dzAng);
            } else if (phase == 0) {
                segment(d.barrierWidth / 2, d.wellDepth, 0, d.barrierMass, 0, dzAng);
            } else {
                segment(d.wellWidth, 0, 0, d.wellMass, d.wellStrength, d.wellWidth);
            }
        } else {
            if (phase == 2) {
                segment(d.wellWidth / 2, 0, -d.wellDepth, d.wellMass, d.wellStrength, dzAng);
            } else if (phase == 0) {
                segment(d.wellWidth / 2, -d.wellDepth, 0, d.wellMass, d.wellStrength, dzAng);
            } else {
                segment(d.barrierWidth, 0, 0, d.barrierMass, 0, d.barrierWidth);
            }
        }
    }
    const double lastStart = row(rowCount - 1).zEnd;
    row(rowCount) = LinearRow{lastStart, lastStart + d.transport, 0, 0, outerMass, 0, d.transport};
}

void BuildTriangleStructure(SetupContext& context, StructureKind kind, int rowCount) {
    Project& project = context.project;
    if (rowCount < 2 || rowCount > 3 * kMaxBarrierCount + 1) {
        return;
    }
    // Copied before the layout overwrites them; these three values are all that LayOutTriangleRows
    // changes in the project.
    const std::vector<LinearRow> previousRows = project.linear;
    const int previousCount = project.linearRows;
    const double previousMass = project.boundaryMass;
    LayOutTriangleRows(project, kind, rowCount);
    if (EditLinearRows(context, LinearEditMode::WithDialogs) == EditOutcome::Cancelled) {
        project.linear = previousRows;
        project.linearRows = previousCount;
        project.boundaryMass = previousMass;
    }
}

void BuildTriangleStructureN(SetupContext& context, StructureKind kind) {
    int rowCount = context.project.linearRows;
    if (const auto entered = context.dialogs.barrierCount(BarrierCountValues{4})) {
        // Checked before the multiplication, so 3 * count + 1 is at most 30001. A count of 0
        // passes here, but its single row is turned down by BuildTriangleStructure.
        if (entered->count < 0 || entered->count > kMaxBarrierCount) {
            return;
        }
        rowCount = 3 * entered->count + 1;
    }
    BuildTriangleStructure(context, kind, rowCount);
}
