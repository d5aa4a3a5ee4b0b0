// Print Graph's preview by keyboard: Tab reaches its Print button, and Ctrl+P presses it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "desktop_harness.h"
#include "support/temp_dir.h"

namespace {

// Checks the print preview while it is modal, from inside its event loop. Choosing Print Graph
// does not return until the preview closes, so one timer finds the preview as the active modal
// widget, examines it and closes it, while a second timer cancels any other dialog that opens on
// top. The print action is found by its translated text, and its button through the toolbar that
// holds it. The timers leave their findings in locals captured by reference, which are asserted
// once the command has returned.
QAction* PrintAction(QPrintPreviewDialog& preview) {
    for (QToolBar* bar : preview.findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->text() == QPrintPreviewDialog::tr("Print")) {
                return action;
            }
        }
    }
    return nullptr;
}

TEST(DesktopPrintPreview, TabReachesThePrintButtonAndCtrlPPressesIt) {
    TempDir dir;
    Desktop d;
    d.start(CopyExample("single-barrier", dir.path().string()));
    d.graph.replies.push_back(DialogReply<PrintGraphValues>{});  // the page's own dialog
    bool inspected = false;
    bool reachedByTab = false;
    int printPresses = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (preview == nullptr || inspected || !preview->isVisible()) {
            return;
        }
        // Set before anything that spins the event loop: the timer goes on firing every 10 ms
        // during the wait below and during the printer dialog, and must not start the checks
        // again.
        inspected = true;
        preview->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
        QAction* print = PrintAction(*preview);
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->shortcut(), QKeySequence(QKeySequence::Print));
        QWidget* button = nullptr;
        for (QToolBar* bar : preview->findChildren<QToolBar*>()) {
            if (bar->actions().contains(print)) {
                button = bar->widgetForAction(print);
            }
        }
        ASSERT_NE(button, nullptr);
        // The bound of 40 presses ends the loop with reachedByTab false when the focus never gets
        // to the button.
        for (int press = 0; press < 40 && !reachedByTab; ++press) {
            // focusWidget() is null while no child has had the focus; the key then goes to the
            // preview itself.
            QWidget* focus = preview->focusWidget() != nullptr ? preview->focusWidget() : preview;
            reachedByTab = focus == button;
            if (!reachedByTab) {
                QTest::keyClick(focus, Qt::Key_Tab);
            }
        }
        // Print asks for the printer (or the file) in a dialog of its own: the closer below
        // cancels it.
        QObject::connect(print, &QAction::triggered, [&printPresses] { ++printPresses; });
        QWidget* focus = preview->focusWidget() != nullptr ? preview->focusWidget() : preview;
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
        // Closing the preview is what lets the choose() call below return.
        preview->reject();
    });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        // The preview is a QDialog too, so it is excluded here; otherwise this timer could close
        // it before it was inspected.
        if (auto* dialog = qobject_cast<QDialog*>(modal);
            dialog != nullptr && qobject_cast<QPrintPreviewDialog*>(modal) == nullptr) {
            dialog->reject();
        }
    });
    look.start(10);
    closer.start(10);
    d.choose(kIdPrintGraph);
    EXPECT_TRUE(inspected);
    EXPECT_TRUE(reachedByTab);
    EXPECT_EQ(printPresses, 1);
}

}  // namespace
