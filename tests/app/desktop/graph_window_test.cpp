// The graph windows of the desktop program: drawn by the views' routine, paused while documents
// are swept or a print preview is open, read off by clicks into the status bar, printed through
// Qt's preview with the print dialog once per preview.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <mutex>

#include "app/desktop/zel_view.h"
#include "desktop_harness.h"
#include "graphs/graph_kind.h"
#include "support/temp_dir.h"
#include "views/screen_plot.h"

namespace {

// Pixels of `colour` in what the view shows now (painted afresh).
int PixelsOf(CZelView& view, PenColour colour) {
    const QImage image = view.grab().toImage();
    const QRgb wanted = qRgb(colour.red, colour.green, colour.blue);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) & 0xffffff) == (wanted & 0xffffff) ? 1 : 0;
        }
    }
    return count;
}

struct GraphWindowTest : ::testing::Test {
    TempDir dir;
    Desktop d;
    void SetUp() override { d.start(CopyExample("single-barrier", dir.path().string())); }
    CChildFrame& window(std::size_t k) { return *d.frame().graphWindows().at(k); }
};

TEST_F(GraphWindowTest, TheWindowsShowEachKindInItsOwnColours) {
    // The entire structure: the density in blue over the red potential staircase.
    CZelView& structure = window(0).view();
    EXPECT_GT(PixelsOf(structure, kDensityPen), 0);
    EXPECT_GT(PixelsOf(structure, kPotentialPen), 0);
    // A charge graph draws nothing of its curve until it holds a charge, then draws it magenta.
    d.graph.seriesForDefaults = "";
    d.choose(kIdNewCharge);
    ASSERT_EQ(d.graphWindows(), 2u);
    CZelView& charge = window(1).view();
    EXPECT_EQ(PixelsOf(charge, kChargePen), 0);
    {
        CZelDoc& doc = *charge.document();
        std::lock_guard lock(doc.m_mutex);
        for (std::size_t i = 1; i < doc.m_pSeries.size(); ++i) {
            doc.m_pSeries[i] = 1e-3 * static_cast<double>(i);
        }
    }
    EXPECT_GT(PixelsOf(charge, kChargePen), 50);
    EXPECT_EQ(PixelsOf(charge, kDensityPen), 0);
}

TEST_F(GraphWindowTest, NothingIsDrawnWhileDocumentsAreSweptOrAPreviewIsOpen) {
    CZelView& view = window(0).view();
    struct Pause {
        const char* what;
        std::atomic<int>* flag;
    };
    for (const Pause& pause : {Pause{"documents swept", &d.app->run.drawEnabled},
                               Pause{"print preview open", &d.app->print.liveDrawing}}) {
        view.grab();
        const long long before = view.drawings();
        pause.flag->store(0);
        view.grab();
        EXPECT_EQ(view.drawings(), before) << pause.what;
        pause.flag->store(1);
        view.grab();
        EXPECT_EQ(view.drawings(), before + 1) << pause.what;
    }
}

TEST_F(GraphWindowTest, ClicksShowTheirReadoutsInTheStatusBar) {
    d.frame().show();
    CZelView& view = window(0).view();
    const int middleY = view.height() / 2;
    struct Click {
        Qt::MouseButton button;
        QPoint at;
        const char* begins;
    };
    const Click clicks[] = {
        {Qt::LeftButton, QPoint(21, middleY), "Please click inside the Probablity density graph."},
        {Qt::RightButton, QPoint(10, 10), "Please click inside the Probablity density graph."},
        {Qt::LeftButton, QPoint(22, middleY), "At 0 Ang, the probability of "},
        {Qt::LeftButton, QPoint(view.width() / 2, middleY), "At "},
        {Qt::RightButton, QPoint(view.width() / 2, middleY), "Minima (Position: "},
    };
    for (const Click& click : clicks) {
        QTest::mouseClick(&view, click.button, {}, click.at);
        const std::string text = d.frame().statusText().toStdString();
        EXPECT_EQ(text.rfind(click.begins, 0), 0u) << text;
    }
}

// Closes the print preview once it shows, noting whether live drawing was paused meanwhile.
struct PreviewCloser {
    int closed = 0;
    std::vector<int> liveDrawingSeen;

    void closeNextPreview(const PrintState& print) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, &print] {
            if (auto* preview =
                    qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                liveDrawingSeen.push_back(print.liveDrawing.load());
                preview->reject();
                ++closed;
                timer->deleteLater();
            }
        });
        timer->start(10);
    }
};

TEST_F(GraphWindowTest, PrintGraphShowsThePrintDialogOncePerPreviewAndPausesLiveDrawing) {
    PreviewCloser closer;
    PrintGraphValues entered;
    entered.caption = "barrier";
    entered.bottomIn = 2;
    d.graph.replies.push_back(enter(entered));
    closer.closeNextPreview(d.app->print);
    d.choose(kIdPrintGraph);
    ASSERT_EQ(closer.closed, 1);
    EXPECT_EQ(d.app->print.settings.caption, "barrier");
    EXPECT_DOUBLE_EQ(d.app->print.settings.bottomIn, 2);

    // The second preview shows the dialog again (with its defaults), Cancel keeps the settings.
    d.graph.replies.push_back(DialogReply<PrintGraphValues>{});
    closer.closeNextPreview(d.app->print);
    d.choose(kIdPrintGraph);
    ASSERT_EQ(closer.closed, 2);
    EXPECT_TRUE(d.graph.replies.empty());
    ASSERT_EQ(d.graph.shown.size(), 2u);
    const auto* second = std::get_if<DialogReply<PrintGraphValues>>(&d.graph.shown[1]);
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->values->bottomIn, 3.5) << "the dialog opens with its defaults";
    EXPECT_EQ(d.app->print.settings.caption, "barrier");
    EXPECT_EQ(closer.liveDrawingSeen, (std::vector<int>{0, 0}));
    EXPECT_EQ(d.app->print.liveDrawing.load(), 1) << "live drawing resumes after the preview";
    EXPECT_EQ(d.app->print.previewCount, 2);
}

}  // namespace
