/*
 * Checks how rows of piecewise linear potential are laid out, edited in dialogs and cut into the
 * flat regions of the region table. The layout fills the rows, the editor shows a potential dialog
 * and then pages of three rows, and accepted rows are cut into regions, with a boundary region
 * added at each end. Refused edits put the old rows back and leave the region table alone. Tests
 * that call the editor directly must lay out rows first, and the queued answers must follow the
 * order of the dialogs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "setup/linear_rows_editor.h"
#include "setup/triangle_structure.h"
#include "support/setup_harness.h"

namespace {

const char* const kRefused = "Please set different Linear Potential.";

std::vector<double> regionPositions(const Project& p) {
    std::vector<double> z;
    // Regions are numbered from 1 and element 0 of the table is not a region, so the loop skips
    // it. The result does start at 0: its first entry belongs to region 1.
    for (int i = 1; i <= p.regionCount; ++i) {
        z.push_back(p.regions[static_cast<std::size_t>(i)].z);
    }
    return z;
}

std::vector<double> rowEnds(const Project& p) {
    std::vector<double> z;
    // Here element 0 counts: its end is the end of the left boundary, where row 1 begins. Four
    // rows therefore give five positions.
    for (int j = 0; j <= p.linearRows; ++j) {
        z.push_back(p.linear[static_cast<std::size_t>(j)].zEnd);
    }
    return z;
}

}  // namespace

TEST(TriangleStructure, OneBarrierIsCutIntoFortyRegions) {
    SetupHarness h;
    h.dialogs.okUnchanged<LinearPotentialValues>();
    // Four rows fill one page of three and a second page with a single row.
    h.dialogs.okUnchanged<LinearPageValues>(2);
    BuildTriangleStructure(h.context, StructureKind::Barrier, 4);

    const Project& p = h.project;
    EXPECT_EQ(p.structureKind, StructureForm::piecewiseLinear);
    EXPECT_EQ(h.refreshes, 1);
    EXPECT_TRUE(h.dialogs.messages.empty());
    // Each end adds a width to the one before: flat 200 Å, rising flank 75, falling flank 75, flat
    // 200. Whole numbers of this size are exact in a double, so no tolerance is needed.
    EXPECT_EQ(rowEnds(p), (std::vector<double>{10000, 10200, 10275, 10350, 10550}));
    EXPECT_EQ(h.dialogs.shownOf<LinearPageValues>()[1].rows.size(), 1u);
    EXPECT_EQ(h.dialogs.shownOf<LinearPageValues>()[1].page, 2);
    EXPECT_EQ(h.dialogs.shownOf<LinearPageValues>()[1].pageCount, 2);

    // The left boundary and the first flat row give one region each.
    std::vector<double> expected = {10000, 10200};
    // A 75 Å flank holds 18 whole slices of 4 Å, which reach 10272. The remaining 3 Å get no slice
    // of their own: they fall into the next region, which ends at 10279.
    for (int m = 1; m <= 18; ++m) {
        expected.push_back(10200 + 4 * m);  // rising flank, 10204..10272
    }
    for (int m = 1; m <= 18; ++m) {
        expected.push_back(10275 + 4 * m);  // falling flank, 10279..10347
    }
    expected.push_back(10550);
    // The right boundary is as long as the left one: 10550 + 10000.
    expected.push_back(20550);
    ASSERT_EQ(p.regionCount, 40);
    // One more than the region count, because element 0 is kept unused.
    ASSERT_EQ(p.strengths.size(), 41u);
    const std::vector<double> z = regionPositions(p);
    ASSERT_EQ(z.size(), expected.size());
    for (std::size_t i = 0; i < z.size(); ++i) {
        EXPECT_NEAR(z[i], expected[i], 1e-9) << "region " << i + 1;
    }

    // Slices take the potential at their middle, cut to whole Å: 10202 and 10277.
    EXPECT_NEAR(p.regions[3].vStart, 0.025 * 2 / 75, 1e-15);
    // A slice is flat, so its sweep holds one value. The step is still 1, not 0, because a zero
    // step could not be used to count values.
    EXPECT_EQ(p.regions[3].vStop, p.regions[3].vStart);
    EXPECT_EQ(p.regions[3].vStep, 1);
    EXPECT_NEAR(p.regions[21].vStart, 0.025 * 73 / 75, 1e-15);
    EXPECT_EQ(p.regions[2].vStart, 0);
    EXPECT_EQ(p.regions[3].mass, 0.092);
    EXPECT_EQ(p.regions[39].mass, 0.067);
    // The two boundary regions. Their mass needs a tolerance because it is stored in kilograms and
    // converted back. Their step is 1 here, while the square layout leaves its boundary rows at 0.
    for (int i : {1, 40}) {
        const Region& r = p.regions[static_cast<std::size_t>(i)];
        EXPECT_NEAR(r.mass, 0.067, 1e-12);
        EXPECT_EQ(r.vStep, 1);
        EXPECT_EQ(p.strengths[static_cast<std::size_t>(i)].step, 1);
        EXPECT_EQ(p.strengths[static_cast<std::size_t>(i)].start, 0);
    }
    EXPECT_EQ(p.defaults.boundary, 10000);
    // The triangle layout leaves the scattering setup alone.
    EXPECT_EQ(p.interaction, Interaction::noneChosen);
}

TEST(TriangleStructure, OneWellRowsAndTheirStrengths) {
    Project p;
    LayOutTriangleRows(p, StructureKind::Well, 4);
    // The well's flanks are 50 Å each, against 75 Å for a barrier.
    EXPECT_EQ(rowEnds(p), (std::vector<double>{10000, 10200, 10250, 10300, 10500}));
    EXPECT_EQ(p.linear[2].vEnd, -0.025);
    EXPECT_EQ(p.linear[3].vStart, -0.025);
    EXPECT_EQ(p.linear[2].strength, 0.05);
    // For a well the outer rows and the boundaries take 0.092, the mass that the flanks have in
    // the barrier layout.
    EXPECT_EQ(p.linear[1].mass, 0.092);
    EXPECT_NEAR(p.boundaryMass, 0.092 * 9.1093897e-31, 1e-45);
    // Three barriers: rows 4 and 7 are the flat wells between them.
    LayOutTriangleRows(p, StructureKind::Barrier, 10);
    EXPECT_EQ(p.linear[4].zEnd - p.linear[4].zStart, 100);
    // A flat row is a single piece, so the piece length equals the whole width.
    EXPECT_EQ(p.linear[4].pieceLength, 100);
    EXPECT_EQ(p.linear[7].strength, 0.05);
    // Three barriers of two 75 Å flanks, two wells of 100 Å between them and the outer rows of 200
    // Å: 10200 + 450 + 200 + 200 = 11050.
    EXPECT_EQ(p.linear[10].zEnd, 10200 + 3 * 150 + 2 * 100 + 200);
}

TEST(TriangleStructure, CancelInTheFirstDialogChangesNothing) {
    SetupHarness h;
    h.dialogs.cancel<LinearPotentialValues>();
    BuildTriangleStructure(h.context, StructureKind::Barrier, 4);
    EXPECT_FALSE(h.project.hasLinear());
    EXPECT_EQ(h.project.linearRows, 1);
    // The layout would have set a boundary mass, so the 0 shows that nothing of it reached the
    // project.
    EXPECT_EQ(h.project.boundaryMass, 0);
    EXPECT_EQ(h.project.structureKind, StructureForm::none);
    EXPECT_EQ(h.refreshes, 0);
}

TEST(TriangleStructure, NCommandsWithFewerThanTwoRowsChangeNothing) {
    // With three rows for each barrier or well and one more, an entry of 0 means 1 row and -2
    // means -5. Cancel keeps the present single row. All three stay below two, so no row dialog is
    // queued.
    for (const std::optional<int> entered :
         {std::optional<int>(0), std::optional<int>(-2), std::optional<int>()}) {
        SetupHarness h;  // holds one row: Cancel keeps that count
        if (entered) {
            h.dialogs.ok(BarrierCountValues{*entered});
        } else {
            h.dialogs.cancel<BarrierCountValues>();
        }
        BuildTriangleStructureN(h.context, StructureKind::Well);
        EXPECT_FALSE(h.project.hasLinear());
        EXPECT_EQ(h.refreshes, 0);
    }
}

TEST(TriangleStructure, NBarrierTakesThreeCPlusOneRows) {
    SetupHarness h;
    h.dialogs.ok(BarrierCountValues{2});
    h.dialogs.okUnchanged<LinearPotentialValues>();
    h.dialogs.okUnchanged<LinearPageValues>(3);
    BuildTriangleStructureN(h.context, StructureKind::Barrier);
    EXPECT_EQ(h.project.linearRows, 7);
    // In order: left boundary and outer row, the well in the middle, four flanks of 18 slices,
    // right outer row and right boundary, 77 in all.
    EXPECT_EQ(h.project.regionCount, 2 + 1 + 4 * 18 + 1 + 1);
}

TEST(LinearRowsEditor, FaultsRestoreThePreviousRows) {
    struct Case {
        const char* what;
        // Counted from 0, and it decides which queued answer carries the edit. Page 1 holds only
        // row 4, which is therefore rows[0] there.
        int page;
        std::function<void(LinearPageValues&)> edit;
    };
    const std::vector<Case> cases = {
        {"a position equal to the previous one", 0,
         [](LinearPageValues& v) { v.rows[1].zEndAng = 10200; }},
        {"zero mass", 0, [](LinearPageValues& v) { v.rows[2].massMe = 0; }},
        {"last row ending before it starts", 1,
         [](LinearPageValues& v) { v.rows[0].zEndAng = 10300; }},
        {"last flat row of no width", 1, [](LinearPageValues& v) { v.rows[0].zEndAng = 10350; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupHarness h;
        // Rows are laid out without a region table, so the later check can show that a refusal
        // does not cut one.
        LayOutTriangleRows(h.project, StructureKind::Barrier, 4);
        const std::vector<double> before = rowEnds(h.project);
        h.dialogs.okUnchanged<LinearPotentialValues>();
        // Answers are used in the order in which they are queued, so the edited page must stand in
        // its own place.
        if (c.page == 0) {
            h.dialogs.okWith<LinearPageValues>(c.edit);
            h.dialogs.okUnchanged<LinearPageValues>();
        } else {
            h.dialogs.okUnchanged<LinearPageValues>();
            h.dialogs.okWith<LinearPageValues>(c.edit);
        }
        EXPECT_EQ(EditLinearRows(h.context, LinearEditMode::WithDialogs), EditOutcome::Refused);
        EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{kRefused});
        EXPECT_EQ(rowEnds(h.project), before);
        EXPECT_FALSE(h.project.hasRegions());  // the region table is not touched
        EXPECT_EQ(h.refreshes, 1);
    }
}

TEST(LinearRowsEditor, ACancelledPageThatAnEarlierPageOverlapsIsRefused) {
    SetupHarness h;
    LayOutTriangleRows(h.project, StructureKind::Barrier, 4);
    h.dialogs.okUnchanged<LinearPotentialValues>();
    // Row 3 now ends beyond row 4, whose kept start is 10350: the cut positions would fall.
    h.dialogs.okWith<LinearPageValues>([](LinearPageValues& v) { v.rows[2].zEndAng = 10600; });
    // Cancel keeps row 4 as it was, but the check still covers the whole table, not just the pages
    // that were accepted.
    h.dialogs.cancel<LinearPageValues>();
    EXPECT_EQ(EditLinearRows(h.context, LinearEditMode::WithDialogs), EditOutcome::Refused);
    EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{kRefused});
}

TEST(LinearRowsEditor, ANewBoundaryLengthMovesTheRows) {
    SetupHarness h;
    LayOutTriangleRows(h.project, StructureKind::Barrier, 4);
    h.dialogs.okWith<LinearPotentialValues>([](LinearPotentialValues& v) {
        v.boundaryLengthAng = 5000;
        v.leftVoltEv = 0.1;
        v.rightVoltEv = -0.1;
    });
    h.dialogs.cancel<LinearPageValues>(2);  // the rows are moved all the same
    EXPECT_EQ(EditLinearRows(h.context, LinearEditMode::WithDialogs), EditOutcome::Accepted);
    const Project& p = h.project;
    // The boundary shrinks from 10000 to 5000, so each row moves by -5000 and keeps its width.
    EXPECT_EQ(rowEnds(p), (std::vector<double>{5000, 5200, 5275, 5350, 5550}));
    EXPECT_EQ(p.defaults.boundary, 5000);
    EXPECT_EQ(p.regions[1].z, 5000);
    EXPECT_EQ(p.regions[1].vStart, 0.1);
    // The last row ends at 5550 and the right boundary adds 5000. That this equals the old end of
    // row 4 is a coincidence.
    EXPECT_EQ(p.regions[static_cast<std::size_t>(p.regionCount)].z, 10550);
    EXPECT_EQ(p.regions[static_cast<std::size_t>(p.regionCount)].vStop, -0.1);
}

TEST(LinearRowsEditor, ZeroRowsTakesOnlyTheBoundarySettings) {
    SetupHarness h;
    LayOutTriangleRows(h.project, StructureKind::Barrier, 4);
    const std::vector<double> before = rowEnds(h.project);
    h.dialogs.okWith<LinearPotentialValues>([](LinearPotentialValues& v) {
        // No rows means no row pages, so none are queued. The stored rows stay at their old
        // positions even though the boundary length changes.
        v.rows = 0;
        v.boundaryLengthAng = 8000;
        v.boundaryMassMe = 0.1;
        v.leftVoltEv = 0.2;
    });
    EditLinearRows(h.context, LinearEditMode::WithDialogs);
    EXPECT_EQ(rowEnds(h.project), before);
    EXPECT_EQ(h.project.defaults.boundary, 8000);
    EXPECT_EQ(h.project.leftVolt, 0.2);
    // The factor is 1 / 9.1093897e-31, which turns the stored kilograms back into electron masses.
    EXPECT_NEAR(h.project.boundaryMass * 1.0977683828807984e30, 0.1, 1e-15);
    EXPECT_FALSE(h.project.hasRegions());
    EXPECT_EQ(h.refreshes, 1);
}

TEST(LinearRowsEditor, AFlatRowIsOneRegionWhateverItsWidth) {
    SetupHarness h;
    LayOutTriangleRows(h.project, StructureKind::Barrier, 4);
    h.dialogs.okUnchanged<LinearPotentialValues>();
    h.dialogs.okWith<LinearPageValues>([](LinearPageValues& v) {
        // The tip is lowered to 0 from both sides, so each flank has equal ends. As a slope, the
        // 75 Å flank would have given 18 regions; flat, it gives one, and four rows with two
        // boundaries make six.
        v.rows[1].vEndEv = 0;  // both flanks flat: 75 Å each
        v.rows[2].vStartEv = 0;
        v.rows[2].zEndAng = 10333.3;
    });
    h.dialogs.okUnchanged<LinearPageValues>();
    EditLinearRows(h.context, LinearEditMode::WithDialogs);
    EXPECT_EQ(regionPositions(h.project),
              (std::vector<double>{10000, 10200, 10275, 10333.3, 10550, 20550}));
}

TEST(LinearRowsEditor, AZeroBoundaryMassBecomesTheBarrierMass) {
    SetupHarness h;
    LayOutTriangleRows(h.project, StructureKind::Barrier, 4);
    h.project.boundaryMass = 0;
    h.dialogs.okUnchanged<LinearPotentialValues>();
    h.dialogs.okUnchanged<LinearPageValues>(2);
    EditLinearRows(h.context, LinearEditMode::WithDialogs);
    // The replacement is made before the dialog opens, so the user already sees 0.092 there, and
    // the accepted value then reaches region 1.
    EXPECT_NEAR(h.dialogs.shownOf<LinearPotentialValues>()[0].boundaryMassMe, 0.092, 1e-15);
    EXPECT_NEAR(h.project.regions[1].mass, 0.092, 1e-15);
}
