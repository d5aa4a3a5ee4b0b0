/*
 * Runs the commands that lay out square barriers and wells and compares the resulting region table
 * with rows worked out by hand. Each test first queues the answers its dialogs will need, then
 * calls the command with a fixed region count or the variant that asks for a barrier count, and
 * finally reads the project. One table for a single barrier serves the accepted, the cancelled and
 * the counted layout, so all three are held to the same result. The remaining tests cover wells,
 * the strength table that goes with the regions, and counts that are refused or cancelled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "setup/region_table_editor.h"
#include "setup/square_structure.h"
#include "support/setup_harness.h"

namespace {

// One row as the region table holds it: z is the position in Å where the region ends, not its
// width, the potentials are in eV and the mass is in electron masses.
struct ExpectedRegion {
    double z, vStart, vStep, vStop, mass;
};

// The table has one slot more than there are regions, because regions count from 1: expected[0] is
// compared with regions[1]. The two size checks come first so that the loop cannot index past the
// end. A failed ASSERT leaves this helper only, and the calling test carries on.
void expectRegions(const Project& p, const std::vector<ExpectedRegion>& expected) {
    ASSERT_EQ(p.regionCount, static_cast<int>(expected.size()));
    ASSERT_EQ(p.regions.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Region& r = p.regions[i + 1];
        const ExpectedRegion& e = expected[i];
        EXPECT_DOUBLE_EQ(r.z, e.z) << "region " << i + 1;
        EXPECT_DOUBLE_EQ(r.vStart, e.vStart) << "region " << i + 1;
        EXPECT_DOUBLE_EQ(r.vStep, e.vStep) << "region " << i + 1;
        EXPECT_DOUBLE_EQ(r.vStop, e.vStop) << "region " << i + 1;
        EXPECT_DOUBLE_EQ(r.mass, e.mass) << "region " << i + 1;
    }
}

// Widths of 10000, 200, 150, 200 and 10000 Å add up to the end positions listed. Inner regions
// carry a potential step of 1 even where start and stop are equal, while the two boundary regions
// carry 0.
const std::vector<ExpectedRegion> kOneBarrier = {{10000, 0, 0, 0, 0.067},
                                                 {10200, 0, 1, 0, 0.067},
                                                 {10350, 0.025, 1, 0.025, 0.092},
                                                 {10550, 0, 1, 0, 0.067},
                                                 {20550, 0, 0, 0, 0.067}};

}  // namespace

TEST(SquareStructure, OneBarrierWithTheStartUpDefaultsPassesTheReviewUnchanged) {
    SetupHarness h;
    h.dialogs.okUnchanged<RegionPageValues>(2);
    BuildSquareStructure(h.context, StructureKind::Barrier, 5);
    expectRegions(h.project, kOneBarrier);
    EXPECT_EQ(h.project.structureKind, StructureForm::regionTable);
    EXPECT_EQ(h.refreshes, 1);
    EXPECT_TRUE(h.dialogs.messages.empty());
    // Pages of three and two rows; the second shows rows 4 and 5 with their numbers.
    const auto pages = h.dialogs.shownOf<RegionPageValues>();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].rows.size(), 3u);
    ASSERT_EQ(pages[1].rows.size(), 2u);
    // The region number runs on across pages: row 0 of the second page is region 4, after the
    // three rows of the first.
    EXPECT_EQ(pages[1].rows[0].region, 4);
    // Strength table: boundaries (0,0,0), transport (0,1,0), the barrier (0,1,sb).
    const std::vector<RegionStrength> s = h.project.strengths;
    // Five regions need six entries, since slot 0 is not used for a region.
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[1].step, 0);
    EXPECT_EQ(s[2].step, 1);
    EXPECT_EQ(s[3].start, 0);
    EXPECT_DOUBLE_EQ(s[3].stop, 0.05);
    EXPECT_EQ(s[5].stop, 0);
    // The scattering setup is reset to a continuous phonon source at 0.0362 eV.
    EXPECT_EQ(h.project.interaction, Interaction::phonon);
    // 0.0362 eV times 1.60217733e-19 J gives 5.7998819346e-21 J. Start and stop are equal, so
    // there is a single phonon energy, and the step of 0.001 eV is merely nonzero.
    EXPECT_DOUBLE_EQ(h.project.epStart, 5.7998819346e-21);
    EXPECT_DOUBLE_EQ(h.project.epStop, 5.7998819346e-21);
    EXPECT_DOUBLE_EQ(h.project.epStep, 1.60217733e-22);
    EXPECT_DOUBLE_EQ(h.run.ep, 5.7998819346e-21);
    EXPECT_EQ(h.project.pulseCenterStart, 1);
    EXPECT_EQ(h.run.pulseCenter, 1);
}

TEST(SquareStructure, CancelOnEveryPageKeepsTheLayout) {
    SetupHarness h;
    // The rows are already in the project when the review pages open, so cancelling the pages does
    // not undo the layout.
    h.dialogs.cancel<RegionPageValues>(2);
    BuildSquareStructure(h.context, StructureKind::Barrier, 5);
    expectRegions(h.project, kOneBarrier);
    EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST(SquareStructure, TwoWellsAlternateWellsAndABarrier) {
    SetupHarness h;
    // Seven rows fill three pages, of three, three and one.
    h.dialogs.okUnchanged<RegionPageValues>(3);
    BuildSquareStructure(h.context, StructureKind::Well, 7);
    // Inner widths of 200, 100, 150, 100 and 200 Å follow the first 10000 Å. Compared with the
    // barrier layout the masses change places, 0.092 outside and 0.067 in the wells, and the
    // potential turns negative.
    expectRegions(h.project, {{10000, 0, 0, 0, 0.092},
                              {10200, 0, 1, 0, 0.092},
                              {10300, -0.025, 1, -0.025, 0.067},
                              {10450, 0, 1, 0, 0.092},
                              {10550, -0.025, 1, -0.025, 0.067},
                              {10750, 0, 1, 0, 0.092},
                              {20750, 0, 0, 0, 0.092}});
    // A well's strength starts at the fixed 0.05 even when the default differs.
    EXPECT_DOUBLE_EQ(h.project.strengths[3].start, 0.05);
    // Region 4 is the barrier between the two wells, and its strength starts at 0 as it does in a
    // barrier layout.
    EXPECT_EQ(h.project.strengths[4].start, 0);
}

TEST(SquareStructure, WellStrengthStartIsFixedWhateverTheDefault) {
    SetupHarness h;
    // A default unlike 0.05 tells the two ends apart: it reaches the stop value only, and the
    // start stays at 0.05.
    h.project.defaults.wellStrength = 0.2;
    h.dialogs.okUnchanged<RegionPageValues>(2);
    BuildSquareStructure(h.context, StructureKind::Well, 5);
    EXPECT_DOUBLE_EQ(h.project.strengths[3].start, 0.05);
    EXPECT_DOUBLE_EQ(h.project.strengths[3].stop, 0.2);
}

TEST(SquareStructure, NBarrierTakesTwoCPlusThreeRegions) {
    {
        SetupHarness h;
        h.dialogs.ok(BarrierCountValues{1});
        h.dialogs.okUnchanged<RegionPageValues>(2);
        BuildSquareStructureN(h.context, StructureKind::Barrier);
        expectRegions(h.project, kOneBarrier);
        // What is recorded here is the count the dialog proposed, 4, and not the 1 that was
        // entered in its place.
        EXPECT_EQ(h.dialogs.shownOf<BarrierCountValues>().at(0).count, 4);
    }
    {
        SetupHarness h;
        // No barriers gives 2 · 0 + 3 = 3 regions, which fit on one page, so a single answer is
        // queued.
        h.dialogs.ok(BarrierCountValues{0});
        h.dialogs.okUnchanged<RegionPageValues>();
        BuildSquareStructureN(h.context, StructureKind::Barrier);
        expectRegions(h.project,
                      {{10000, 0, 0, 0, 0.067}, {10200, 0, 1, 0, 0.067}, {20200, 0, 0, 0, 0.067}});
        EXPECT_EQ(h.refreshes, 1);
    }
}

TEST(SquareStructure, NCommandsThatCannotLayOutThreeRegionsChangeNothing) {
    struct Case {
        const char* what;
        std::optional<int> entered;  // nothing: Cancel
        int heldCount;
    };
    // A count of −1 would give 2 · (−1) + 3 = 1 region, and Cancel falls back on a held count of
    // 0. The count 10001 would give 20005 regions, so it is not refused for having too few.
    for (const Case& c :
         {Case{"cancel with no structure", std::nullopt, 0}, Case{"negative count", -1, 0},
          Case{"count beyond the spin range", 10001, 0}}) {
        SCOPED_TRACE(c.what);
        SetupHarness h;
        h.project.regionCount = c.heldCount;
        if (c.entered) {
            h.dialogs.ok(BarrierCountValues{*c.entered});
        } else {
            h.dialogs.cancel<BarrierCountValues>();
        }
        BuildSquareStructureN(h.context, StructureKind::Well);
        EXPECT_FALSE(h.project.hasRegions());
        EXPECT_FALSE(h.project.hasStrengths());
        EXPECT_EQ(h.project.structureKind, StructureForm::none);
        EXPECT_EQ(h.project.interaction, Interaction::noneChosen);
        EXPECT_EQ(h.refreshes, 0);
    }
}

TEST(SquareStructure, CancelInTheCountDialogLaysOutTheCountAlreadyHeld) {
    SetupHarness h;
    // Only the count is set and the tables stay empty, so the layout has to come from the number
    // alone: 7 regions, which means two barriers, in regions 3 and 5.
    h.project.regionCount = 7;  // left over from a cleared structure
    h.dialogs.cancel<BarrierCountValues>();
    h.dialogs.okUnchanged<RegionPageValues>(3);
    BuildSquareStructureN(h.context, StructureKind::Barrier);
    EXPECT_EQ(h.project.regionCount, 7);
    EXPECT_DOUBLE_EQ(h.project.regions[5].vStart, 0.025);
}
