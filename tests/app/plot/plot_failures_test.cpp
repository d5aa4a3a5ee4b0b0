// A file zelmora-plot cannot draw gets one line on stderr; the others are still drawn.

#include <gtest/gtest.h>

#include <filesystem>

#include "graphs/graph_reader.h"
#include "plot_support.h"
#include "support/temp_dir.h"

namespace {

// Gives the program inputs and command lines it must refuse, and compares the status, stderr and
// stdout in full. Trouble with a file stays with that file: the first test puts six bad inputs
// between two good ones and expects a line for each bad one, both pictures, and status 1 for the
// run. Trouble with the command line stops everything: the second test expects a single line and
// nothing on stdout.
TEST(PlotFailures, MissingAndMalformedFilesEachGiveTheirLineAndTheGoodOnesAreDrawn) {
    TempDir dir;
    const std::string out = dir.file("pictures");
    const std::string missing = dir.file("missing.zel");
    const std::string damaged = dir.file("damaged.zel");
    // The header and the first sample are well formed; the x in the second sample is the damage,
    // so it shows only once the data is read.
    writeFileBytes(damaged, "t\tQ(t)\t5\t0\t100\t50\t10\t0\r\n0\t0.1\r\n5e-015\tx\r\n");
    const std::string stranger = dir.file("notes.zel");  // no graph header
    writeFileBytes(stranger, "some words of a letter\r\n");
    const std::string orphan = dir.file("j4.zel");  // a data file without j.zel beside it
    writeFileBytes(orphan, "0\t0.5\r\n");
    const std::string badSummary = dir.file("q-summary.csv");
    writeFileBytes(badSummary, "case,value\r\n1,0.5,7\r\n");
    const std::string folder = dir.file("folder.zel");
    // The path exists and has the right extension, so it must be told apart from both a missing
    // file and a damaged one.
    std::filesystem::create_directory(folder);

    // A good file comes first and another last, so the run has to carry on past all the bad ones
    // to draw the second picture.
    const PlotOutcome outcome =
        runPlot({"--out", out, testDataPath("plot/charge.zel"), missing, damaged, stranger, orphan,
                 badSummary, folder, testDataPath("plot/sweep-summary.csv")});
    EXPECT_EQ(outcome.status, 1);
    // One comparison of the whole text also fixes the order of the lines, which is that of the
    // arguments.
    EXPECT_EQ(outcome.err,
              "zelmora-plot: " + missing + ": no such file\n" +  //
                  "zelmora-plot: " + damaged + ": " + kGraphDamagedMessage + "\n" +
                  "zelmora-plot: " + stranger +
                  ": not a graph file (no graph header on its first line)\n" +  //
                  "zelmora-plot: " + orphan + ": not a graph file, and its series header file " +
                  dir.file("j.zel") + " is missing\n" +  //
                  "zelmora-plot: " + badSummary + ": line 2 has 3 fields, the header 2\n" +
                  "zelmora-plot: " + folder + ": is a folder, not a graph file\n");
    EXPECT_EQ(outcome.out, (std::filesystem::path(out) / "charge.png").string() + "\n" +
                               (std::filesystem::path(out) / "sweep-summary.png").string() + "\n");
    EXPECT_FALSE(loadPicture(out + "/charge.png").isNull());
    EXPECT_FALSE(loadPicture(out + "/sweep-summary.png").isNull());
    EXPECT_FALSE(std::filesystem::exists(out + "/damaged.png"));
}

TEST(PlotFailures, AMalformedCommandLineIsOneLineAndStatusOne) {
    struct ArgsCase {
        std::vector<std::string> args;
        const char* error;
    };
    // No a.zel is ever created: the complaint must be about the option, not the missing file.
    // Likewise, the bare size of 800 is reported ahead of the lack of a file to draw.
    const ArgsCase cases[] = {
        {{}, "no file to draw (--help for usage)"},
        {{"--size", "800"}, "--size takes WxH, two whole numbers from 1 to 20000 (800x600)"},
        {{"--size", "0x600", "a.zel"},
         "--size takes WxH, two whole numbers from 1 to 20000 (800x600)"},
        {{"--format", "jpg", "a.zel"}, "--format is png, pdf or svg"},
        {{"--out"}, "--out needs a value"},
        {{"--colour", "a.zel"}, "unknown option --colour"},
    };
    for (const ArgsCase& c : cases) {
        const PlotOutcome outcome = runPlot(c.args);
        EXPECT_EQ(outcome.status, 1) << c.error;
        EXPECT_EQ(outcome.err, std::string("zelmora-plot: ") + c.error + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

}  // namespace
