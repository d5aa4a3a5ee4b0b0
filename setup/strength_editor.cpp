/*
 * Lets the user edit the strength sweep of each region, page by page, with two copies: one holds
 * the starting values that the pages show, the other collects the entries. The collected copy is
 * installed if it passes the checks, otherwise the starting copy is. Rows run from 1 and entry 0
 * is unused.
 */
#include "setup/strength_editor.h"

#include <algorithm>

#include "setup/table_pages.h"

namespace {

// Runs before the checks, which count a step of 0 as a fault even in a row that is not swept.
void fixUpFlatSteps(std::vector<RegionStrength>& table, int count) {
    for (int i = 2; i <= count - 1; ++i) {
        RegionStrength& s = table[static_cast<std::size_t>(i)];
        if (s.stop == s.start) {
            s.step = 1;
        }
    }
}

int countStrengthFaults(const std::vector<RegionStrength>& table, int count) {
    int faults = 0;
    for (int i = 2; i <= count - 1; ++i) {
        const RegionStrength& s = table[static_cast<std::size_t>(i)];
        faults += s.step == 0;
        faults += s.start < 0;
        faults += s.stop < s.start;
    }
    return faults;
}

}  // namespace

void EditStrengths(SetupContext& context, bool applyGlobal) {
    Project& project = context.project;
    const int count = project.regionCount;
    // The pages show each region's position, so the region table must reach row count.
    if (count < 1 || static_cast<int>(project.regions.size()) <= count) {
        return;
    }
    // Every row starts at 1, 1, 1 if the project's strength table is too short to cover all
    // regions.
    std::vector<RegionStrength> working(static_cast<std::size_t>(count) + 1,
                                        RegionStrength{1, 1, 1});
    if (static_cast<int>(project.strengths.size()) > count) {
        std::copy(project.strengths.begin(), project.strengths.begin() + count + 1,
                  working.begin());
    }
    if (applyGlobal) {
        const double global = project.defaults.wellStrength;
        // The first two and the last two rows are left alone: with 7 regions, rows 3 to 5 take the
        // global value, and below 5 regions no row does.
        for (int i = 3; i <= count - 2; ++i) {
            working[static_cast<std::size_t>(i)] = RegionStrength{global, 0, global};
        }
    }

    std::vector<RegionStrength> edited = working;
    for (const TablePage& page : pagesForRows(count)) {
        StrengthPageValues shown;
        for (int i = page.firstRow; i < page.firstRow + page.rowCount; ++i) {
            const RegionStrength& s = working[static_cast<std::size_t>(i)];
            shown.rows.push_back(
                {i, project.regions[static_cast<std::size_t>(i)].z, s.start, s.step, s.stop});
        }
        shown.page = page.number;
        shown.pageCount = page.pageCount;
        const std::optional<StrengthPageValues> entered = context.dialogs.strengthPage(shown);
        // Cancel leaves this page's rows at their starting values; the remaining pages still
        // follow.
        if (!entered) {
            continue;
        }
        const std::size_t rows = std::min(entered->rows.size(), shown.rows.size());
        for (std::size_t k = 0; k < rows; ++k) {
            const StrengthPageRow& e = entered->rows[k];
            edited[static_cast<std::size_t>(page.firstRow) + k] = {e.start, e.step, e.stop};
        }
    }
    fixUpFlatSteps(edited, count);
    if (countStrengthFaults(edited, count) > 0) {
        context.dialogs.message("Please set different interaction strengths.");
        // The working copy holds steps of 0 where the global value was applied; it gets the
        // same fix-up so that the engine can count its values.
        fixUpFlatSteps(working, count);
        project.strengths = std::move(working);
        return;
    }
    project.strengths = std::move(edited);
    updateStrengthCounts(project, context.run.strengthCounts, context.run.strengthCombinations);
}
