/*
 * Edits the table of regions on a working copy: the rows are laid out for the wanted count, shown
 * page by page, given a usable step where the potential is flat, and then checked as a whole. Only
 * a table without faults replaces the project's, and the strength table is then re-laid to match
 * its length. Tables hold count + 1 entries and rows run from 1, so entry 0 is unused.
 */
#include "setup/region_table_editor.h"

#include <algorithm>

#include "setup/table_pages.h"

namespace {

const char* const kRefusedTableMessage = "Please set different Quantum Structure.";

// Rows added by a larger count: their backward-running potential fails the checks unless the
// user edits them.
Region placeholderRegion(int row) {
    return Region{10000.0 * row, -0.02, 1, -0.03, 0.092};
}

void showPage(SetupContext& context, std::vector<Region>& regions, const TablePage& page) {
    RegionPageValues shown;
    for (int i = page.firstRow; i < page.firstRow + page.rowCount; ++i) {
        const Region& r = regions[static_cast<std::size_t>(i)];
        shown.rows.push_back({i, r.z, r.vStart, r.vStep, r.vStop, r.mass});
    }
    shown.page = page.number;
    shown.pageCount = page.pageCount;
    const std::optional<RegionPageValues> entered = context.dialogs.regionPage(shown);
    // Cancelling a page keeps its rows as they were; the caller still shows the pages after it.
    if (!entered) {
        return;
    }
    // Replies are matched by position, not by the region number they carry, and the smaller size
    // keeps a reply of another length inside this page.
    const std::size_t rows = std::min(entered->rows.size(), shown.rows.size());
    for (std::size_t k = 0; k < rows; ++k) {
        const RegionPageRow& e = entered->rows[k];
        Region& r = regions[static_cast<std::size_t>(page.firstRow) + k];
        r = Region{e.zAng, e.vStartEv, e.vStepEv, e.vStopEv, e.massMe};
    }
}

// An inner row whose potential is not swept gets step 1.
void fixUpFlatSteps(std::vector<Region>& table, int count) {
    for (int i = 2; i <= count - 1; ++i) {
        Region& r = table[static_cast<std::size_t>(i)];
        if (r.vStop == r.vStart) {
            r.vStep = 1;
        }
    }
}

RegionStrength keptStrength(const Project& project, int row) {
    if (row < static_cast<int>(project.strengths.size())) {
        return project.strengths[static_cast<std::size_t>(row)];
    }
    return RegionStrength{0.1, 1, 0.1};
}

// Rows below the old last row keep their values, and the new last row gets zeros. When the table
// grows, the old last row becomes an inner one, so its values give way to the default: from 5 to 7
// regions, rows 1 to 4 are kept, rows 5 and 6 get 0.1, 1, 0.1, and row 7 is zero.
void relayStrengths(Project& project, int oldCount, int newCount) {
    std::vector<RegionStrength> strengths(static_cast<std::size_t>(newCount) + 1);
    for (int i = 1; i <= newCount - 1; ++i) {
        strengths[static_cast<std::size_t>(i)] = (newCount <= oldCount || i < oldCount)
                                                     ? keptStrength(project, i)
                                                     : RegionStrength{0.1, 1, 0.1};
    }
    strengths[static_cast<std::size_t>(newCount)] = RegionStrength{0, 0, 0};
    project.strengths = std::move(strengths);
}

}  // namespace

int countRegionTableFaults(const std::vector<Region>& regions, int count) {
    if (count < 1 || static_cast<int>(regions.size()) <= count) {
        return 1;
    }
    auto row = [&](int i) -> const Region& { return regions[static_cast<std::size_t>(i)]; };
    int faults = 0;
    for (int i = 1; i <= count; ++i) {
        // Written as a negated comparison so that a NaN mass counts as a fault too; the position
        // check below works the same way.
        faults += !(row(i).mass > 0);
    }
    for (int i = 2; i <= count - 1; ++i) {
        faults += row(i).vStep == 0;
    }
    for (int i = 1; i <= count - 1; ++i) {
        faults += !(row(i + 1).z > row(i).z);
    }
    // The division needs non-zero steps, so the direction is judged only once the checks above
    // found nothing. From 0 to 0.2 with step -0.1 gives -2, a fault.
    if (faults == 0) {
        for (int i = 2; i <= count - 1; ++i) {
            faults += (row(i).vStop - row(i).vStart) / row(i).vStep < 0;
        }
    }
    return faults;
}

EditOutcome EditRegionTable(SetupContext& context, RegionCountMode mode) {
    Project& project = context.project;
    const int oldCount = project.regionCount;
    std::vector<Region> backup(static_cast<std::size_t>(std::max(oldCount, 0)) + 1);
    for (int i = 1; i <= oldCount && i < static_cast<int>(project.regions.size()); ++i) {
        backup[static_cast<std::size_t>(i)] = project.regions[static_cast<std::size_t>(i)];
    }
    project.structureKind = StructureForm::regionTable;

    int count = oldCount;
    if (mode == RegionCountMode::AskCount) {
        const auto entered = context.dialogs.regionCount({oldCount});
        if (!entered) {
            return EditOutcome::Cancelled;
        }
        count = entered->count;
    }
    if (count < 3 || count > kMaxTableRows) {
        return EditOutcome::Unchanged;
    }

    std::vector<Region> table(static_cast<std::size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
        table[static_cast<std::size_t>(i)] =
            i <= oldCount ? backup[static_cast<std::size_t>(i)] : placeholderRegion(i);
    }
    for (const TablePage& page : pagesForRows(count)) {
        showPage(context, table, page);
    }
    // Must come before the checks, which count a step of 0 in an inner row as a fault even where
    // nothing is swept.
    fixUpFlatSteps(table, count);

    if (countRegionTableFaults(table, count) > 0) {
        context.dialogs.message(kRefusedTableMessage);
        project.regionCount = oldCount;
        if (oldCount >= 3) {
            // A fresh square layout has flat inner rows of step 0, which the engine cannot
            // count; the restored table gets the same fix-up as an accepted one.
            fixUpFlatSteps(backup, oldCount);
            project.regions = std::move(backup);
        } else {
            project.regions.clear();
        }
        return EditOutcome::Refused;
    }

    project.regions = std::move(table);
    project.regionCount = count;
    relayStrengths(project, oldCount, count);
    return EditOutcome::Accepted;
}
