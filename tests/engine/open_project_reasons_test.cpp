// Open Project says why a file was not read from what the read itself met, and the desktop's
// Open Project keeps quiet only when nothing is at the path.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/run/open_project.h"
#include "setup/project_commands.h"
#include "support/scripted_graph_dialogs.h"
#include "support/scripted_project_dialogs.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Unreadable {
    const char* name;
    std::string path;
    std::string reason;  // what follows "PATH: "
    bool missing;
};

// Every way a path can fail to be a project, with the reason it is given.
std::vector<Unreadable> UnreadablePaths(const TempDir& dir) {
    const std::string example = testDataPath("../../examples/single-barrier.prj");
    const std::string text = readFileBytes(example);
    writeFileBytes(dir.file("cut.prj"), text.substr(0, text.size() / 2));
    writeFileBytes(dir.file("plain.txt"), "not a folder\n");
    fs::create_directory(dir.file("folder.prj"));
    fs::create_symlink("loop-b.prj", dir.file("loop-a.prj"));
    fs::create_symlink("loop-a.prj", dir.file("loop-b.prj"));
    fs::create_symlink("gone.prj", dir.file("dangling.prj"));
    return {
        {"missing", dir.file("missing.prj"), "no such file", true},
        {"under a file", dir.file("plain.txt") + "/x.prj", "no such file", true},
        {"dangling link", dir.file("dangling.prj"), "no such file", true},
        {"folder", dir.file("folder.prj"), "is a folder, not a project file", false},
        {"loop of links", dir.file("loop-a.prj"), "cannot open this file for reading", false},
        {"device", "/dev/null", "not a regular file (a device, a pipe or a socket); not read",
         false},
        {"cut short", dir.file("cut.prj"),
         "not a project file this program can read (malformed or incomplete)", false},
    };
}

TEST(OpenProjectReasons, EachUnreadablePathIsToldWhyAndChangesNothing) {
    TempDir dir;
    for (const Unreadable& c : UnreadablePaths(dir)) {
        SCOPED_TRACE(c.name);
        ProjectSource source;
        source.project.note = "kept";
        source.project.regionCount = 3;
        const Status read = ReadProjectSource(c.path, source);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.message, c.path + ": " + c.reason);
        EXPECT_EQ(source.missing, c.missing);
        EXPECT_EQ(source.project.note, "kept");
        EXPECT_EQ(source.project.regionCount, 3);

        Project project;
        ProjectCaseStart start;
        const Status bare = readProject(c.path, project, start);
        EXPECT_FALSE(bare);
        EXPECT_EQ(bare.message, c.reason);
    }
    ProjectSource good;
    const Status read = ReadProjectSource(testDataPath("../../examples/single-barrier.prj"), good);
    EXPECT_TRUE(read) << read.message;
    EXPECT_EQ(read.message, "");
    EXPECT_FALSE(good.missing);
    EXPECT_TRUE(good.project.hasStructure());
}

// A file in a folder that may not be searched is there but cannot be opened; root may search
// every folder, so the case only arises for another user.
TEST(OpenProjectReasons, AFileInAClosedFolderCannotBeOpenedRatherThanMissing) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may open any folder";
    }
    TempDir dir;
    fs::create_directory(dir.file("closed"));
    writeFileBytes(dir.file("closed") + "/a.prj", "x\n");
    fs::permissions(dir.file("closed"), fs::perms::none);
    ProjectSource source;
    const Status read = ReadProjectSource(dir.file("closed") + "/a.prj", source);
    fs::permissions(dir.file("closed"), fs::perms::owner_all);
    EXPECT_EQ(read.message, dir.file("closed") + "/a.prj: cannot open this file for reading");
    EXPECT_FALSE(source.missing);
}

// The desktop's Open Project at start-up: a missing file starts a new project of that name in
// silence; every other unreadable path is told in one message, the reader's own.
TEST(OpenProjectReasons, OnlyAMissingFileOpensInSilence) {
    TempDir dir;
    for (const Unreadable& c : UnreadablePaths(dir)) {
        SCOPED_TRACE(c.name);
        Project project;
        RunState run;
        DocumentList documents;
        ScriptedGraphDialogs graphs;
        ScriptedProjectDialogs dialogs;
        ProjectCommandState state;
        EngineContext engine(project, run, documents, graphs, dir.path().string());
        OpenProject(engine, dialogs, state, c.path);
        if (c.missing) {
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0], c.path + ": " + c.reason);
        }
        EXPECT_FALSE(project.hasStructure());
    }
}

}  // namespace
