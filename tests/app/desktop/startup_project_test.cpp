// Start-up, Open Project, Save Project and the closing question, through the real main window.

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include <sys/fsuid.h>
#include <unistd.h>

#include "desktop_harness.h"
#include "model/number_text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Takes projects through the main window from start-up to closing, with the dialogs replaced by
// queues. A test pushes the file names, notes and answers the dialogs are to give, then chooses
// the command, and afterwards reads which requests and messages the window made. The queues have
// to be filled before the command runs. The captions follow one pattern throughout: the title
// alone, or the title, a colon and the note when there is one.
TEST(DesktopStartUp, WithoutAProjectShowsUntitledAndTheMainMenu) {
    Desktop d;
    d.start();
    EXPECT_EQ(d.caption(), "Untitled");
    EXPECT_EQ(d.boxes.welcomes, 1);
    EXPECT_TRUE(d.project.notesShown.empty());
    EXPECT_EQ(d.frame().menuShown(), kMainMenu);
    EXPECT_EQ(d.graphWindows(), 0u);
    EXPECT_FALSE(d.app->project.hasStructure());
    EXPECT_EQ(d.frame().statusText().toStdString(), "Zelmora");
}

TEST(DesktopStartUp, WithAProjectReadsItAndShowsTheEntireStructure) {
    TempDir dir;
    // The third argument is the note stored in the copy; it comes back after the colon in the
    // caption.
    const std::string path = CopyExample("single-barrier", dir.path().string(), "test run");
    Desktop d;
    d.start(path);
    EXPECT_EQ(d.caption(), "single-barrier: test run");
    EXPECT_TRUE(d.project.notesShown.empty()) << "no note dialog at start-up";
    ASSERT_EQ(d.graphWindows(), 1u);
    EXPECT_EQ(d.frame().graphWindows()[0]->windowTitle().toStdString(), "Entire Structure");
    EXPECT_EQ(d.frame().menuShown(), kGraphWindowMenu);
    EXPECT_EQ(d.app->run.openGraphs, 1);
}

// The folders are cut off first, at a slash or a backslash, and the title then ends at the first
// dot: "./run.v2.prj" leaves "run.v2.prj" and gives "run". Cutting at a dot first would stumble
// over "a.b" and "runs.old".
TEST(DesktopStartUp, CommandLineTitleIgnoresDotsInFolders) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"barrier1.prj", "barrier1"},
        {"/home/a.b/barrier1.prj", "barrier1"},
        {"C:\\runs.old\\barrier1.prj", "barrier1"},
        {"./run.v2.prj", "run"},
        {"folder/noextension", "noextension"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TitleFromCommandLine(c.path), c.title) << c.path;
    }
}

TEST(DesktopProject, OpenThenCancelKeepsEverySetting) {
    TempDir dir;
    Desktop d;
    d.start(CopyExample("single-barrier", dir.path().string(), "kept"));
    const Project before = d.app->project;
    // An empty optional stands for a file dialog that was cancelled.
    d.project.files.push_back(std::nullopt);
    d.choose(kIdOpenProject);
    // The caption goes back to "Untitled" although the note and the regions stay.
    EXPECT_EQ(d.caption(), "Untitled");
    EXPECT_TRUE(d.project.notesShown.empty());
    EXPECT_EQ(d.app->project.regionCount, before.regionCount);
    EXPECT_EQ(d.app->project.note, before.note);
    ASSERT_EQ(d.app->project.regions.size(), before.regions.size());
    for (std::size_t r = 1; r < before.regions.size(); ++r) {
        EXPECT_EQ(d.app->project.regions[r].z, before.regions[r].z);
        EXPECT_EQ(d.app->project.regions[r].vStart, before.regions[r].vStart);
    }
    ASSERT_EQ(d.project.fileRequests.size(), 1u);
    EXPECT_EQ(d.project.fileRequests[0].title, "Open Project");
    EXPECT_EQ(d.project.fileRequests[0].filter, "ZEL Projects (*.prj)|*.prj||");
}

TEST(DesktopProject, OpenAsksForTheNoteAndSetsTheCaption) {
    TempDir dir;
    const std::string path = CopyExample("double-barrier", dir.path().string(), "from file");
    Desktop d;
    d.start();
    d.project.files.push_back(path);
    d.project.notes.push_back(std::string("edited"));
    d.choose(kIdOpenProject);
    ASSERT_EQ(d.project.notesShown.size(), 1u);
    EXPECT_EQ(d.project.notesShown[0], "from file");
    EXPECT_EQ(d.caption(), "double-barrier: edited");
    EXPECT_TRUE(d.app->project.hasStructure());
}

// A file that is there but cannot be read is told in one message naming it; nothing of it is
// read. A missing file is the silent start of a new project of that name.
TEST(DesktopProject, AFileThatIsThereButCannotBeReadIsToldAndChangesNothing) {
    TempDir dir;
    const std::string good = CopyExample("single-barrier", dir.path().string(), "kept");
    const std::string text = readFileBytes(good);
    const std::string truncated = dir.file("cut.prj");
    // Half of a good project: it begins properly and breaks off, unlike the garbage file, which is
    // wrong from its first byte.
    writeFileBytes(truncated, text.substr(0, text.size() / 2));
    const std::string garbage = dir.file("garbage.prj");
    writeFileBytes(garbage, "\x01\x02 not a project\n");
    fs::create_directory(dir.file("folder.prj"));
    const struct {
        std::string path;
        const char* told;  // nullptr: no message
    } cases[] = {
        {truncated, "malformed or incomplete"},
        {garbage, "malformed or incomplete"},
        {dir.file("folder.prj"), "is a folder"},
        {dir.file("missing.prj"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A new desktop for each case, so that messages and notes of one case cannot count in the
        // next.
        Desktop d;
        d.start(good);
        const Project before = d.app->project;
        d.project.files.push_back(c.path);
        // The note is asked for even when the file could not be read. Its answer is taken over,
        // which is why the note below is "new" while the regions are still those of the first
        // project.
        d.project.notes.push_back(std::string("new"));
        d.choose(kIdOpenProject);
        if (c.told == nullptr) {
            EXPECT_TRUE(d.project.messages.empty());
        } else {
            ASSERT_EQ(d.project.messages.size(), 1u);
            // The message must name the file as well as the reason.
            EXPECT_NE(d.project.messages[0].find(c.path), std::string::npos)
                << d.project.messages[0];
            EXPECT_NE(d.project.messages[0].find(c.told), std::string::npos)
                << d.project.messages[0];
        }
        EXPECT_EQ(d.app->project.note, "new");
        EXPECT_EQ(d.app->project.regionCount, before.regionCount);
        ASSERT_EQ(d.app->project.regions.size(), before.regions.size());
        for (std::size_t r = 1; r < before.regions.size(); ++r) {
            EXPECT_EQ(d.app->project.regions[r].vStart, before.regions[r].vStart);
        }
    }
    // The same at start-up, from the command line.
    Desktop d;
    // Here no project was open before, so a failed read leaves the program without a structure.
    d.start(truncated);
    ASSERT_EQ(d.project.messages.size(), 1u);
    EXPECT_NE(d.project.messages[0].find("malformed or incomplete"), std::string::npos);
    EXPECT_EQ(d.caption(), "cut");  // the title as for any file named; no note, no colon
    EXPECT_FALSE(d.app->project.hasStructure());
}

TEST(DesktopProject, SavingUnderADottedNameWritesTitleDotPrj) {
    TempDir dir;
    Desktop d;
    d.start(CopyExample("single-barrier", dir.path().string()));
    // Only the last extension is replaced when saving: "run.v2.txt" becomes "run.v2.prj" and the
    // title "run.v2", whereas a name on the command line is cut at its first dot.
    d.project.files.push_back(dir.file("run.v2.txt"));
    d.project.notes.push_back(std::string("second"));  // the note is empty: asked first
    d.choose(kIdSaveProject);
    EXPECT_TRUE(fs::exists(dir.file("run.v2.prj")));
    EXPECT_FALSE(fs::exists(dir.file("run.v2.txt")));
    EXPECT_EQ(d.caption(), "run.v2: second");
    // The dialog proposes the current title, without an extension.
    EXPECT_EQ(d.project.fileRequests.at(0).initialName, "single-barrier");
    EXPECT_TRUE(d.project.messages.empty());
}

// Writing denied as the system denies it to an ordinary user, also when the tests run as root
// (whose file-system identity is lowered for the while).
class UnwritableFolder {
  public:
    // Permission bits do not hold root back, so for root the file-system user is changed instead
    // of the folder. That change applies to the calling thread alone, so the write under test has
    // to happen on this thread. An ordinary user just loses the write bit and can still list and
    // enter the folder.
    explicit UnwritableFolder(const fs::path& folder) : folder_(folder) {
        if (::geteuid() == 0) {
            ::setfsuid(65534);
            lowered_ = true;
        } else {
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        }
    }
    // Undoes whichever of the two ways was taken. The effective user stays root throughout, which
    // is what allows the switch back. Without this the later checks and the removal of the
    // temporary folder would run under the reduced rights.
    ~UnwritableFolder() {
        if (lowered_) {
            ::setfsuid(0);
        } else {
            fs::permissions(folder_, fs::perms::owner_all);
        }
    }

  private:
    fs::path folder_;
    // Remembers the way taken in the constructor, so that the destructor reverses that one.
    bool lowered_ = false;
};

TEST(DesktopProject, ASaveThatCannotBeWrittenSaysWhyAndKeepsFileAndCaption) {
    TempDir dir;
    const fs::path folder = dir.path() / "locked";
    fs::create_directory(folder);
    // Sets the bits outright, whatever the umask: others may list and enter the folder, but only
    // its owner may write there.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const std::string old = (folder / "kept.prj").string();
    writeFileBytes(old, "the old project\r\n");
    Desktop d;
    d.start(CopyExample("single-barrier", dir.path().string(), "note"));
    d.project.files.push_back(old);
    {
        // Held round the save alone. The project is read before and the folder examined after with
        // full rights.
        UnwritableFolder locked(folder);
        d.choose(kIdSaveProject);
    }
    // The old file must survive byte for byte, so it may not be emptied before the new content is
    // known to be writable.
    EXPECT_EQ(readFileBytes(old), "the old project\r\n");
    EXPECT_EQ(d.caption(), "single-barrier: note");
    EXPECT_EQ(d.app->project.title, "single-barrier");
    ASSERT_EQ(d.project.messages.size(), 1u);
    EXPECT_NE(d.project.messages[0].find(old), std::string::npos) << d.project.messages[0];
    EXPECT_NE(d.project.messages[0].find("Permission denied"), std::string::npos)
        << d.project.messages[0];
    // A partly written or temporary file left beside the old one would show up here.
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename(), "kept.prj") << "left behind: " << entry.path();
    }
}

TEST(DesktopProject, SaveWithoutAStructureDoesNothing) {
    Desktop d;
    d.start();
    // No file name is queued, because the command has to stop before it asks for one.
    d.choose(kIdSaveProject);
    EXPECT_TRUE(d.project.fileRequests.empty());
    EXPECT_TRUE(d.project.messages.empty());
}

TEST(DesktopClosing, AnswersDecideWhetherTheProgramEnds) {
    const struct {
        YesNoCancel answer;
        bool closes;
    } cases[] = {{YesNoCancel::Cancel, false}, {YesNoCancel::No, true}};
    for (const auto& c : cases) {
        TempDir dir;
        Desktop d;
        d.start(CopyExample("single-barrier", dir.path().string(), "n"));
        // Shown first, because the visibility check below tells a closed window from an open one
        // only if it was visible before.
        d.frame().show();
        d.project.answers.push_back(c.answer);
        // close() returns false when the window refuses, as after Cancel; the window then stays
        // visible and keeps its structure.
        EXPECT_EQ(d.frame().close(), c.closes);
        EXPECT_EQ(d.frame().isVisible(), !c.closes);
        ASSERT_EQ(d.project.messages.size(), 1u);
        EXPECT_EQ(d.project.messages[0], "Do you want to save current project?");
        EXPECT_TRUE(d.project.fileRequests.empty()) << "No and Cancel write nothing";
        EXPECT_EQ(d.app->project.hasStructure(), !c.closes) << "exit frees the structure";
    }
}

TEST(DesktopClosing, WithoutAStructureClosesWithoutAQuestion) {
    Desktop d;
    d.start();
    d.frame().show();
    EXPECT_TRUE(d.frame().close());
    EXPECT_TRUE(d.project.messages.empty());
}

// Qt applies the system locale when the application object is made; a decimal comma would then
// go into every file the program writes.
TEST(DesktopStartup, NumbersKeepTheirDecimalPointUnderALocaleWithADecimalComma) {
    // The locale belongs to the whole process. A destructor puts it back on each way out,
    // including the early returns of a skip or a failed ASSERT, so later tests are not run with a
    // decimal comma.
    struct RestoreLocale {
        ~RestoreLocale() { std::setlocale(LC_ALL, "C"); }
    } restore;
    // A null result means that the locale is not installed and that the current one is unchanged.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not generated (./zel deps generates it)";
    }
    // Shows that the comma is really in force; without it the checks after start() would pass even
    // if start() did nothing about the locale.
    ASSERT_EQ(formatReal(1.5), "1,5") << "the locale writes a decimal comma";
    Desktop d;
    d.start();
    EXPECT_EQ(formatReal(1.5), "1.5");
    // Six significant digits and an exponent of at least three: 1.23456789e6 rounds to 1.23457 and
    // e+06 is written e+006.
    EXPECT_EQ(formatReal(1.23456789e6), "1.23457e+006");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

}  // namespace
