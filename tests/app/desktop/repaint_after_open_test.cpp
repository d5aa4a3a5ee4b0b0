// Open Project sets every graph document to the new project's first case: every graph window
// paints itself whole afterwards, not only the one in front, so that no window goes on showing
// the old curves while a click reads the new values.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>

#include "app/desktop/zel_view.h"
#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

// Whether a widget has been painted over all of its visible area since `reset`.
class WholePaints : public QObject {
  public:
    explicit WholePaints(QWidget& widget) : widget_(widget) { widget.installEventFilter(this); }
    void reset() { whole_ = false; }
    bool paintedWhole() const { return whole_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Paint) {
            const auto* paint = static_cast<QPaintEvent*>(event);
            // Qt paints only what is not covered by another window. (QRegion::contains tells an
            // overlap, not a cover.)
            whole_ = whole_ || (widget_.visibleRegion() - paint->region()).isEmpty();
        }
        return false;
    }

  private:
    QWidget& widget_;
    bool whole_ = false;
};

TEST(DesktopRepaint, OpenProjectRepaintsEveryGraphWindowWhole) {
    TempDir dir;
    Desktop d;
    d.start(CopyExample("double-barrier", dir.path().string()));
    d.graph.seriesForDefaults = "";
    d.choose(kIdNewCharge);
    d.graph.seriesForDefaults = "";
    d.choose(kIdNewCentre);
    const std::vector<CChildFrame*> before = d.frame().graphWindows();
    ASSERT_EQ(before.size(), 3u);
    // The two graphs of the user's own stay open through the refresh; the first is in front.
    // They sit small beside the structure's window, so that its replacement exposes nothing of
    // them and the area never needs scroll bars (whose coming and going repaints everything).
    CChildFrame* charge = before[1];
    CChildFrame* centre = before[2];
    charge->setGeometry(540, 0, 200, 150);
    centre->setGeometry(540, 160, 200, 150);
    d.frame().mdiArea()->setActiveSubWindow(charge);
    QApplication::processEvents();
    WholePaints chargePaints(charge->view());
    WholePaints centrePaints(centre->view());

    d.project.files.push_back(CopyExample("single-barrier", dir.path().string()));
    d.project.notes.push_back(std::string("other"));
    d.choose(kIdOpenProject);
    QApplication::processEvents();
    const std::vector<CChildFrame*> after = d.frame().graphWindows();
    ASSERT_EQ(after.size(), 3u);
    ASSERT_EQ(after[0], charge);
    ASSERT_EQ(after[1], centre);
    EXPECT_TRUE(chargePaints.paintedWhole());
    EXPECT_TRUE(centrePaints.paintedWhole());
}

}  // namespace
