// The structure menus' fixed layouts, chosen as a user chooses them: each command lays out its
// number of square regions or triangular rows, of its kind (barriers above 0, wells below).

#include <gtest/gtest.h>

#include "desktop_harness.h"

namespace {

struct FixedLayout {
    int id;
    int structureKind;  // 0 square regions, 1 triangular rows
    int count;          // regions, or rows
    int above;          // layers above 0: square regions, or rising triangle rows
    int below;          // layers below 0: square regions, or falling triangle rows
};

const FixedLayout kLayouts[] = {
    {kIdSquareBarrier1, 0, 5, 1, 0},    {kIdSquareBarrier2, 0, 7, 2, 0},
    {kIdSquareBarrier3, 0, 9, 3, 0},    {kIdSquareWell1, 0, 5, 0, 1},
    {kIdSquareWell2, 0, 7, 0, 2},       {kIdSquareWell3, 0, 9, 0, 3},
    {kIdTriangleBarrier1, 1, 4, 1, 0},  {kIdTriangleBarrier2, 1, 7, 2, 0},
    {kIdTriangleBarrier3, 1, 10, 3, 0}, {kIdTriangleWell1, 1, 4, 0, 1},
    {kIdTriangleWell2, 1, 7, 0, 2},     {kIdTriangleWell3, 1, 10, 0, 3},
};

int pagesOf(int rows) {
    return (rows + 2) / 3;
}

TEST(DesktopFixedLayouts, EachCommandLaysOutItsCountAndKind) {
    for (const FixedLayout& layout : kLayouts) {
        SCOPED_TRACE(FindCommand(layout.id)->prompt);
        Desktop d;
        d.start();
        if (layout.structureKind == 0) {
            d.setup.okUnchanged<RegionPageValues>(pagesOf(layout.count));
        } else {
            d.setup.okUnchanged<LinearPotentialValues>();
            d.setup.okUnchanged<LinearPageValues>(pagesOf(layout.count));
        }
        d.choose(layout.id);
        const Project& p = d.app->project;
        EXPECT_TRUE(d.setup.messages.empty());
        EXPECT_EQ(p.structureKind, static_cast<StructureForm>(layout.structureKind));
        int above = 0;
        int below = 0;
        if (layout.structureKind == 0) {
            ASSERT_EQ(p.regionCount, layout.count);
            for (int r = 1; r <= p.regionCount; ++r) {
                above += p.regions[r].vStart > 0;
                below += p.regions[r].vStart < 0;
            }
        } else {
            ASSERT_EQ(p.linearRows, layout.count);
            for (int j = 1; j <= p.linearRows; ++j) {
                const LinearRow& row = p.linear[j];
                above += row.vEnd > row.vStart && row.vEnd > 0;
                below += row.vEnd < row.vStart && row.vEnd < 0;
            }
        }
        EXPECT_EQ(above, layout.above);
        EXPECT_EQ(below, layout.below);
    }
}

}  // namespace
