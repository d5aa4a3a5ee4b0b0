/*
 * Renders graphs as printed pages on a recording canvas and looks up the frame, texts and line
 * segments at exact page positions. Positions are in 0.01 inch, with y at 0 on the top edge and
 * negative downwards. A test queues dialog answers, calls print(), then examines the returned
 * canvas, the dialogs shown and the settings left in the print state. That state carries over from
 * one print to the next within a test, so the order of prints decides whether a page opens the
 * dialog or reuses the margins already entered.
 */
#include "views/print_page.h"

#include <gtest/gtest.h>

#include "support/recording_canvas.h"
#include "support/scripted_graph_dialogs.h"
#include "view_docs.h"

namespace {

// A page canvas: 8 by 10.5 inches in 0.01-inch units.
RecordingCanvas pageCanvas() {
    return RecordingCanvas(800, 1050);
}

// GoogleTest builds a new fixture for each test, so the first print() in a test counts as the
// first print after start and shows the dialog.
struct PrintTest : ::testing::Test {
    PrintState state;
    ScriptedGraphDialogs dialogs;
    std::unique_ptr<CZelDoc> doc = drawableGraph(GraphKind::Charge);

    // Renders one page; a dialog it shows takes the next queued answer.
    RecordingCanvas print(const ViewRunInfo& run = stoppedRun()) {
        RecordingCanvas canvas = pageCanvas();
        RenderPrintPage(*doc, run, state, dialogs, canvas);
        return canvas;
    }
    // The values are caption, then left, right, top and bottom margin in inches. Queue the answer
    // before the print() that should use it.
    void answerOk(PrintGraphValues values = {}) {
        dialogs.replies.push_back(enter(std::move(values)));
    }
    // Cancel is a reply that carries no values.
    void answerCancel() { dialogs.replies.push_back(DialogReply<PrintGraphValues>{}); }
};

// A failed ASSERT here leaves only this helper; the calling test carries on with its next
// statement.
void expectFrame(const RecordingCanvas& canvas, int left, int top, int right, int bottom) {
    ASSERT_EQ(canvas.rectangles.size(), 1u);
    const CanvasRectangle& r = canvas.rectangles[0];
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST_F(PrintTest, DefaultMarginsFrameSixBySixInches) {
    answerOk();
    const RecordingCanvas canvas = print();
    // Left is 100 × 1 and right 800 − 100 × 1 = 700; the 3.5 inch bottom margin puts the lower
    // edge at −(1050 − 350) = −700.
    expectFrame(canvas, 100, -100, 700, -700);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto& shown = std::get<DialogReply<PrintGraphValues>>(dialogs.shown[0]).values;
    EXPECT_EQ(shown->caption, "");
    EXPECT_EQ(shown->leftIn, 1);
    EXPECT_EQ(shown->rightIn, 1);
    EXPECT_EQ(shown->topIn, 1);
    EXPECT_EQ(shown->bottomIn, 3.5);
}

TEST_F(PrintTest, CancelOnTheFirstDialogPrintsOverTheWholePageWithoutCaption) {
    answerCancel();
    const RecordingCanvas canvas = print();
    // The margins offered in the dialog do not apply after Cancel: the frame covers the full 8 by
    // 10.5 inches.
    expectFrame(canvas, 0, 0, 800, -1050);
    // A caption sits 40 units below the frame's lower edge, which here would be −1050 − 40.
    EXPECT_FALSE(canvas.textAt({0, -1090}));
    EXPECT_FALSE(canvas.segments.empty());  // printing went on
}

TEST_F(PrintTest, DialogShowsOnTheFirstPrintAndOncePerPreview) {
    answerOk(PrintGraphValues{"first", 1, 1, 1, 1});
    print();  // the first print after start shows it
    print();  // a later direct print does not
    EXPECT_EQ(dialogs.shown.size(), 1u);

    // Starting a preview makes the dialog due once more and turns live drawing off until
    // EndPrinting turns it back on.
    BeginPrintPreview(state);
    EXPECT_EQ(state.liveDrawing.load(), 0);
    answerCancel();
    print();  // the first page of a preview shows it
    print();  // its later pages do not
    EndPrinting(state);
    EXPECT_EQ(state.liveDrawing.load(), 1);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(state.settings.caption, "first");  // Cancel kept the settings

    print();  // the Print button after the preview: no dialog
    EXPECT_EQ(dialogs.shown.size(), 2u);

    BeginPrintPreview(state);
    answerOk(PrintGraphValues{"second", 1, 1, 1, 3.5});
    const RecordingCanvas canvas = print();
    EndPrinting(state);
    EXPECT_EQ(dialogs.shown.size(), 3u);
    // Three answers were queued and three dialogs shown, so no print skipped a dialog it owed.
    EXPECT_TRUE(dialogs.replies.empty());
    // The caption under the graph, cut to 99 characters when longer.
    EXPECT_EQ(canvas.textAt({100, -740})->text, "second");
}

TEST_F(PrintTest, CaptionIsCutTo99Characters) {
    answerOk(PrintGraphValues{std::string(150, 'c'), 1, 1, 1, 3.5});
    print();
    // The cut is made in the stored settings, so later prints reuse the shortened caption too.
    EXPECT_EQ(state.settings.caption, std::string(99, 'c'));
}

TEST_F(PrintTest, TimeAndSpeedAboveTheGraph) {
    answerOk();
    doc->m_nShownTime = 1234;
    const RecordingCanvas stopped = print();
    EXPECT_EQ(stopped.textAt({340, -70})->text, "Time: 1234 fs");
    EXPECT_FALSE(stopped.textStarting("Speed: "));

    // While running, the time comes from the run and not from m_nShownTime: 42 fs is 20 + 1 steps
    // of 2 fs.
    const RecordingCanvas running = print(ViewRunInfo{1e-10, 2e-15, 20, 7, false});
    EXPECT_EQ(running.textAt({340, -70})->text, "Time: 42 fs");
    EXPECT_EQ(running.textAt({528, -70})->text, "Speed: 7 ms");
}

// Every kind prints its scale label, its x labels and a curve across the columns, in black only.
TEST_F(PrintTest, EveryKindPrintsInBlackWithItsLabels) {
    struct Case {
        GraphKind kind;
        const char* label;
        std::string left;
        std::string right;
        int rightX;  // int(700 − 600 / 10.5 − 0.05 × P)
        const char* unit;
    };
    const Case cases[] = {{GraphKind::Density, "Prob(1e", "0", "64", 642, "Ang"},
                          {GraphKind::Charge, "Q(1e", "1", "65", 642, "fs"},
                          {GraphKind::Current, "J(1e", "1", "65", 642, "fs"},
                          {GraphKind::Spectrum, "E(1e", "0", "0.1", 642, "eV"},
                          {GraphKind::Centre, "C(1e", "1", "65", 642, "fs"}};
    // One answer serves the whole loop, because only the first print asks; the later kinds reuse
    // its margins.
    answerOk();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        doc = drawableGraph(c.kind);
        const RecordingCanvas canvas = print();
        EXPECT_TRUE(canvas.colouredPens().empty());
        // The frame is 600 units wide, so this asks for about one segment per column.
        EXPECT_GE(canvas.segments.size(), 600u);
        const auto label = canvas.textAt({100, -70});
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text.rfind(c.label, 0), 0u) << label->text;
        EXPECT_TRUE(canvas.hasSegment({90, -250}, {100, -250}));  // the tick
        EXPECT_TRUE(canvas.textAt({50, -240}));                   // its number
        EXPECT_EQ(canvas.textAt({100, -710})->text, c.left);
        EXPECT_EQ(canvas.textAt({c.rightX, -710})->text, c.right);
        EXPECT_EQ(canvas.textAt({340, -710})->text, c.unit);
    }
}

TEST_F(PrintTest, ChargeOf3point4e5PrintsQ1e4AndReachesTheTop) {
    answerOk();
    doc = timeGraph(GraphKind::Charge,
                    [](long long j) { return j == 30 ? 3.4e5 : (j < 10 ? 0 : 1e5); });
    const RecordingCanvas canvas = print();
    EXPECT_EQ(canvas.textAt({100, -70})->text, "Q(1e4)");
    // The tick is a quarter of the way down, at three quarters of the full scale: 0.75 × 34 =
    // 25.5, printed as 25.
    EXPECT_EQ(canvas.textAt({50, -240})->text, "25");
    int top = -1050;
    for (const auto& s : canvas.segments) {
        // The scale tick ends at x = 100, so this test leaves it out and keeps the curve.
        if (s.to.x > 100) {
            top = std::max(top, s.to.y);
            EXPECT_NE(s.to.y, -700) << "a sample of 0 was drawn";
        }
    }
    EXPECT_EQ(top, -100);
}

// The potential prints as a staircase from its largest value at y = int(top − o / 3) to its
// smallest at y = int(o / 12 + bottom).
TEST_F(PrintTest, DensityPagePrintsThePotentialStaircase) {
    answerOk();
    doc = drawableGraph(GraphKind::Density);
    const RecordingCanvas canvas = print();
    bool reachesTop = false;
    bool reachesBottom = false;
    for (const auto& s : canvas.segments) {
        // The frame is 600 units high, so the levels are −100 − 600 / 3 = −300 and −700 + 600 / 12
        // = −650. Vertical segments are the steps of the staircase.
        reachesTop = reachesTop || (s.from.x == s.to.x && s.to.y == -300);
        reachesBottom = reachesBottom || (s.from.x == s.to.x && s.to.y == -650);
    }
    EXPECT_TRUE(reachesTop);
    EXPECT_TRUE(reachesBottom);
}

// Margins whose sum reaches 8 inches (or more) leave no columns: frame and labels only.
TEST_F(PrintTest, MarginsThatLeaveNoColumnsPrintFrameAndLabelsOnly) {
    // The first set leaves a width of 0, the second puts the right edge (400) left of the left
    // edge (500).
    const PrintGraphValues margins[] = {{"", 4, 4, 1, 3.5}, {"", 5, 4, 1, 3.5}};
    for (const auto& m : margins) {
        for (const GraphKind kind : kAllGraphKinds) {
            SCOPED_TRACE(kind);
            // Equal marker and count make the dialog due again. Without this only the first pass
            // would ask, and the second set of margins would never be applied.
            state.dialogMarker = state.previewCount;  // as at the first print
            answerOk(m);
            doc = drawableGraph(kind);
            const RecordingCanvas canvas = print();
            const int left = static_cast<int>(100 * m.leftIn);
            expectFrame(canvas, left, -100, 800 - static_cast<int>(100 * m.rightIn), -700);
            for (const auto& s : canvas.segments) {
                EXPECT_EQ(s.from.x, left - 10) << "only the tick is drawn";
                EXPECT_EQ(s.to.x, left);
            }
            EXPECT_TRUE(canvas.textAt({left, -710}));
            EXPECT_TRUE(canvas.textStarting("Time: "));
        }
    }
}

TEST(PrintSizeText, FollowsTheMargins) {
    // The default margins give 8 − 1 − 1 = 6 by 10.5 − 1 − 3.5 = 6 inches.
    EXPECT_EQ(PrintGraphSizeText(PrintGraphValues{}), "6\" by 6\"");
    EXPECT_EQ(PrintGraphSizeText(PrintGraphValues{"", 0.5, 0.25, 0, 0}), "7.25\" by 10.5\"");
}

}  // namespace
