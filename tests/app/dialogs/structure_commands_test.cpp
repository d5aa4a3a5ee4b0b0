// The structure commands with their dialogs filled by keyboard.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "dialogs_harness.h"
#include "setup/square_structure.h"
#include "setup/structure_import.h"
#include "setup/triangle_structure.h"

namespace {

// Regions are numbered from 1, so entry 0 is skipped and the count itself is the last valid index.
std::vector<double> positions(const Project& p) {
    std::vector<double> z;
    for (int i = 1; i <= p.regionCount; ++i) {
        z.push_back(p.regions[static_cast<std::size_t>(i)].z);
    }
    return z;
}

// A step that checks which page the window says it is, then presses Enter.
KeyboardDriver::Step confirmPage(const QString& expected) {
    // The expected text is captured by value, because the step runs later, when the argument may
    // be gone.
    return [expected](QWidget& window) {
        auto* page = window.findChild<QLabel*>(QStringLiteral("pagePosition"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->text(), expected);
        pressEnter(window);
    };
}

}  // namespace

TEST(StructureDialogs, OneBarrierWithEveryPageCancelledKeepsTheDefaultLayout) {
    DialogsHarness h;
    // Five regions take two pages, and each gets its own Escape.
    h.keys.cancel(2);
    BuildSquareStructure(h.setup, StructureKind::Barrier, 5);
    EXPECT_EQ(h.keys.captions,
              (std::vector<std::string>{"Quantum Structure:", "Quantum Structure:"}));
    EXPECT_TRUE(h.keys.messages.empty());
    // The distances between the positions are 200, 150, 200 and 10000, so region 3, the barrier,
    // is 150 wide.
    EXPECT_EQ(positions(h.project), (std::vector<double>{10000, 10200, 10350, 10550, 20550}));
    EXPECT_EQ(h.project.regions[3].vStart, 0.025);
}

TEST(StructureDialogs, TwoWellPagesShowTheirPlaceAndTakeTypedValues) {
    DialogsHarness h;
    h.keys
        .then([](QWidget& w) {
            auto* page = w.findChild<QLabel*>(QStringLiteral("pagePosition"));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->text(), QStringLiteral("Page 1 of 3"));
            // The digit in a field's name is the region number: mass2 ends up in regions[2].mass,
            // and start3 and stop3 in region 3.
            typeInto(w, QStringLiteral("mass2"), QStringLiteral("0.1"));
            // Equal start and stop make the row flat, which is what the step check below relies
            // on.
            typeInto(w, QStringLiteral("start3"), QStringLiteral("-0.03"));
            typeInto(w, QStringLiteral("stop3"), QStringLiteral("-0.03"));
            pressEnter(w);
        })
        .then(confirmPage(QStringLiteral("Page 2 of 3")))
        .then(confirmPage(QStringLiteral("Page 3 of 3")));
    BuildSquareStructure(h.setup, StructureKind::Well, 7);
    EXPECT_TRUE(h.keys.messages.empty());
    const Project& p = h.project;
    ASSERT_EQ(p.regionCount, 7);
    EXPECT_EQ(p.regions[2].mass, 0.1);
    EXPECT_EQ(p.regions[3].vStart, -0.03);
    EXPECT_EQ(p.regions[3].vStep, 1);  // a flat row gets step 1
    // Region 5 is the second well. It keeps its default depth, which shows that values typed for
    // region 3 do not spread to it.
    EXPECT_EQ(p.regions[5].vStart, -0.025);
    // Region 4 lies between the wells and was not edited, so it still has the default mass.
    EXPECT_EQ(p.regions[4].mass, 0.092);
}

TEST(StructureDialogs, NBarrierTakesTheCountFromTheSpinField) {
    DialogsHarness h;
    // The count is asked for in a window of its own, ahead of the structure pages, so its step is
    // queued first.
    h.keys.then([](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Number of Barriers / Wells"));
        typeInto(w, QStringLiteral("count"), QStringLiteral("2"));
        pressEnter(w);
    });
    // Two barriers give 2 * 2 + 3 = 7 regions, and those take three pages, as in the two-well
    // test.
    h.keys.ok(3);
    BuildSquareStructureN(h.setup, StructureKind::Barrier);
    EXPECT_EQ(h.project.regionCount, 7);
    EXPECT_EQ(h.project.regions[5].vStart, 0.025);
}

TEST(StructureDialogs, TriangleBarrierPagesAreCutIntoFortyRegions) {
    DialogsHarness h;
    h.keys.ok(3);
    BuildTriangleStructure(h.setup, StructureKind::Barrier, 4);
    // The three captions differ in colon and hyphen and are compared literally, so the order of
    // the pages is checked too.
    EXPECT_EQ(h.keys.captions,
              (std::vector<std::string>{"Piecewise Linear Potential:", "Piecewise Linear Potential",
                                        "Piecewise-Linear Potential:"}));
    EXPECT_TRUE(h.keys.messages.empty());
    EXPECT_EQ(h.project.structureKind, StructureForm::piecewiseLinear);
    EXPECT_EQ(h.project.regionCount, 40);
    // Index 40 is the last region, not one past it, because entry 0 is unused. The structure ends
    // at 20550, where the one-barrier layout ends as well.
    EXPECT_EQ(h.project.regions[40].z, 20550);
}

TEST(StructureDialogs, ImportedPointListTakesTheTypedBoundaryLength) {
    DialogsHarness h;
    const std::string table = h.folder.file("points.txt");
    // Three points make two linear rows. The first line is separated by a tab and the others by a
    // space, so both separators are covered.
    writeFileBytes(table, "0\t0\n100 0.2\n200 0\n");
    h.keys
        .then([&table](QWidget& w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Import Potential Structure from Text File"));
            // The file dialog opens with the focus where the path is typed, so no Tab is needed.
            QTest::keyClicks(w.focusWidget(), QString::fromStdString(table));
            pressEnter(w);
        })
        .then([](QWidget& w) {
            typeInto(w, QStringLiteral("boundaryLength"), QStringLiteral("5000"));
            typeInto(w, QStringLiteral("strength"), QStringLiteral("0.3"));
            pressEnter(w);
        });
    ImportStructureFile(h.setup);
    EXPECT_EQ(h.keys.captions.back(), "Importing a potential structure");
    EXPECT_TRUE(h.keys.messages.empty());
    const Project& p = h.project;
    ASSERT_EQ(p.linearRows, 2);
    // The typed boundary length shifts every point: 0, 100 and 200 in the file become 5000, 5100
    // and 5200.
    EXPECT_EQ(p.linear[1].zStart, 5000);
    EXPECT_EQ(p.linear[1].zEnd, 5100);
    EXPECT_EQ(p.linear[2].zEnd, 5200);
    EXPECT_EQ(p.linear[1].vEnd, 0.2);
    // One typed strength reaches the second row too, though the file has no strength column.
    EXPECT_EQ(p.linear[2].strength, 0.3);
    // The boundary length is also remembered among the project's defaults.
    EXPECT_EQ(p.defaults.boundary, 5000);
}
