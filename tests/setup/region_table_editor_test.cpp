/*
 * Checks the region table editor and the commands that open it. The editor can first ask for a
 * count, then shows the regions in pages of three and checks the edited table as a whole. A good
 * table is stored with strength rows to match, and a faulty one gives a single message and brings
 * the previous table back. Tests lay out a structure first, queue one answer for each dialog in
 * order, and compare the project with a copy taken before the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "setup/region_table_editor.h"
#include "setup/square_structure.h"
#include "support/setup_harness.h"

namespace {

// The tests compare the full list of messages with this text, so a second message would fail them
// too.
const char* const kRefused = "Please set different Quantum Structure.";

// A square structure of `count` regions, laid out and accepted, with distinct strength rows.
void layOut(SetupHarness& h, int count) {
    LayOutSquareRegions(h.project, StructureKind::Barrier, count);
    h.project.structureKind = StructureForm::regionTable;
    // Row 4 gets 0.04, for example, so a strength that is lost, reset or moved to another index
    // shows up in the comparison.
    for (int i = 1; i <= count; ++i) {
        h.project.strengths[static_cast<std::size_t>(i)] = {0.01 * i, 1, 0.01 * i};
    }
}

std::vector<double> positions(const Project& p) {
    std::vector<double> z;
    // Element 0 of the table is not a region, so the loop starts at 1. In the result region 1 is
    // at index 0.
    for (int i = 1; i <= p.regionCount; ++i) {
        z.push_back(p.regions[static_cast<std::size_t>(i)].z);
    }
    return z;
}

// Edits one row of the first page.
void editFirstPageRow(SetupHarness& h, int rowOnPage,
                      const std::function<void(RegionPageRow&)>& edit) {
    // The lambda runs later, when the dialog opens, so it captures by value: a captured reference
    // to edit could outlive the caller's temporary. The row counts from 0, so row 2 is region 3,
    // and at() throws if the page has no such row.
    h.dialogs.okWith<RegionPageValues>(
        [=](RegionPageValues& v) { edit(v.rows.at(static_cast<std::size_t>(rowOnPage))); });
}

}  // namespace

TEST(RegionTableEditor, PagesInThreesThenTwoOrOne) {
    for (const auto& [count, sizes] : std::vector<std::pair<int, std::vector<std::size_t>>>{
             {3, {3}}, {4, {3, 1}}, {8, {3, 3, 2}}, {9, {3, 3, 3}}}) {
        SCOPED_TRACE(count);
        SetupHarness h;
        // Starting from nine regions means that each count asked for keeps or lowers the number,
        // and no placeholder rows appear.
        layOut(h, 9);
        h.dialogs.ok(RegionCountValues{count});
        // One Cancel is queued for each page, because cancelling a page does not stop the next one
        // from opening.
        h.dialogs.cancel<RegionPageValues>(static_cast<int>(sizes.size()));
        EditRegionTable(h.context, RegionCountMode::AskCount);
        const auto pages = h.dialogs.shownOf<RegionPageValues>();
        ASSERT_EQ(pages.size(), sizes.size());
        for (std::size_t k = 0; k < pages.size(); ++k) {
            EXPECT_EQ(pages[k].rows.size(), sizes[k]);
            // Pages are full until the last, so page index 2 starts at region 7.
            EXPECT_EQ(pages[k].rows[0].region, static_cast<int>(3 * k + 1));
            EXPECT_EQ(pages[k].page, static_cast<int>(k + 1));
            EXPECT_EQ(pages[k].pageCount, static_cast<int>(sizes.size()));
        }
    }
}

TEST(RegionTableEditor, FaultsShowOneMessageAndRestoreThePreviousTable) {
    struct Case {
        const char* what;
        // Counted from 0, so row 1 is region 2.
        int row;  // on the first page
        std::function<void(RegionPageRow&)> edit;
    };
    const std::vector<Case> cases = {
        {"zero mass", 0, [](RegionPageRow& r) { r.massMe = 0; }},
        {"equal neighbour positions", 1, [](RegionPageRow& r) { r.zAng = 10000; }},
        {"falling position", 2, [](RegionPageRow& r) { r.zAng = 10100; }},
        {"zero step between different values", 1,
         [](RegionPageRow& r) {
             // The start stays at its laid-out value. A zero step is refused only because the stop
             // now differs from it; in a flat row it would be accepted.
             r.vStopEv = 0.1;
             r.vStepEv = 0;
         }},
        {"step running against the sweep", 1,
         [](RegionPageRow& r) {
             r.vStartEv = 0;
             r.vStopEv = 0.1;
             r.vStepEv = -0.01;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupHarness h;
        layOut(h, 5);
        // A full copy, because the editor changes the project in place.
        const Project before = h.project;
        editFirstPageRow(h, c.row, c.edit);
        // Five regions take two pages. The second is still shown after a faulty first one, since
        // the check comes after the last page.
        h.dialogs.okUnchanged<RegionPageValues>();
        EXPECT_EQ(EditRegionTable(h.context, RegionCountMode::KeepCount), EditOutcome::Refused);
        EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{kRefused});
        EXPECT_EQ(positions(h.project), positions(before));
        // The fields compared here are those that the cases edit, so a partial restore would be
        // noticed.
        EXPECT_EQ(h.project.regions[2].vStop, before.regions[2].vStop);
        EXPECT_EQ(h.project.regions[1].mass, before.regions[1].mass);
        EXPECT_EQ(h.project.strengths[4].start, before.strengths[4].start);
    }
}

TEST(RegionTableEditor, AFlatRowWithAZeroStepIsFixedUpToStepOne) {
    SetupHarness h;
    layOut(h, 5);
    editFirstPageRow(h, 2, [](RegionPageRow& r) {
        r.vStartEv = r.vStopEv = 0.3;
        r.vStepEv = 0;
    });
    h.dialogs.okUnchanged<RegionPageValues>();
    EXPECT_EQ(EditRegionTable(h.context, RegionCountMode::KeepCount), EditOutcome::Accepted);
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(h.project.regions[3].vStart, 0.3);
    EXPECT_EQ(h.project.regions[3].vStep, 1);
    // The boundary rows keep step 0.
    EXPECT_EQ(h.project.regions[1].vStep, 0);
}

TEST(RegionTableEditor, RaisingTheCountWithoutEditsFailsOnThePlaceholders) {
    SetupHarness h;
    layOut(h, 5);
    const Project before = h.project;
    h.dialogs.ok(RegionCountValues{9});
    // Nine regions make three pages. Accepting them unchanged leaves rows 6 to 9 with their
    // placeholders.
    h.dialogs.okUnchanged<RegionPageValues>(3);
    EXPECT_EQ(EditRegionTable(h.context, RegionCountMode::AskCount), EditOutcome::Refused);
    EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{kRefused});
    EXPECT_EQ(h.project.regionCount, 5);
    EXPECT_EQ(positions(h.project), positions(before));
    EXPECT_EQ(h.project.strengths.size(), before.strengths.size());
    // The added rows were shown with their placeholders.
    const RegionPageRow added = h.dialogs.shownOf<RegionPageValues>()[1].rows[2];
    EXPECT_EQ(added.region, 6);
    EXPECT_EQ(added.zAng, 60000);
    EXPECT_EQ(added.vStartEv, -0.02);
    EXPECT_EQ(added.vStopEv, -0.03);
}

TEST(RegionTableEditor, RaisingTheCountWithEditedRowsGivesNewStrengthRows) {
    SetupHarness h;
    layOut(h, 5);
    h.dialogs.ok(RegionCountValues{7});
    // Page one holds old rows only. The second page holds regions 4 to 6 and the third only region
    // 7, so the edits below start at index 1 of page two.
    h.dialogs.okUnchanged<RegionPageValues>();
    h.dialogs.okWith<RegionPageValues>([](RegionPageValues& v) {
        v.rows[1].zAng = 20550;  // row 5 becomes inner, row 6 transport, row 7 the boundary
        // Start and stop are made equal so that the row is flat and its step cannot be at fault.
        v.rows[1].vStartEv = v.rows[1].vStopEv = 0;
        v.rows[2].zAng = 20750;
        v.rows[2].vStartEv = v.rows[2].vStopEv = 0;
    });
    h.dialogs.okWith<RegionPageValues>([](RegionPageValues& v) { v.rows[0].zAng = 30750; });
    EXPECT_EQ(EditRegionTable(h.context, RegionCountMode::AskCount), EditOutcome::Accepted);
    const auto& s = h.project.strengths;
    ASSERT_EQ(s.size(), 8u);
    // The value from the layout, 0.01 * 4.
    EXPECT_DOUBLE_EQ(s[4].start, 0.04);  // rows 1..oldN−1 keep theirs
    // Row 5 had 0.05, but as the old last row it was a boundary. Now that it lies inside, it gets
    // the same new strength as row 6.
    for (int i : {5, 6}) {
        EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(i)].start, 0.1);
        EXPECT_EQ(s[static_cast<std::size_t>(i)].step, 1);
    }
    // The last region is a boundary, so its strength is cleared, step included.
    EXPECT_EQ(s[7].start, 0);
    EXPECT_EQ(s[7].step, 0);
}

TEST(RegionTableEditor, LoweringTheCountKeepsTheFirstRowsAndStrengths) {
    SetupHarness h;
    layOut(h, 9);
    const Project before = h.project;
    h.dialogs.ok(RegionCountValues{7});
    h.dialogs.okUnchanged<RegionPageValues>(2);
    // Row 7 keeps the position of old row 7; it must end after row 6, which it does.
    h.dialogs.okUnchanged<RegionPageValues>();
    EXPECT_EQ(EditRegionTable(h.context, RegionCountMode::AskCount), EditOutcome::Accepted);
    ASSERT_EQ(h.project.regionCount, 7);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(h.project.regions[static_cast<std::size_t>(i)].z,
                  before.regions[static_cast<std::size_t>(i)].z);
    }
    ASSERT_EQ(h.project.strengths.size(), 8u);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(h.project.strengths[static_cast<std::size_t>(i)].start,
                  before.strengths[static_cast<std::size_t>(i)].start);
    }
    // Row 7 was an inner row with strength 0.07. As the new last row it becomes the boundary, and
    // its strength is cleared instead of kept.
    EXPECT_EQ(h.project.strengths[7].start, 0);
    EXPECT_EQ(h.project.strengths[7].step, 0);
    EXPECT_EQ(h.project.strengths[7].stop, 0);
}

TEST(RegionTableEditor, CancelOrAnUnusableCountChangesNothing) {
    // A structure needs at least three regions, so 2 is dropped like a Cancel: no pages open and
    // no message appears.
    for (const std::optional<int> entered : {std::optional<int>(), std::optional<int>(2)}) {
        SCOPED_TRACE(entered ? "an unusable count of 2" : "the dialog cancelled");
        SetupHarness h;
        layOut(h, 5);
        // Another form is set first, so that the change made on entry can be seen.
        h.project.structureKind = StructureForm::piecewiseLinear;
        if (entered) {
            h.dialogs.ok(RegionCountValues{*entered});
        } else {
            h.dialogs.cancel<RegionCountValues>();
        }
        EditRegionTable(h.context, RegionCountMode::AskCount);
        EXPECT_EQ(h.project.regionCount, 5);
        // Five regions and the unused element 0.
        EXPECT_EQ(h.project.regions.size(), 6u);
        EXPECT_TRUE(h.dialogs.messages.empty());
        EXPECT_EQ(h.project.structureKind,
                  StructureForm::regionTable);  // set on entry all the same
    }
}

TEST(ModifyQuantumStructure, RunsTheRefreshEvenAfterCancel) {
    SetupHarness h;
    layOut(h, 5);
    // The region table form leads the command to the count dialog, which is the only one that
    // needs an answer here.
    h.dialogs.cancel<RegionCountValues>();
    ModifyQuantumStructure(h.context);
    EXPECT_EQ(h.refreshes, 1);
}

TEST(ModifyQuantumStructure, DoesNothingButRefreshWithoutAStructureKind) {
    SetupHarness h;
    layOut(h, 5);
    h.project.structureKind = StructureForm::none;
    ModifyQuantumStructure(h.context);
    // The regions are there, but the form decides which editor opens, and none opens no dialog.
    EXPECT_EQ(h.dialogs.dialogsShown(), 0u);
    EXPECT_EQ(h.refreshes, 1);
}

TEST(SquareStructure, AFailedReviewReturnsToTheDefaultLayout) {
    SetupHarness h;
    // The third row is region 3, the barrier. Its laid-out mass of 0.092 differs clearly from the
    // entered -1.
    h.dialogs.okWith<RegionPageValues>([](RegionPageValues& v) { v.rows[2].massMe = -1; });
    h.dialogs.okUnchanged<RegionPageValues>();
    BuildSquareStructure(h.context, StructureKind::Barrier, 5);
    EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{kRefused});
    // The table restored is the new layout itself, not the empty project from before the command.
    EXPECT_EQ(h.project.regions[3].mass, 0.092);
    // The layout comes back with its flat inner rows fixed up, so the engine can count them.
    EXPECT_EQ(h.project.regions[3].vStep, 1);
    EXPECT_EQ(h.project.regions[2].vStep, 1);
    // The boundary row is flat too, but its step stays 0.
    EXPECT_EQ(h.project.regions[1].vStep, 0);
    EXPECT_EQ(h.refreshes, 1);
}
