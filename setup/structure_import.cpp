/*
 * Reads a text file into a structure table and installs it in the project in one of three ways,
 * chosen by the table's layout. Region tables are checked on a copy of the project and taken whole
 * or not at all; row lists and point lists become piecewise-linear rows that are handed to the
 * rows editor without dialogs. Unless the import was refused or cancelled on the way, the
 * scattering setup is then reset and the refresh runs, in that order.
 */
#include "setup/structure_import.h"

#include "engine/grid.h"
#include "model/number_text.h"
#include "model/text_file.h"
#include "setup/linear_rows_editor.h"
#include "setup/region_table_editor.h"
#include "setup/scattering_reset.h"
#include "setup/table_pages.h"

namespace {

const char* const kRefusedTableMessage = "Please set different Quantum Structure.";

// The problem must read on from the path and carry no full stop, as in "is too large"; the
// sentence is closed here.
std::string notImported(const std::string& path, const std::string& problem) {
    return "The file " + path + " " + problem + ". Nothing was imported.";
}

// Inner strength sweeps must have a step the engine can count values with.
int countStrengthFaults(const std::vector<RegionStrength>& strengths, int count) {
    int faults = 0;
    for (int i = 2; i <= count - 1; ++i) {
        const RegionStrength& s = strengths[static_cast<std::size_t>(i)];
        // The zero test comes first and guards the division. From 0.1 to 0.3 with step -0.1 gives
        // about -2, a fault. Unlike in the editors, a flat row of step 0 is refused here rather
        // than given step 1.
        faults += s.step == 0 || (s.stop - s.start) / s.step < 0;
    }
    return faults;
}

bool importRegionTable(SetupContext& context, const StructureTable& table) {
    const int count = static_cast<int>(table.records.size());
    std::vector<Region> regions(static_cast<std::size_t>(count) + 1);
    std::vector<RegionStrength> strengths(static_cast<std::size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
        // Records count from 0 and rows from 1. Column 0 is not read, so the order of the records
        // alone numbers the regions; each record needs nine values.
        const std::vector<double>& r = table.records[static_cast<std::size_t>(i) - 1];
        regions[static_cast<std::size_t>(i)] = Region{r[1], r[2], r[3], r[4], r[5]};
        strengths[static_cast<std::size_t>(i)] = RegionStrength{r[6], r[7], r[8]};
    }
    // The editor's checks do not cover everything the engine needs (region 1 must end right of
    // 0 Å, for one), so the table must also pass the engine's own check before it is taken.
    Project candidate = context.project;
    candidate.structureKind = StructureForm::regionTable;
    candidate.regionCount = count;
    candidate.regions = std::move(regions);
    candidate.strengths = std::move(strengths);
    // The count is tested first, and the engine's check sees only a table that passed the others.
    if (count < 3 || countRegionTableFaults(candidate.regions, count) > 0 ||
        countStrengthFaults(candidate.strengths, count) > 0 || !CheckStructure(candidate)) {
        context.dialogs.message(kRefusedTableMessage);
        return false;
    }
    context.project = std::move(candidate);
    return true;
}

void finishRow(LinearRow& row, double dz) {
    row.pieceLength = pieceLengthAng(row, dz);
}

// Row 0 is a placeholder that ends where the first real row starts, so at least one real row is
// needed. The count leaves it out and must be taken before the rows are moved away.
void installRowsAndCut(SetupContext& context, std::vector<LinearRow> rows) {
    Project& project = context.project;
    rows[0] = LinearRow{};
    rows[0].zEnd = rows[1].zStart;
    project.structureKind = StructureForm::piecewiseLinear;
    project.linearRows = static_cast<int>(rows.size()) - 1;
    project.linear = std::move(rows);
    EditLinearRows(context, LinearEditMode::WithoutDialogs);
}

void importRowList(SetupContext& context, const StructureTable& table) {
    std::vector<LinearRow> rows(table.records.size() + 1);
    for (std::size_t j = 1; j < rows.size(); ++j) {
        const std::vector<double>& r = table.records[j - 1];
        rows[j] = LinearRow{r[0], r[1], r[2], r[3], r[4], r[5], 0};
        finishRow(rows[j], context.project.dz);
    }
    installRowsAndCut(context, std::move(rows));
}

bool importPointList(SetupContext& context, const StructureTable& table) {
    Project& project = context.project;
    const ImportParameterValues shown{project.defaults.boundary, project.defaults.wellMass, 0, 0,
                                      project.defaults.wellStrength};
    const std::optional<ImportParameterValues> entered = context.dialogs.importParameters(shown);
    // Leaving here keeps the project untouched, since the entered voltages are stored only
    // afterwards.
    if (!entered) {
        return false;
    }
    project.leftVolt = entered->leftVoltEv;
    project.rightVolt = entered->rightVoltEv;
    const double boundary = entered->boundaryLengthAng;
    // N points make N - 1 rows, with entry 0 spare, and every position moves right by the boundary
    // length. With a boundary of 100, the points (0, 0.1) and (50, 0.3) give row 1 from 100 to 150
    // with the potential running from 0.1 to 0.3.
    std::vector<LinearRow> rows(table.records.size());
    for (std::size_t j = 1; j < rows.size(); ++j) {
        const std::vector<double>& from = table.records[j - 1];
        const std::vector<double>& to = table.records[j];
        rows[j] = LinearRow{boundary + from[0], boundary + to[0],  from[1], to[1],
                            entered->massMe,    entered->strength, 0};
        finishRow(rows[j], project.dz);
    }
    installRowsAndCut(context, std::move(rows));
    return true;
}

}  // namespace

FileDialogRequest importFileRequest() {
    return FileDialogRequest{"Import Potential Structure from Text File",
                             "ZEL Structure Data (*.txt)|*.txt||", "txt", ""};
}

void ImportStructureFile(SetupContext& context) {
    const std::optional<std::string> path = context.dialogs.openFile(importFileRequest());
    if (!path) {
        return;
    }
    std::string text;
    const FileRead read = readFileWithin(*path, kMaxStructureTableBytes, text);
    if (read != FileRead::Done) {
        // The wording for a failed read follows the path directly; the other refusals need "is" in
        // front.
        const std::string why =
            FileRefusalText(read, kMaxStructureTableBytes, "an importable structure table");
        context.dialogs.message(notImported(*path, read == FileRead::Failed ? why : "is " + why));
        return;
    }
    ImportStructureText(context, *path, text);
}

// The path serves only for the messages; the text is already in memory.
void ImportStructureText(SetupContext& context, const std::string& path, const std::string& text) {
    std::string problem;
    const std::optional<StructureTable> table = readStructureTable(text, problem);
    if (!table) {
        context.dialogs.message(notImported(path, problem));
        return;
    }
    // The rows editor takes no more rows than can be typed in; told here, with the count, instead
    // of the editor's silent refusal.
    const bool points = table->layout == StructureTableLayout::PointList;
    const std::size_t rows = table->records.size() - (points ? 1 : 0);
    if (table->layout != StructureTableLayout::RegionTable && rows > kMaxTableRows) {
        context.dialogs.message(notImported(
            path,
            "holds " + formatInt(static_cast<long long>(rows)) + " rows" +
                (points ? " (" + formatInt(static_cast<long long>(rows) + 1) + " points)" : "") +
                "; a piecewise-linear structure has at most " + formatInt(kMaxTableRows) +
                " rows"));
        return;
    }
    switch (table->layout) {
        case StructureTableLayout::RegionTable:
            if (!importRegionTable(context, *table)) {
                return;
            }
            break;
        case StructureTableLayout::RowList:
            importRowList(context, *table);
            break;
        case StructureTableLayout::PointList:
            if (!importPointList(context, *table)) {
                return;
            }
            break;
    }
    resetScatteringSetup(context.project, context.run);
    runRefresh(context);
}
