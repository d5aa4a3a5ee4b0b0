// The message boxes, file dialogs and the report, welcome and about boxes.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include <filesystem>

#include "app/dialogs/file_filters.h"
#include "app/dialogs/info_boxes.h"
#include "app/dialogs/qt_dialogs.h"
#include "app/dialogs/report_list.h"
#include "app/dialogs/welcome_canvas.h"
#include "keyboard_driver.h"
#include "support/temp_dir.h"

// Opens the real boxes and answers them from the keyboard. Each box holds its caller until it is
// closed, so the keyboard steps are queued on a KeyboardDriver first and run while the box is
// open. The driver also records captions and messages, which the tests compare once the call has
// returned. The filter and font tests open no box and check the helper functions directly.
TEST(Boxes, QuestionsAreAnsweredByKeyboard) {
    struct Case {
        KeyboardDriver::Step step;
        YesNoCancel answer;
    };
    // Enter takes Yes, so that is the default button. Escape means Cancel and not No, which keeps
    // the two apart for the caller, and Alt+N reaches No by its mnemonic.
    const Case cases[] = {
        {pressEnter, YesNoCancel::Yes},
        {pressEscape, YesNoCancel::Cancel},
        {[](QWidget& w) { QTest::keyClick(&w, Qt::Key_N, Qt::AltModifier); }, YesNoCancel::No},
    };
    QtDialogs dialogs(nullptr);
    for (const Case& c : cases) {
        // A new driver for each case, so that its lists hold the entries of one box and can be
        // compared with lists of one element.
        KeyboardDriver keys;
        keys.then(c.step);
        EXPECT_EQ(dialogs.askYesNoCancel("Do you want to save current project?"), c.answer);
        EXPECT_EQ(keys.messages,
                  (std::vector<std::string>{"Do you want to save current project?"}));
        EXPECT_EQ(keys.captions, (std::vector<std::string>{"Zelmora"}));
    }
}

TEST(Boxes, SaveDialogAddsTheDefaultExtension) {
    TempDir folder;
    QtDialogs dialogs(nullptr);
    KeyboardDriver keys;
    keys.then([&folder](QWidget& w) {
        auto* dialog = qobject_cast<QFileDialog*>(&w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("ZEL Projects (*.prj)")});
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        QWidget* name = w.focusWidget();
        ASSERT_NE(name, nullptr);
        // Ctrl+A selects whatever name the dialog proposes, so that the typed path replaces it
        // instead of being added to it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QString::fromStdString(folder.file("barrier1")));
        pressEnter(w);
    });
    // The path is typed without an extension, so the .prj in the result can come only from the
    // default extension given here: barrier1 becomes barrier1.prj.
    const auto chosen =
        dialogs.saveFile({"Save Project", "ZEL Projects (*.prj)|*.prj||", "prj", "Untitled"});
    EXPECT_EQ(keys.captions, (std::vector<std::string>{"Save Project"}));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(std::filesystem::path(*chosen), folder.path() / "barrier1.prj");
}

TEST(Boxes, FiltersBecomeQtFilters) {
    // The input alternates description and patterns, split by single bars and closed by a double
    // one. Patterns already named in the description are not repeated; "Tables" names none, so
    // "*.txt;*.dat" is appended in parentheses with a space for the semicolon. Several filters are
    // joined by ";;", as Qt expects.
    const std::pair<const char*, const char*> cases[] = {
        {"ZEL Projects (*.prj)|*.prj||", "ZEL Projects (*.prj)"},
        {"ZEL Structure Data (*.txt)|*.txt||", "ZEL Structure Data (*.txt)"},
        {"Tables|*.txt;*.dat||", "Tables (*.txt *.dat)"},
        {"Series (*.zel)|*.zel|All files|*.*||", "Series (*.zel);;All files (*.*)"},
        {"", ""},
    };
    for (const auto& [pairs, qt] : cases) {
        EXPECT_EQ(qtFileFilter(pairs), qt) << pairs;
    }
}

TEST(Boxes, ReportShowsEveryLineAsGivenWithItsTabStop) {
    // The line of four spaces and the lines with tabs are there to show that nothing is trimmed,
    // skipped or expanded on the way into the list.
    const std::vector<std::string> lines = {"Resolutions:     Space: 4 Ang     Time: 5 fs", "    ",
                                            "Voltage: 0 V\t(1/1)", "Total:\t(1/1)"};
    KeyboardDriver keys;
    keys.then([&lines](QWidget& w) {
        auto* list = w.findChild<QListWidget*>(QStringLiteral("reportLines"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), static_cast<int>(lines.size()));
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(list->item(i)->text().toStdString(), lines[static_cast<std::size_t>(i)]);
        }
        // 200 dialog units: 50 average character widths.
        EXPECT_DOUBLE_EQ(reportTabStop(*list), 50.0 * list->fontMetrics().averageCharWidth());
        pressEnter(w);
    });
    ShowProjectReport(nullptr, lines);
    EXPECT_EQ(keys.captions, (std::vector<std::string>{"Project Information:"}));
}

TEST(Boxes, WelcomeAndAboutBoxesCloseWithEnter) {
    KeyboardDriver keys;
    // Two steps, one for each box: the second box opens only after the first has been closed.
    keys.ok(2);
    ShowWelcomeBox(nullptr);
    ShowAboutBox(nullptr);
    EXPECT_EQ(keys.captions, (std::vector<std::string>{"Welcome!", "About the program"}));
}

TEST(Boxes, WelcomeFontHasTheAskedCellHeightAndWidth) {
    const QFont title = WelcomeFont(36, 13);
    EXPECT_EQ(title.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(title.bold());
    // The height is measured on the resulting font, not read from its point size. The tolerance
    // leaves room for the font's own rounding.
    const QFontMetricsF metrics(title);
    EXPECT_NEAR(metrics.height(), 36, 1.5);
    EXPECT_NEAR(metrics.averageCharWidth(), 13, 1.5);
    EXPECT_NEAR(QFontMetricsF(WelcomeFont(18, 0)).height(), 18, 1);
}
