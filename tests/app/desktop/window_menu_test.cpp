// The Window menu lists the open windows, the active one checked, and choosing one brings it to
// the front; Ctrl+F6 (Next Window) goes round them all.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

QMenu* WindowMenu(Desktop& d) {
    for (QAction* top : d.frame().menuBar()->actions()) {
        if (top->text() == QStringLiteral("&Window")) {
            return top->menu();
        }
    }
    return nullptr;
}

// The menu's items as it opens: texts, a check mark as "*" in front, separators as "-".
std::vector<std::string> ItemsOnOpening(QMenu& menu) {
    emit menu.aboutToShow();
    std::vector<std::string> items;
    for (QAction* a : menu.actions()) {
        if (!a->isVisible()) {
            continue;
        }
        items.push_back(a->isSeparator() ? "-"
                                         : (a->isChecked() ? "*" : "") + a->text().toStdString());
    }
    return items;
}

TEST(DesktopWindowMenu, ListsTheOpenWindowsAndCtrlF6GoesRoundThem) {
    TempDir dir;
    Desktop d;
    d.start(CopyExample("double-barrier", dir.path().string()));
    QMenu* menu = WindowMenu(d);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(d.frame().menuShown(), kGraphWindowMenu);
    EXPECT_EQ(
        ItemsOnOpening(*menu),
        (std::vector<std::string>{"&Cascade", "&Tile", "-", "T&ransmission", "Current–&Voltage",
                                  "Ne&xt Window", "-", "*&1 Entire Structure"}));

    RegionGraphValues charge;
    charge.fromAng = 100;
    charge.toAng = 200;
    charge.spanFs = 1000;
    charge.title = "Q & well";
    d.graph.replies.push_back(enter(charge));
    d.choose(kIdNewCharge);
    ASSERT_TRUE(d.graph.messages.empty());
    d.choose(kIdTransmission);
    QMdiArea& mdi = *d.frame().mdiArea();
    const QList<QMdiSubWindow*> windows = mdi.subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 3);
    EXPECT_EQ(ItemsOnOpening(*menu),
              (std::vector<std::string>{
                  "&Cascade", "&Tile", "-", "T&ransmission", "Current–&Voltage", "Ne&xt Window",
                  "-", "&1 Entire Structure", "&2 Q && well", "*&3 Transmission"}));

    // Choosing an item brings its window to the front.
    for (QAction* a : menu->actions()) {
        if (a->text() == QStringLiteral("&1 Entire Structure")) {
            a->trigger();
        }
    }
    EXPECT_EQ(mdi.currentSubWindow(), windows[0]);

    // Ctrl+F6, from the main window, from there round all three and back.
    d.frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.frame()));
    EXPECT_EQ(d.action(kIdNextWindow).shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F6));
    for (const int expected : {1, 2, 0}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &d.frame(), Qt::Key_F6, Qt::ControlModifier);
        EXPECT_EQ(mdi.currentSubWindow(), windows[expected]) << "after window " << expected;
    }

    // The list follows windows that go; the menu 128 has the list too.
    d.choose(kIdCloseAllGraphs);
    ASSERT_EQ(d.frame().menuShown(), kMainMenu);
    QMenu* mainWindowMenu = WindowMenu(d);
    ASSERT_NE(mainWindowMenu, nullptr);
    EXPECT_EQ(ItemsOnOpening(*mainWindowMenu),
              (std::vector<std::string>{"&Entire Structure", "T&ransmission", "Current–&Voltage",
                                        "Ne&xt Window", "-", "*&1 Transmission"}));
}

}  // namespace
