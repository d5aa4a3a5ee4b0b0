/*
 * Creates new graph documents through CZelDoc::OnNewDocument with scripted dialog answers and
 * checks the range, texts and arrays they end up with. A test queues its answer in
 * dialogs.replies, make() runs the request and requires that answer to be used up, and the
 * document is compared with a row of expected values. Illegal entries must lead to one message and
 * a default graph, not to a failed request. The dialogs object outlives the rows of a table, so
 * its messages are cleared for each row.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graph_test_support.h"
#include "graphs/graph_requests.h"
#include "graphs/view_electron.h"
#include "graphs/zel_doc.h"
#include "support/scripted_graph_dialogs.h"

namespace {

using Strings = std::vector<std::string>;

// A five-region structure on a grid of 6000 points of 4 Å (L = 24000 Å), dt 5 fs.
struct NewGraphTest : ::testing::Test {
    TestRun run{6000, 4e-10, 5e-15};
    Project project;
    ScriptedGraphDialogs dialogs;
    double length = 0;

    // z is the end of a region, so region 2 runs from edges[1] to edges[2], 10000 to 10150 Å.
    // edges[0] is not stored; it only keeps the indices aligned. The last edge, 20400, lies below
    // the grid length of 24000.
    NewGraphTest() {
        resizeStructureTables(project, 5);
        const double edges[] = {0, 10000, 10150, 10250, 10400, 20400};
        for (int r = 1; r <= 5; ++r) {
            project.regions[static_cast<std::size_t>(r)].z = edges[r];
        }
        project.structureKind = StructureForm::regionTable;
        length = run.info.gridLengthAng();
    }

    // The document is returned even if an expectation here fails, so the caller's own checks still
    // run.
    std::unique_ptr<CZelDoc> make(GraphRequestKind request) {
        auto doc = std::make_unique<CZelDoc>();
        EXPECT_TRUE(doc->OnNewDocument({request, "", ""}, run.info, project, dialogs));
        EXPECT_TRUE(dialogs.replies.empty()) << "a queued dialog answer was not used";
        return doc;
    }
};

TEST_F(NewGraphTest, DensityDialogRangeIsCheckedAndFallsBackToTheWholeGrid) {
    struct Case {
        const char* name;
        std::optional<DensityGraphValues> entered;
        bool rejected;
        double from, to;
        const char* title;
        const char* tag;
        int component;
        std::size_t points;
    };
    // Exceeds L by about 2.4e-8 Å, far more than the spacing of doubles near 24000, so the entry
    // is a distinct value and shows that the upper bound allows no tolerance.
    const double aboveL = length * (1 + 1e-12);
    // An empty range inside the grid, 500 to 500, passes with zero points, while L to L and 0 to 0
    // fail. At 4 Å per point the whole grid gives 24000 / 4 = 6000 entries, and the 100 Å kept on
    // Cancel give 25. A rejected entry loses its title and component too, not just its range.
    const Case cases[] = {
        {"whole grid", DensityGraphValues{0, length, "W", 2}, false, 0, length, "W", "WAVE", 2,
         6000},
        {"from equals to", DensityGraphValues{500, 500, "E", 1}, false, 500, 500, "E", "WAVE", 1,
         0},
        {"to slightly above L", DensityGraphValues{0, aboveL, "X", 1}, true, 0, length,
         "Entire Structure", "WAVE", 3, 6000},
        {"negative from", DensityGraphValues{-4, 100, "X", 1}, true, 0, length, "Entire Structure",
         "WAVE", 3, 6000},
        {"from at L", DensityGraphValues{length, length, "X", 1}, true, 0, length,
         "Entire Structure", "WAVE", 3, 6000},
        {"to at 0", DensityGraphValues{0, 0, "X", 1}, true, 0, length, "Entire Structure", "WAVE",
         3, 6000},
        // Cancel keeps the start values (0 to 100 Å, untagged), which pass the check.
        {"cancel", std::nullopt, false, 0, 100, "TITLE", "", 3, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the messages are cleared; dialogs.shown keeps growing, so its front is still the
        // dialog of the first row when it is checked after the loop.
        dialogs.messages.clear();
        dialogs.replies.push_back(DialogReply<DensityGraphValues>{c.entered});
        const auto doc = make(GraphKind::Density);
        EXPECT_EQ(dialogs.messages, c.rejected ? Strings{kIllegalRangeMessage} : Strings{});
        EXPECT_EQ(doc->m_nKind, GraphKind::Density);
        EXPECT_EQ(doc->m_dFrom, c.from);
        EXPECT_EQ(doc->m_dTo, c.to);
        EXPECT_EQ(doc->m_szTitle, c.title);
        EXPECT_EQ(doc->m_szTag, c.tag);
        EXPECT_EQ(doc->m_nComponent, c.component);
        ASSERT_EQ(doc->m_pDensity.size(), c.points);
        ASSERT_EQ(doc->m_pPotential.size(), c.points);
        EXPECT_TRUE(doc->m_pSeries.empty());
        // The 500 to 500 row has empty arrays, on which front() and back() would be undefined.
        if (c.points > 0) {
            // Entry k belongs to grid index i0 + k; i0 = 1 for a range starting at 0.
            EXPECT_EQ(doc->m_pPotential.front(), run.potential[1]);
            EXPECT_EQ(doc->m_pPotential.back(), run.potential[c.points]);
            EXPECT_EQ(doc->m_pDensity.back(), 0.0);
        }
    }
    // The dialog offers the whole grid as its start values, although a cancelled one leaves the
    // document at 0 to 100 Å.
    const auto& shown = std::get<DialogReply<DensityGraphValues>>(dialogs.shown.front()).values;
    EXPECT_EQ(shown->toAng, length);
    EXPECT_EQ(shown->title, "Entire Structure");
    EXPECT_EQ(shown->component, 3);
}

// No answer is queued, as this request must finish without asking. Its tag repeats the title,
// where the dialog route sets WAVE.
TEST_F(NewGraphTest, EntireStructureCoversEveryGridPointWithoutADialog) {
    const auto doc = make(DocumentRequest::EntireStructure);
    EXPECT_EQ(doc->m_nKind, GraphKind::Density);
    EXPECT_EQ(doc->m_szTitle, "Entire Structure");
    EXPECT_EQ(doc->m_szTag, "Entire Structure");
    ASSERT_EQ(doc->m_pPotential.size(), 6000u);
    EXPECT_EQ(doc->m_pPotential[0], run.potential[1]);
    EXPECT_EQ(doc->m_pPotential[5999], run.potential[6000]);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(NewGraphTest, ChargeAndCentreDialogsCheckRangeAndDisplayTime) {
    run.info.elapsedSteps = 7;  // 35 fs into the case
    struct Case {
        GraphKind kind;
        std::optional<RegionGraphValues> entered;
        bool rejected;
        double from, to, span;
        const char* title;
        const char* tag;
        std::size_t samples;
        int startFs;
    };
    // A display time of 20 fs at 5 fs per step gives 4 samples, and entry 0 makes 5; the default
    // 5000 fs gives 1001. Cancel counts as illegal here, unlike in the density dialog, and yields
    // the default graph from the end of region 4 to the end of the grid. A display time of 1 fs
    // and an end of 24024 Å, beyond L, are refused as well.
    const Case cases[] = {
        {GraphKind::Charge, RegionGraphValues{10000, 10400, 20, "Mine", "q"}, false, 10000, 10400,
         20, "Mine", "q", 5, 35},
        {GraphKind::Charge, std::nullopt, true, 10400, length, 5000, "Transmitted charge", "", 1001,
         35},
        {GraphKind::Centre, std::nullopt, true, 10400, length, 5000, "Center of charge", "", 1001,
         35},
        {GraphKind::Centre, RegionGraphValues{0, 100, 1, "X", "c"}, true, 10400, length, 5000,
         "Center of charge", "", 1001, 35},
        {GraphKind::Charge, RegionGraphValues{0, length * 1.001, 20, "X", ""}, true, 10400, length,
         5000, "Transmitted charge", "", 1001, 35},
        // A display time whose samples would exhaust memory is an illegal value.
        {GraphKind::Charge, RegionGraphValues{0, 100, 1e12, "X", ""}, true, 10400, length, 5000,
         "Transmitted charge", "", 1001, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " title " << c.title);
        dialogs.messages.clear();
        dialogs.shown.clear();
        dialogs.replies.push_back(DialogReply<RegionGraphValues>{c.entered});
        const auto doc = make(c.kind);
        EXPECT_EQ(dialogs.messages, c.rejected ? Strings{kIllegalValuesMessage} : Strings{});
        EXPECT_EQ(doc->m_nKind, c.kind);
        EXPECT_EQ(doc->m_dFrom, c.from);
        EXPECT_EQ(doc->m_dTo, c.to);
        EXPECT_EQ(doc->m_dSpan, c.span);
        EXPECT_EQ(doc->m_szTitle, c.title);
        EXPECT_EQ(doc->m_szTag, c.tag);
        // For a time graph m_nCount is the start time in fs, here 7 steps of 5 fs; the spectrum
        // test finds the number of points in the same field.
        EXPECT_EQ(doc->m_nCount, c.startFs);
        EXPECT_EQ(doc->m_pSeries, std::vector<double>(c.samples, 0.0));
        EXPECT_TRUE(doc->m_pDensity.empty());
        // shown was cleared for this row, so entry 0 is the row's own dialog. The title it offers
        // differs from the default graph's in the capital C.
        const auto& shown = std::get<DialogReply<RegionGraphValues>>(dialogs.shown[0]).values;
        EXPECT_EQ(shown->fromAng, 10400);  // end of the last inner region
        EXPECT_EQ(shown->title,
                  c.kind == GraphKind::Charge ? "Transmitted Charge" : "Center of Charge");
    }
}

TEST_F(NewGraphTest, CurrentDialogRejectsADisplayTimeOfExactlyOneFemtosecond) {
    struct Case {
        std::optional<CurrentGraphValues> entered;
        bool rejected;
        double location, span;
        const char* title;
    };
    // The display time must be above 1 fs, so 1 fails and 1.0001 passes, and a location at L is
    // refused. The default location, 10000 Å, is the end of region 1 in this project.
    const Case cases[] = {
        {CurrentGraphValues{10000, 1, "J", ""}, true, 10000, 5000, "Input current"},
        {CurrentGraphValues{200, 1.0001, "J", ""}, false, 200, 1.0001, "J"},
        {CurrentGraphValues{length, 100, "J", ""}, true, 10000, 5000, "Input current"},
        {std::nullopt, true, 10000, 5000, "Input current"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        dialogs.messages.clear();
        dialogs.replies.push_back(DialogReply<CurrentGraphValues>{c.entered});
        const auto doc = make(GraphKind::Current);
        EXPECT_EQ(dialogs.messages, c.rejected ? Strings{kIllegalValuesMessage} : Strings{});
        EXPECT_EQ(doc->m_dFrom, c.location);
        EXPECT_EQ(doc->m_dSpan, c.span);
        EXPECT_EQ(doc->m_szTitle, c.title);
        EXPECT_EQ(doc->m_pSeries.size(), static_cast<std::size_t>(SampleCount(c.span, 5e-15) + 1));
    }
}

TEST_F(NewGraphTest, SpectrumDialogChecksPointsRangeAndMultiples) {
    struct Case {
        const char* name;
        std::optional<SpectrumGraphValues> entered;
        bool rejected;
        double from, to, temporal;
        int points, spatial, spectrum;
        const char* title;
    };
    // The spectrum number picks the title: 0 incident, 1 reflected, 2 transmitted. A temporal
    // multiple of exactly 1 is legal, and so is a range running down from 0.2 to 0.1. After a
    // refusal only the start energy is kept; the end, the multiples, the number of points and the
    // spectrum take their defaults.
    const Case cases[] = {
        {"temporal multiple 1", SpectrumGraphValues{0, 0.2, 100, 1, 3, 1, "s"}, false, 0, 0.2, 1,
         100, 3, 1, "Reflected Energy Spectrum"},
        {"from above to", SpectrumGraphValues{0.2, 0.1, 10, 2, 1, 0, ""}, false, 0.2, 0.1, 2, 10, 1,
         0, "Initial Incident Energy Spectrum"},
        // The entered start energy survives the reset.
        {"no points", SpectrumGraphValues{0.02, 0.2, 0, 3, 3, 1, "s"}, true, 0.02, 0.1, 10, 500, 5,
         2, "Transmitted Energy Spectrum"},
        {"from equals to", SpectrumGraphValues{0.1, 0.1, 10, 3, 3, 1, ""}, true, 0.1, 0.1, 10, 500,
         5, 2, "Transmitted Energy Spectrum"},
        {"temporal below 1", SpectrumGraphValues{0, 0.1, 10, 0.5, 3, 1, ""}, true, 0, 0.1, 10, 500,
         5, 2, "Transmitted Energy Spectrum"},
        // A spatial multiple of 0 would never advance the spectrum sum.
        {"spatial 0", SpectrumGraphValues{0, 0.1, 10, 2, 0, 1, ""}, true, 0, 0.1, 10, 500, 5, 2,
         "Transmitted Energy Spectrum"},
        {"too many points", SpectrumGraphValues{0, 0.1, 20000000, 2, 1, 1, ""}, true, 0, 0.1, 10,
         500, 5, 2, "Transmitted Energy Spectrum"},
        // Cancel keeps spatial multiple 0 of a fresh document, so it yields the default graph.
        {"cancel", std::nullopt, true, 0, 0.1, 10, 500, 5, 2, "Transmitted Energy Spectrum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        dialogs.replies.push_back(DialogReply<SpectrumGraphValues>{c.entered});
        const auto doc = make(GraphKind::Spectrum);
        EXPECT_EQ(dialogs.messages, c.rejected ? Strings{kIllegalValuesMessage} : Strings{});
        EXPECT_EQ(doc->m_dFrom, c.from);
        EXPECT_EQ(doc->m_dTo, c.to);
        EXPECT_EQ(doc->m_dSpan, c.temporal);
        EXPECT_EQ(doc->m_nCount, c.points);
        EXPECT_EQ(doc->m_nSpatialMultiple, c.spatial);
        EXPECT_EQ(doc->m_nSpectrum, c.spectrum);
        EXPECT_EQ(doc->m_szTitle, c.title);
        EXPECT_EQ(doc->m_pSeries, std::vector<double>(static_cast<std::size_t>(c.points) + 1, 0));
    }
}

TEST_F(NewGraphTest, SeriesNameMustBeAPlainFileName) {
    struct Case {
        const char* name;
        bool kept;
    };
    // Path separators of either kind, a line break and the parent folder name are refused, because
    // the series name becomes part of a file name. A refused name leaves the tag empty.
    const Case cases[] = {{"q", true},     {"run-7", true}, {"../q", false}, {"a/b", false},
                          {"a\\b", false}, {"q\n", false},  {"..", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        dialogs.replies.push_back(enter(CurrentGraphValues{200, 100, "J", c.name}));
        const auto current = make(GraphKind::Current);
        // Queued only after the current graph is made, since make() fails if an answer is still
        // waiting.
        dialogs.replies.push_back(enter(SpectrumGraphValues{0, 0.1, 10, 2, 1, 2, c.name}));
        const auto spectrum = make(GraphKind::Spectrum);
        EXPECT_EQ(current->m_szTag, c.kept ? c.name : "");
        EXPECT_EQ(spectrum->m_szTag, c.kept ? c.name : "");
        const Strings refused{kSeriesNameMessage, kSeriesNameMessage};
        EXPECT_EQ(dialogs.messages, c.kept ? Strings{} : refused);
        EXPECT_EQ(current->m_dSpan, 100);  // the other values stand
    }
}

TEST_F(NewGraphTest, TextsAreCutToTheirCapacity) {
    const std::string longName(150, 'n');
    // The range and display time are legal, so the entered texts are kept and only cut: 150
    // characters exceed both limits.
    dialogs.replies.push_back(enter(RegionGraphValues{0, 100, 20, longName, longName}));
    const auto doc = make(GraphKind::Charge);
    EXPECT_EQ(doc->m_szTitle, std::string(103, 'n'));
    EXPECT_EQ(doc->m_szTag, std::string(99, 'n'));
}

// A fresh project is not a two-electron one, so the first request for electron 2 leaves electron 1
// checked.
TEST(ViewElectron, ElectronTwoIsShownOnlyInTheTwoElectronProblem) {
    Project project;
    ViewElectron2(project);
    EXPECT_TRUE(ViewElectronChecked(project, 1));
    EXPECT_FALSE(ViewElectronChecked(project, 2));
    project.problem = ElectronProblem::twoElectron;
    ViewElectron2(project);
    EXPECT_TRUE(ViewElectronChecked(project, 2));
    ViewElectron1(project);
    EXPECT_EQ(project.viewElectron, 1);
}

}  // namespace

// The texts of the two range messages are the program's own, typos included.
TEST(GraphMessages, RangeMessagesAreTheProgramsOwnTexts) {
    // The tests above compare against the constants and would not notice a changed text, so the
    // wording is pinned here as literals.
    EXPECT_STREQ(kIllegalRangeMessage, "Ilegal Range, Default window will show up");
    EXPECT_STREQ(kIllegalValuesMessage, "Ilegal Values, Default window will show up");
}
