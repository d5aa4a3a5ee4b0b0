/*
 * Saves graphs to a temporary folder and checks the bytes, the dialog requests and the messages. A
 * document with an empty tag goes through the file dialog, while a tag names a series whose files
 * are written straight to the series folder, numbered by the case index of the run. Expected
 * contents come from the fixture files or from values worked out by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "graph_docs.h"
#include "graph_test_support.h"
#include "graphs/graph_file.h"
#include "graphs/series_file.h"
#include "support/scripted_graph_dialogs.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Grid step 4 Å, time step 5 fs, 3 steps (15 fs) into the case.
GraphRunInfo fixtureRun(int steps = 3) {
    GraphRunInfo run;
    run.gridPoints = 300;
    run.dz = 4e-10;
    run.dt = 5e-15;
    run.elapsedSteps = steps;
    return run;
}

// Splits strictly at CR LF, so LF alone does not end a line. The lines lose their endings and the
// last one adds no empty entry: a CR LF b CR LF gives the two lines a and b.
std::vector<std::string> crLfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the break below ends the loop.
        EXPECT_NE(end, std::string::npos) << "a line does not end with CR LF";
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// An empty field between two tabs is kept, but a tab at the very end of the line adds no field.
std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) {
        fields.push_back(field);
    }
    return fields;
}

TEST(GraphWriter, WritesEveryKindByteForByte) {
    TempDir dir;
    for (const GraphKind kind : kAllGraphKinds) {
        SCOPED_TRACE(fixtureName(kind));
        const auto doc = fixtureDocument(kind);
        ScriptedMessages dialogs;
        const std::string target = dir.file(std::string("out_") + fixtureName(kind));
        dialogs.files.push_back(target);
        // The data files hold different times: 2000 steps of 5 fs are 10000 fs for the density
        // graph, 3 steps are 15 fs for the others.
        const GraphRunInfo run = fixtureRun(kind == GraphKind::Density ? 2000 : 3);
        ASSERT_TRUE(SaveGraph(*doc, run, dir.path().string(), dialogs));
        EXPECT_EQ(readFileBytes(target), readFileBytes(testDataPath(fixtureName(kind))));
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        // Only the density graph's dialog has a title of its own.
        EXPECT_EQ(dialogs.fileRequests[0].title, kind == GraphKind::Density ? "Save Graph" : "");
        EXPECT_EQ(dialogs.fileRequests[0].filter, "ZEL Graphs (*.zel)|*.zel||");
        EXPECT_EQ(dialogs.fileRequests[0].defaultExtension, "zel");
    }
}

TEST(GraphWriter, CancelledSaveWritesNothing) {
    TempDir dir;
    const auto doc = fixtureDocument(GraphKind::Density);
    ScriptedMessages dialogs;
    dialogs.files.push_back(std::nullopt);
    EXPECT_FALSE(SaveGraph(*doc, fixtureRun(), dir.path().string(), dialogs));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(GraphWriter, AFileThatCannotBeWrittenIsToldWithItsReason) {
    TempDir dir;
    fs::create_directory(dir.file("taken.zel"));
    const std::string missing = dir.file("no-such-folder");
    const struct {
        GraphKind kind;
        const char* tag;
        std::string chosen;  // the file chosen in the dialog ("" for a named series)
        std::string folder;  // the series folder
        std::string told;
    } cases[] = {
        {GraphKind::Density, "", missing + "/w.zel", "",
         "The graph could not be saved as " + missing + "/w.zel: the folder " + missing +
             " does not exist. Any earlier file of that name is unchanged."},
        {GraphKind::Charge, "", dir.file("taken.zel"), "",
         "The graph could not be saved as " + dir.file("taken.zel") +
             ": a folder of that name is in the way. Any earlier file of that name is unchanged."},
        {GraphKind::Current, "j", "", missing,
         "The files of the series 'j' could not be written in " + missing + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        const auto doc = fixtureDocument(c.kind);
        doc->m_szTag = c.tag;
        ScriptedMessages dialogs;
        if (!c.chosen.empty()) {
            dialogs.files.push_back(c.chosen);
        }
        GraphRunInfo run = fixtureRun(c.kind == GraphKind::Density ? 2000 : 3);
        run.caseIndex = 1;
        EXPECT_FALSE(SaveGraph(*doc, run, c.folder, dialogs));
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{c.told});
    }
    // A failed save must neither replace the folder in the way nor create the missing one.
    EXPECT_TRUE(fs::is_directory(dir.file("taken.zel")));
    EXPECT_FALSE(fs::exists(missing));
}

TEST(GraphWriter, DensityGraphOfAThousandAngstromHasTwoHundredFiftyLines) {
    TestRun run(300, 4e-10, 5e-15);
    run.info.elapsedSteps = 2000;
    Project project;
    ScriptedGraphDialogs dialogs;
    // From 0 to 1000 Å at 4 Å are the points 1 to 250, as point 0 is left out; with the header
    // line the file has 251 lines.
    dialogs.replies.push_back(enter(DensityGraphValues{0, 1000, "W", 3}));
    CZelDoc doc;
    doc.OnNewDocument({GraphKind::Density, "", ""}, run.info, project, dialogs);
    TempDir dir;
    dialogs.files.push_back(dir.file("w.zel"));
    ASSERT_TRUE(SaveGraph(doc, run.info, "", dialogs));

    const auto lines = crLfLines(readFileBytes(dir.file("w.zel")));
    ASSERT_EQ(lines.size(), 251u);
    EXPECT_EQ(tabFields(lines[0]),
              (std::vector<std::string>{"z", "W(z)", "V(z)", "4", "0", "1000", "10000"}));
    // TestRun sets the potential at point i to i × 1e-21 J, so point 1 shows 1e-21 at 4 Å and
    // point 250 shows 2.5e-19 at 1000 Å. Exponents are written with three digits.
    EXPECT_EQ(tabFields(lines[1]), (std::vector<std::string>{"4e-010", "0", "1e-021"}));
    EXPECT_EQ(tabFields(lines[250]), (std::vector<std::string>{"1e-007", "0", "2.5e-019"}));
}

TEST(SeriesFiles, HeaderInCaseOneAndOneDataFilePerCase) {
    TempDir dir;
    const std::string folder = dir.path().string();
    const auto doc = fixtureDocument(GraphKind::Charge);
    doc->m_szTag = "q";
    const auto fixture = crLfLines(readFileBytes(testDataPath("graph_charge.zel")));
    std::string data;
    for (std::size_t k = 1; k < fixture.size(); ++k) {
        data += fixture[k] + "\r\n";
    }

    GraphRunInfo run = fixtureRun();
    run.caseIndex = 1;
    ScriptedMessages noDialogs;  // a named series never asks for a file
    ASSERT_TRUE(SaveGraph(*doc, run, folder, noDialogs));
    EXPECT_EQ(readFileBytes(dir.file("q.zel")), fixture[0] + "\r\n");
    EXPECT_EQ(readFileBytes(dir.file("q1.zel")), data);

    // Removed so that its presence after case 2 could only mean that it was written again.
    fs::remove(dir.file("q.zel"));
    run.caseIndex = 2;
    ASSERT_TRUE(WriteSeriesFiles(*doc, run, folder));
    EXPECT_EQ(readFileBytes(dir.file("q2.zel")), data);
    EXPECT_FALSE(fs::exists(dir.file("q.zel"))) << "the header is written in case 1 only";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "no temporary file is left behind";
}

TEST(SeriesFiles, ANameThatIsNoPlainFileNameWritesNothing) {
    TempDir dir;
    fs::create_directory(dir.path() / "inner");
    const auto doc = fixtureDocument(GraphKind::Current);
    GraphRunInfo run = fixtureRun();
    run.caseIndex = 1;
    // The first name would put files beside inner, the second in a folder below it. The checks
    // after the loop cover both places: inner stays empty, and the outer folder still holds only
    // inner.
    for (const char* name : {"../q", "inner/q"}) {
        SCOPED_TRACE(name);
        doc->m_szTag = name;
        EXPECT_FALSE(WriteSeriesFiles(*doc, run, (dir.path() / "inner").string())) << name;
    }
    EXPECT_TRUE(fs::is_empty(dir.path() / "inner"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SeriesFiles, DefaultFolderIsTheProjectsElseTheWorkingDirectory) {
    EXPECT_EQ(DefaultSeriesFolder("/data/runs/barrier.prj"), "/data/runs");
    EXPECT_EQ(DefaultSeriesFolder(""), "");
    // The case number follows the name directly, without padding.
    EXPECT_EQ(SeriesDataFileName("q", 12), "q12.zel");
}

}  // namespace
