// The browser page's session, natively: a run stepped a few milliseconds at a time writes the
// files zelmora-cli writes; Quit drops the case in progress; the region form goes through the
// editor's checks; a damaged file is refused with the reader's message and nothing of it kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "batch/batch_fixture.h"
#include "engine/run/open_project.h"
#include "support/temp_dir.h"
#include "web/web_session.h"

namespace {

// Steps until the run is no longer running; false when it would not end.
bool StepToEnd(WebSession& session, double budgetMs) {
    // The call limit turns a run that never ends into a failed test instead of a hang. A non-empty
    // return is an error message and ends the stepping at once.
    for (int call = 0; call < 200000 && session.phase == WebRunPhase::Running; ++call) {
        if (!StepWebRun(session, budgetMs).empty()) {
            return false;
        }
    }
    // Leaving the loop is not enough: the limit may have been reached, or the run may have gone to
    // a phase other than Finished.
    return session.phase == WebRunPhase::Finished;
}

TEST(WebSession, RunWritesTheFilesZelmoraCliWrites) {
    TempDir dir;
    const std::string project = dir.file("resonance.prj");
    saveProject(doubleBarrierProject(0.075, 0.077), project);
    // A folder of its own, because the project file and the cli folder lie in the temporary
    // directory and would upset the file count below.
    const std::string pageFolder = dir.file("page");
    std::filesystem::create_directory(pageFolder);
    ASSERT_EQ(runCli({"run", project, "--out", dir.file("cli"), "--jobs", "1", "--quiet"}).status,
              0);
    const std::map<std::string, std::string> cli = folderFiles(dir.file("cli"));

    // Budgets from one step a call to whole cases a call.
    for (const double budgetMs : {0.0, 3.0, 1000.0}) {
        // The three budgets share this folder, so it is emptied first; a file left by the previous
        // budget could otherwise pass for one of this run.
        for (const auto& entry : std::filesystem::directory_iterator(pageFolder)) {
            std::filesystem::remove(entry.path());
        }
        WebSession session(pageFolder);
        ASSERT_EQ(OpenWebProject(session, project), "");
        ASSERT_EQ(StartWebRun(session), "");
        // At a budget of 0 the three cases together must fit into the 200000 calls of StepToEnd.
        ASSERT_TRUE(StepToEnd(session, budgetMs)) << budgetMs;
        EXPECT_EQ(session.cases.size(), 3u);
        const std::map<std::string, std::string> page = folderFiles(pageFolder);
        // The series header and one data file per case.
        EXPECT_EQ(page.size(), 4u) << budgetMs;
        // Goes through the page's files only, so a file that just the command line writes does not
        // fail here. The name is asserted first because at() throws on a missing key. Equal bytes
        // for each budget mean that the slicing does not affect the results.
        for (const auto& [name, bytes] : page) {
            ASSERT_TRUE(cli.count(name)) << name;
            EXPECT_EQ(bytes, cli.at(name)) << name << " with " << budgetMs << " ms a call";
        }
    }
}

TEST(WebSession, QuitDropsTheCaseInProgress) {
    TempDir dir;
    const std::string project = dir.file("resonance.prj");
    saveProject(doubleBarrierProject(0.075, 0.075), project);
    WebSession session(dir.path().string());
    ASSERT_EQ(OpenWebProject(session, project), "");
    ASSERT_EQ(StartWebRun(session), "");
    // Twenty calls at budget 0 start the first case without completing the run; the phase check
    // after the loop makes sure there is still something to quit.
    for (int call = 0; call < 20; ++call) {
        ASSERT_EQ(StepWebRun(session, 0), "");
    }
    ASSERT_EQ(session.phase, WebRunPhase::Running);
    QuitWebRun(session);
    EXPECT_EQ(session.phase, WebRunPhase::Idle);
    EXPECT_EQ(session.run.stopped, 1);
    // Quit ends the run but keeps the project open, so its structure can still be drawn.
    EXPECT_NE(EntireStructureGraph(session), nullptr);
    // The project file was saved in this same folder, so the search goes by extension instead of
    // expecting an empty folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().extension(), ".zel") << entry.path();
    }
    // A run after Quit starts again from the first case.
    ASSERT_EQ(StartWebRun(session), "");
    EXPECT_EQ(session.nextCase, 0u);
    EXPECT_TRUE(StepToEnd(session, 1000));
}

TEST(WebSession, RegionFormGoesThroughTheEditorsChecks) {
    struct Row {
        const char* what;
        int region;  // the row changed, 1-based
        double zAng, vStartEv;
        bool refused;
    };
    const Row rows[] = {
        {"a higher barrier", 3, 10350, 0.1, false},
        {"a wider barrier", 3, 10400, 0.025, false},
        {"a right edge left of the row before", 3, 10100, 0.025, true},
    };
    for (const Row& row : rows) {
        WebSession session("");
        ASSERT_EQ(LayOutSquare(session, false, 1), "");
        // A copy, since SetRegionTable may change the project's regions and the refused row is
        // compared with the old values.
        const std::vector<Region> before = session.project.regions;
        std::vector<RegionPageRow> table;
        // Element 0 is not a row of the form. Region 3 is therefore regions[3] in the project but
        // table[2] here.
        for (int i = 1; i < static_cast<int>(before.size()); ++i) {
            const Region& r = before[i];
            table.push_back({i, r.z, r.vStart, r.vStep, r.vStop, r.mass});
        }
        table[row.region - 1].zAng = row.zAng;
        table[row.region - 1].vStartEv = row.vStartEv;
        // Stop follows start, so the row holds one potential rather than a range from the new
        // start to the old stop.
        table[row.region - 1].vStopEv = row.vStartEv;
        const std::string message = SetRegionTable(session, table);
        if (row.refused) {
            EXPECT_NE(message, "") << row.what;
            // A refused table must leave the region's old right edge in place.
            EXPECT_EQ(session.project.regions[row.region].z, before[row.region].z) << row.what;
        } else {
            EXPECT_EQ(message, "") << row.what;
            EXPECT_EQ(session.project.regions[row.region].z, row.zAng) << row.what;
            EXPECT_EQ(session.project.regions[row.region].vStart, row.vStartEv) << row.what;
        }
        EXPECT_EQ(session.project.regionCount, 5) << row.what;
    }
}

TEST(WebSession, DamagedFileIsRefusedWithTheReadersMessage) {
    TempDir dir;
    const std::string good = dir.file("resonance.prj");
    saveProject(doubleBarrierProject(0.075, 0.075), good);
    std::string text = readFileBytes(good);
    text.resize(text.size() / 2);
    const std::string damaged = dir.file("damaged.prj");
    writeFileBytes(damaged, text);

    WebSession session(dir.path().string());
    // Opened first so that the session holds a project which the failed opening could spoil.
    ASSERT_EQ(OpenWebProject(session, good), "");
    // The expected message comes from the reader itself, so rewording it does not break this test.
    // The assertion also proves that half a file is really refused.
    ProjectSource source;
    const Status read = ReadProjectSource(damaged, source);
    ASSERT_FALSE(read);
    EXPECT_EQ(OpenWebProject(session, damaged), read.message);
    EXPECT_EQ(session.project.title, "resonance");
    EXPECT_NE(EntireStructureGraph(session), nullptr);
}

}  // namespace
