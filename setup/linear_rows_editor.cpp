/*
 * Edits the rows of a piecewise-linear potential and cuts them into the flat regions held by the
 * project. EditLinearRows takes the boundary settings, moves the old rows to the new boundary
 * length, lets the pages overwrite a working copy, checks it and only then cuts and installs it.
 * Row 0 is no real row: its zEnd carries the boundary length, from which row 1 starts. Rows and
 * regions therefore count from 1. Row positions and piece lengths are in Å, while the project's dz
 * is in metres and its boundary mass in kilograms.
 */
#include "setup/linear_rows_editor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/project_file.h"
#include "model/units.h"
#include "setup/table_pages.h"

namespace {

const char* const kRefusedRowsMessage = "Please set different Linear Potential.";

// More regions than this cannot be a structure anyone meant to type; with the two boundary
// regions the cut table stays within what a project file may hold, so it reads back.
constexpr double kMaxCutRegions = kMaxProjectRows - 2;

// Both vectors run in parallel: the same index names the same region, and index 0 is a blank
// entry.
struct CutTable {
    std::vector<Region> regions;
    std::vector<RegionStrength> strengths;
};

// Placeholders join end to end: row 3 runs from 10300 to 10400 Å and row 4 starts at 10400. Their
// sloping potential calls for pieces of the spatial step, the same length pieceLengthAng would
// give.
LinearRow placeholderRow(int j, double dzAng) {
    return LinearRow{10000.0 + 100 * j, 10100.0 + 100 * j, 0.01, 0.03, 0.092, 0, dzAng};
}

double sliceCount(const LinearRow& row) {
    // Only whole pieces count: a 10 Å row in 3 Å pieces gives 3 slices. A piece length of 0 would
    // divide by zero, so countRowFaults tests it before calling.
    return std::trunc((row.zEnd - row.zStart) / row.pieceLength);
}

// Every row must have a mass above 0, end after it starts and be cut into pieces of a positive
// length; the last row is held to the same rule as the others, so no slice count is negative.
int countRowFaults(const std::vector<LinearRow>& rows, int count) {
    int faults = 0;
    // Summed as a double so that a huge count cannot overflow before it meets the limit. The int
    // casts in cutRows rely on this limit having been checked.
    double slices = 0;
    for (int j = 1; j <= count; ++j) {
        const LinearRow& row = rows[static_cast<std::size_t>(j)];
        faults += !(row.mass > 0);
        if (j < count) {
            faults += !(rows[static_cast<std::size_t>(j) + 1].zStart > row.zStart);
        }
        if (!(row.zEnd > row.zStart) || !(row.pieceLength > 0)) {
            ++faults;
        } else {
            slices += sliceCount(row);
        }
    }
    // Negated so that a sum that is NaN is refused too.
    if (!(slices <= kMaxCutRegions)) {
        ++faults;
    }
    return faults;
}

CutTable cutRows(const Project& project) {
    const std::vector<LinearRow>& rows = project.linear;
    const int rowCount = project.linearRows;
    const double boundary = rows[0].zEnd;
    const double boundaryMassMe = project.boundaryMass * units::kKilogramsToElectronMasses;
    // Starts at 2 for the left and right boundary regions.
    int regionCount = 2;
    for (int j = 1; j <= rowCount; ++j) {
        regionCount += static_cast<int>(sliceCount(rows[static_cast<std::size_t>(j)]));
    }
    CutTable cut;
    cut.regions.reserve(static_cast<std::size_t>(regionCount) + 1);
    cut.strengths.reserve(static_cast<std::size_t>(regionCount) + 1);
    cut.regions.push_back({});
    cut.strengths.push_back({});
    cut.regions.push_back({boundary, project.leftVolt, 1, project.leftVolt, boundaryMassMe});
    cut.strengths.push_back({0, 1, 0});
    for (int j = 1; j <= rowCount; ++j) {
        const LinearRow& row = rows[static_cast<std::size_t>(j)];
        const int slices = static_cast<int>(sliceCount(row));
        const double slope = (row.vEnd - row.vStart) / (row.zEnd - row.zStart);
        for (int m = 1; m <= slices; ++m) {
            // The potential of a slice is taken at its middle, cut to whole Å.
            const double zMiddle = std::trunc(row.zStart + (m - 0.5) * row.pieceLength);
            // For a row from 100 to 110 Å rising from 0 to 0.1 eV in 3 Å pieces, the first middle
            // is 101.5, cut to 101, which gives 0.01 eV; that region ends at 103 Å.
            const double v = row.vStart + slope * (zMiddle - row.zStart);
            cut.regions.push_back({row.zStart + m * row.pieceLength, v, 1, v, row.mass});
            cut.strengths.push_back({row.strength, 1, row.strength});
        }
    }
    const double lastEnd = rows[static_cast<std::size_t>(rowCount)].zEnd;
    // The right boundary is as long as the left one and is added after the end of the last row.
    cut.regions.push_back(
        {lastEnd + boundary, project.rightVolt, 1, project.rightVolt, boundaryMassMe});
    cut.strengths.push_back({0, 1, 0});
    return cut;
}

// Rows of a cancelled page keep their old start, so a later page can overlap an earlier one;
// the cut regions must still rise.
bool cutPositionsRise(const CutTable& cut) {
    // Begins at 2 because index 0 is the blank entry and region 1 has nothing before it. Equal
    // positions fail as well.
    for (std::size_t i = 2; i < cut.regions.size(); ++i) {
        if (!(cut.regions[i].z > cut.regions[i - 1].z)) {
            return false;
        }
    }
    return true;
}

void installCut(Project& project, CutTable cut) {
    // The count must be read before the vector is moved from.
    project.regionCount = static_cast<int>(cut.regions.size()) - 1;
    project.regions = std::move(cut.regions);
    project.strengths = std::move(cut.strengths);
}

void confirmPage(std::vector<LinearRow>& rows, const TablePage& page,
                 const LinearPageValues& values, double dz) {
    const std::size_t count = std::min(values.rows.size(), static_cast<std::size_t>(page.rowCount));
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t j = static_cast<std::size_t>(page.firstRow) + k;
        const LinearPageRow& v = values.rows[k];
        LinearRow& row = rows[j];
        // A start is never entered but taken from the end of the row before: with a boundary of
        // 100 and ends of 150 and 180, the rows are 100 to 150 and 150 to 180. Pages must
        // therefore be confirmed in ascending order.
        row.zStart = rows[j - 1].zEnd;
        row.zEnd = v.zEndAng;
        row.vStart = v.vStartEv;
        row.vEnd = v.vEndEv;
        row.mass = v.massMe;
        row.strength = v.strength;
        // Has to come last, since it reads the ends and potentials just stored.
        row.pieceLength = pieceLengthAng(row, dz);
    }
}

LinearPageValues pageValues(const std::vector<LinearRow>& rows, const TablePage& page) {
    LinearPageValues shown;
    for (int j = page.firstRow; j < page.firstRow + page.rowCount; ++j) {
        const LinearRow& row = rows[static_cast<std::size_t>(j)];
        shown.rows.push_back({j, row.zEnd, row.vStart, row.vEnd, row.mass, row.strength});
    }
    shown.page = page.number;
    shown.pageCount = page.pageCount;
    return shown;
}

}  // namespace

double pieceLengthAng(const LinearRow& row, double dzMetres) {
    // A flat row needs one region only, as its potential is the same at every point; a sloping one
    // is cut at the grid's own step.
    return row.vStart == row.vEnd ? row.zEnd - row.zStart : dzMetres * units::kMetresToAngstrom;
}

void CutLinearRowsIntoRegions(Project& project) {
    installCut(project, cutRows(project));
}

EditOutcome EditLinearRows(SetupContext& context, LinearEditMode mode) {
    Project& project = context.project;
    if (project.linear.size() < 2 || project.linearRows < 1) {
        return EditOutcome::Unchanged;
    }
    // Guards the copy below against a stored row count larger than the table.
    const int oldCount = std::min(project.linearRows, static_cast<int>(project.linear.size()) - 1);
    std::vector<LinearRow> backup(project.linear.begin(), project.linear.begin() + oldCount + 1);
    const double oldBoundary = project.linear[1].zStart;
    const StructureForm savedKind = project.structureKind;
    const double savedMass = project.boundaryMass;
    project.structureKind = StructureForm::piecewiseLinear;
    if (project.boundaryMass == 0) {
        project.boundaryMass = 0.092 * units::kElectronMassesToKilograms;
    }

    const LinearPotentialValues shown{oldCount, project.leftVolt, project.rightVolt, oldBoundary,
                                      project.boundaryMass * units::kKilogramsToElectronMasses};
    // Without dialogs the prefilled values count as the answer, so an import passes through the
    // same storing and checking as an entry by hand.
    const std::optional<LinearPotentialValues> entered =
        mode == LinearEditMode::WithDialogs ? context.dialogs.linearPotential(shown) : shown;
    // Too many rows are treated as Cancel. Kind and mass were changed before the dialog, so both
    // are put back here.
    if (!entered || entered->rows > kMaxTableRows) {
        project.structureKind = savedKind;
        project.boundaryMass = savedMass;
        return EditOutcome::Cancelled;
    }
    project.leftVolt = entered->leftVoltEv;
    project.rightVolt = entered->rightVoltEv;
    project.boundaryMass = entered->boundaryMassMe * units::kElectronMassesToKilograms;
    const double newBoundary = entered->boundaryLengthAng;
    const int newCount = entered->rows;
    project.defaults.boundary = newBoundary;
    const double shift = newBoundary - oldBoundary;
    // Moving both ends keeps each row's length: with the boundary going from 100 to 120 Å, a row
    // from 100 to 150 becomes 120 to 170. These moved rows prefill the pages and are also what a
    // refusal brings back.
    for (int j = 1; j <= oldCount; ++j) {
        backup[static_cast<std::size_t>(j)].zStart += shift;
        backup[static_cast<std::size_t>(j)].zEnd += shift;
    }
    backup[0] = LinearRow{};
    backup[0].zEnd = newBoundary;
    if (newCount < 1) {
        runRefresh(context);
        return EditOutcome::Unchanged;
    }

    const double dzAng = project.dz * units::kMetresToAngstrom;
    std::vector<LinearRow> rows(static_cast<std::size_t>(newCount) + 1);
    for (int j = 1; j <= newCount; ++j) {
        rows[static_cast<std::size_t>(j)] =
            j <= oldCount ? backup[static_cast<std::size_t>(j)] : placeholderRow(j, dzAng);
    }
    rows[0].zEnd = newBoundary;
    for (const TablePage& page : pagesForRows(newCount)) {
        const LinearPageValues shownPage = pageValues(rows, page);
        const std::optional<LinearPageValues> confirmed =
            mode == LinearEditMode::WithDialogs ? context.dialogs.linearPage(shownPage) : shownPage;
        // A cancelled page leaves its rows at their moved old values or placeholders; the
        // following pages are still shown.
        if (confirmed) {
            confirmPage(rows, page, *confirmed, project.dz);
        }
    }

    if (countRowFaults(rows, newCount) == 0) {
        // cutRows reads its rows from the project, so they are stored before the cut is known to
        // be good, and a cut that does not rise must end in the restoring lines below.
        project.linear = std::move(rows);
        project.linearRows = newCount;
        CutTable cut = cutRows(project);
        if (cutPositionsRise(cut)) {
            installCut(project, std::move(cut));
            runRefresh(context);
            return EditOutcome::Accepted;
        }
    }
    context.dialogs.message(kRefusedRowsMessage);
    project.linear = std::move(backup);
    project.linearRows = oldCount;
    runRefresh(context);
    return EditOutcome::Refused;
}
