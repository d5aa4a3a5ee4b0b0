// A whole session of the desktop program by keyboard alone, through its menus and the Qt dialogs:
// the welcome box, 2 Barrier, a charge graph, Run to the end, Save Project; the saved project
// reads back with its structure and the graph's series files exist.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <chrono>
#include <filesystem>

#include "app/desktop/desktop_ports.h"
#include "app/desktop/main_frame.h"
#include "app/desktop/qt_shell_boxes.h"
#include "app/desktop/zel_app.h"
#include "app/dialogs/qt_dialogs.h"
#include "keyboard_driver.h"
#include "model/project_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Alt + `menu` on the window's menu bar, then the mnemonic letters of the items down the path.
void chooseFromMenus(QWidget& window, char menu, const std::string& path) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A menu still closing from the last command would take the key.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    QTest::keyClick(&window, menu, Qt::AltModifier);
    // The menu bar opens its menu from the event loop.
    QTest::qWait(20);
    QWidget* previous = nullptr;
    for (char letter : path) {
        ASSERT_TRUE(QTest::qWaitFor([&previous] {
            QWidget* popup = QApplication::activePopupWidget();
            return popup != nullptr && popup != previous && popup->isVisible();
        })) << "no menu opened before '"
            << letter << "'";
        previous = QApplication::activePopupWidget();
        QTest::keyClick(previous, letter);
    }
}

template <class Condition>
bool spinUntil(Condition done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(50);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

}  // namespace

TEST(KeyboardSession, TwoBarrierChargeGraphRunAndSave) {
    TempDir folder;
    WorkingFolder inside(folder.path());
    KeyboardDriver keys;
    keys.ok();  // the welcome box
    CZelApp app([](QWidget* parent) {
        return MakeDesktopPorts(std::make_shared<QtDialogs>(parent),
                                std::make_shared<QtShellBoxes>(parent));
    });
    ASSERT_TRUE(app.InitInstance(""));
    QWidget& window = app.mainFrame();
    EXPECT_EQ(keys.captions, (std::vector<std::string>{"Welcome!"}));

    // Setting > Set Quantum Structure > Square Barrier > 2 Barrier, every page confirmed.
    keys.ok(3);
    chooseFromMenus(window, 's', "sb2");
    ASSERT_EQ(app.project.regionCount, 7);
    ASSERT_EQ(app.mainFrame().graphWindows().size(), 1u);  // the entire structure

    // Graph > New charge, with a series name.
    keys.then([](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("New Charge Graph:"));
        typeInto(w, QStringLiteral("span"), QStringLiteral("500"));
        typeInto(w, QStringLiteral("series"), QStringLiteral("q"));
        pressEnter(w);
    });
    chooseFromMenus(window, 'g', "c");
    ASSERT_EQ(app.mainFrame().graphWindows().size(), 2u);

    // Operation > Run, to the end of the calculation.
    chooseFromMenus(window, 'o', "r");
    ASSERT_TRUE(spinUntil([&app] { return app.run.stopped == 0; }));
    ASSERT_TRUE(spinUntil([&app] { return app.run.moreCases == 0; }));
    WaitForWorker(app.engine());
    EXPECT_EQ(app.engine().workerError, "");

    // File > Save Project: the file dialog, then the note dialog for the empty note.
    const std::string saved = folder.file("session");
    keys.then([&saved](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Save Project"));
        QWidget* name = w.focusWidget();
        ASSERT_NE(name, nullptr);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QString::fromStdString(saved));
        pressEnter(w);
    });
    keys.then([](QWidget& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Project Note:"));
        typeInto(w, QStringLiteral("note"), QStringLiteral("by keyboard"));
        pressEnter(w);
    });
    chooseFromMenus(window, 'f', "s");
    EXPECT_TRUE(keys.messages.empty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("session: by keyboard"));

    Project read;
    ProjectCaseStart caseStart;
    ASSERT_TRUE(readProject(saved + ".prj", read, caseStart));
    EXPECT_EQ(read.regionCount, 7);
    ASSERT_EQ(read.regions.size(), 8u);
    EXPECT_EQ(read.regions[3].vStart, app.project.regions[3].vStart);
    EXPECT_EQ(read.note, "by keyboard");
    EXPECT_TRUE(fs::exists(folder.path() / "q.zel"));
    EXPECT_TRUE(fs::exists(folder.path() / "q1.zel"));

    // Operation > Quit ends the finished calculation.
    chooseFromMenus(window, 'o', "q");
    EXPECT_EQ(app.run.stopped, 1);
}
