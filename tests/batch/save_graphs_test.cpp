// `run --save-graphs`: every graph also written at the end of the run as Save Graph writes it.

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "batch/session.h"
#include "graphs/graph_file.h"
#include "graphs/graph_kind.h"
#include "model/text_file.h"
#include "support/status_assertions.h"
#include "support/temp_dir.h"

namespace {

// Two energies times two biases: four cases.
std::string sweepProject(const TempDir& dir) {
    Project p = doubleBarrierProject(0.1, 0.101);
    // Start 0, step 0.01 and stop 0.01 give two biases, so with the two energies above the sweep
    // has 2 x 2 = 4 cases. The tests below rely on that count when they look for "case 4" and
    // q4.zel.
    p.voltStart = 0;
    p.voltStep = 0.01;
    p.voltStop = 0.01;
    std::string path = dir.file("sweep.prj");
    saveProject(p, path);
    return path;
}

// Tagged graphs of every time and spectrum kind, two density graphs and an untagged charge graph.
const std::vector<std::string> kGraphs = {
    "--charge",    "6288:12288:2000:q", "--current",
    "6288:2000:j", "--spectrum",        "0:0.3:20:20:4:transmitted:f",
    "--center",    "0:12288:2000:c",    "--density",
    "0:12288",     "--density",         "6000:6300:0",
    "--charge",    "0:6000:2000"};
// Entry k belongs to the k-th graph of kGraphs, so the two lists must change together. A tagged
// graph is named by its tag and an untagged one by its kind; the second density graph would repeat
// a name, so it gets "-2".
const std::vector<std::string> kEndFiles = {"q-end.zel",     "j-end.zel",       "f-end.zel",
                                            "c-end.zel",     "density-end.zel", "density-end-2.zel",
                                            "charge-end.zel"};

// The first line where two texts differ, for a readable failure ("" when they are equal).
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t start = 0;
    int line = 1;
    while (start < a.size() || start < b.size()) {
        const std::size_t endA = std::min(a.find('\n', start), a.size());
        const std::size_t endB = std::min(b.find('\n', start), b.size());
        const std::string lineA = start < a.size() ? a.substr(start, endA - start) : "";
        const std::string lineB = start < b.size() ? b.substr(start, endB - start) : "";
        if (lineA != lineB) {
            std::string text = "line " + std::to_string(line) + ": '";
            text += lineA;
            text += "' against '";
            text += lineB;
            return text + "'";
        }
        start = endA + 1;
        ++line;
    }
    return "";
}

// Gives each test the same seven graphs in the same order, so that runs differ only in what extra
// adds at the end, such as the number of jobs or the case range.
CliOutcome run(const std::string& project, const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> args = {"run", project, "--out", out, "--quiet", "--save-graphs"};
    args.insert(args.end(), kGraphs.begin(), kGraphs.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return runCli(args);
}

// What Save Graph writes for each graph once the desktop's calculation has run every case.
std::vector<std::string> desktopSavedGraphs(const std::string& project, const std::string& folder) {
    ProjectSource source;
    const Status read = ReadProjectSource(project, source);
    EXPECT_TRUE(read) << read.message;
    Session s(source, folder);
    EXPECT_TRUE(Succeeded(OpenSession(s)));
    // These repeat kGraphs by position, with the same numbers and tags, but as structs that bypass
    // the command line's parser. A graph changed in one place and not in the other makes the
    // comparison fail.
    std::vector<CliGraph> graphs(7);
    graphs[0] = {GraphKind::Charge, 6288, 12288, 2000, 3, 0, 0, 2, "q"};
    graphs[1] = {GraphKind::Current, 6288, 0, 2000, 3, 0, 0, 2, "j"};
    graphs[2] = {GraphKind::Spectrum, 0, 0.3, 20, 3, 20, 4, 2, "f"};
    graphs[3] = {GraphKind::Centre, 0, 12288, 2000, 3, 0, 0, 2, "c"};
    graphs[4] = {GraphKind::Density, 0, 12288, 0, 3, 0, 0, 2, ""};
    graphs[5] = {GraphKind::Density, 6000, 6300, 0, 1, 0, 0, 2, ""};
    graphs[6] = {GraphKind::Charge, 0, 6000, 2000, 3, 0, 0, 2, ""};
    EXPECT_TRUE(Succeeded(MakeGraphs(s, graphs)));
    EXPECT_TRUE(OnRun(s.context));
    // The calculation goes on in a worker after OnRun returns. Reading the documents before it
    // ends could catch an earlier case instead of the last one.
    WaitForWorker(s.context);
    std::vector<std::string> saved;
    const GraphRunInfo info = MakeGraphRunInfo(s.project, s.run);
    for (const auto& doc : s.documents.documents) {
        // Documents of kind zero and those tagged kEntireStructureTag are not among the graphs
        // asked for. Letting them through would shift the index by which the test pairs texts with
        // files.
        if (doc->m_nKind && doc->m_szTag != kEntireStructureTag) {
            saved.push_back(toCrLf(GraphFileText(*doc, info, GraphFileParts::HeaderAndData)));
        }
    }
    EndCalculation(s.context);
    return saved;
}

TEST(SaveGraphs, EveryGraphOfTheLastCaseIsWrittenAsSaveGraphWritesIt) {
    TempDir dir;
    const std::string project = sweepProject(dir);
    // With three jobs the cases need not finish in order, yet the end graphs have to be those of
    // case 4.
    const CliOutcome outcome = run(project, dir.file("out"), {"--jobs", "3"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto files = folderFiles(dir.file("out"));

    std::filesystem::create_directory(dir.file("desktop"));
    const std::vector<std::string> saved = desktopSavedGraphs(project, dir.file("desktop"));
    // Stops the test here on a wrong count, since the loop below indexes saved by the positions of
    // kEndFiles.
    ASSERT_EQ(saved.size(), kEndFiles.size());
    for (std::size_t k = 0; k < kEndFiles.size(); ++k) {
        ASSERT_TRUE(files.count(kEndFiles[k])) << kEndFiles[k];
        EXPECT_EQ(FirstDifference(files.at(kEndFiles[k]), saved[k]), "") << kEndFiles[k];
        EXPECT_NE(
            outcome.out.find("graph at the end of case 4: " +
                             (std::filesystem::path(dir.file("out")) / kEndFiles[k]).string()),
            std::string::npos)
            << outcome.out;
    }
    // The last case's data file is the end graph without its header line.
    const std::string& end = files.at("q-end.zel");
    // Cutting after the first '\n' removes the whole header line, including a '\r' before it, and
    // leaves text that must match case 4's data file.
    EXPECT_EQ(FirstDifference(end.substr(end.find('\n') + 1), files.at("q4.zel")), "");
}

TEST(SaveGraphs, AShardWritesTheGraphsOfItsHighestCase) {
    TempDir dir;
    const std::string project = sweepProject(dir);
    // The range 1-2 leaves out half of the four cases, so the end graphs must match case 2's data
    // files and not those of the project's last case.
    const CliOutcome outcome = run(project, dir.file("out"), {"--jobs", "2", "--cases", "1-2"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto files = folderFiles(dir.file("out"));
    // Only the four tagged graphs are checked, because their tag leads directly to both names: "q"
    // gives q-end.zel and q2.zel.
    for (const char* name : {"q", "j", "f", "c"}) {
        const std::string end = files.at(std::string(name) + "-end.zel");
        EXPECT_EQ(
            FirstDifference(end.substr(end.find('\n') + 1), files.at(std::string(name) + "2.zel")),
            "")
            << name;
    }
    EXPECT_NE(outcome.out.find("graph at the end of case 2: "), std::string::npos);
    EXPECT_EQ(files.count("q3.zel"), 0u);
}

}  // namespace
