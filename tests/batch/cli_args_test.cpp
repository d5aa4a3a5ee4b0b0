/*
 * Tests the command-line parser by itself: argument lists go to ParseCliArguments, and the command
 * or the error text that comes back is compared, with nothing run. The project files and tables
 * named in the arguments are not created here, so a line is accepted or refused by its words
 * alone. Tests of accepted lines leave the error text aside, while the table of malformed lines
 * compares it in full.
 */
#include <gtest/gtest.h>

#include "batch/cli_args.h"

namespace {

std::optional<CliCommand> parse(const std::vector<std::string>& args,
                                std::string* errorOut = nullptr) {
    // The parser needs a string to write to even when the caller passes no errorOut.
    std::string error;
    auto command = ParseCliArguments(args, error);
    if (errorOut) {
        *errorOut = error;
    }
    return command;
}

}  // namespace

TEST(CliArguments, RunTakesGraphsInDialogUnits) {
    const auto c =
        parse({"run", "p.prj", "--charge", "10550:20550:5000:q", "--current", "10000:3000",
               "--spectrum", "0:0.1:500:10:5:reflected:s", "--density", "0:20550:0", "--center",
               "1:2:30", "--jobs", "3", "--cases", "2-5", "--out", "res", "--quiet"});
    // These two must stop the test: the lines below read through the optional, which may not be
    // done when it is empty, and expect the run part to be filled.
    ASSERT_TRUE(c);
    ASSERT_EQ(c->kind, CliCommand::Kind::Run);
    const CliRun& r = c->run;
    EXPECT_EQ(r.project, "p.prj");
    // Graphs of different kinds share one list in the order of the command line, so the indexes
    // below follow the arguments above.
    ASSERT_EQ(r.graphs.size(), 5u);
    EXPECT_EQ(r.graphs[0].kind, GraphKind::Charge);
    EXPECT_EQ(r.graphs[0].from, 10550);
    EXPECT_EQ(r.graphs[0].span, 5000);
    EXPECT_EQ(r.graphs[0].tag, "q");
    EXPECT_EQ(r.graphs[1].kind, GraphKind::Current);
    // "10000:3000" ends before the tag, which then stays empty.
    EXPECT_EQ(r.graphs[1].tag, "");
    EXPECT_EQ(r.graphs[2].kind, GraphKind::Spectrum);
    EXPECT_EQ(r.graphs[2].points, 500);
    EXPECT_EQ(r.graphs[2].spatialMultiple, 5);
    // The types are counted from 0 in the order incident, reflected, transmitted, so "reflected"
    // is 1.
    EXPECT_EQ(r.graphs[2].spectrum, 1);
    EXPECT_EQ(r.graphs[3].component, 1);  // channel |0> is the second radio button
    EXPECT_EQ(r.graphs[4].kind, GraphKind::Centre);
    EXPECT_EQ(r.jobs, 3);
    EXPECT_EQ(r.firstCase, 2);
    EXPECT_EQ(r.lastCase, 5);
    EXPECT_EQ(r.outDir, "res");
    EXPECT_TRUE(r.quiet);
}

TEST(CliArguments, NewAndImportTakeTheirOptions) {
    const auto n = parse({"new", "triangle-barrier:2", "t.prj", "--energy", "0.01:0.05", "--bias",
                          "0:0.1:0.3", "--dz", "2", "--dt", "2.5"});
    ASSERT_TRUE(n);
    EXPECT_EQ(n->create.layout, "triangle-barrier");
    EXPECT_EQ(n->create.count, 2);
    // An energy range is start and stop, so the second number is the stop. A bias range is start,
    // step and stop, so its middle number, 0.1, is the step.
    EXPECT_EQ(*n->create.energyStopEv, 0.05);
    EXPECT_EQ(*n->create.biasStep, 0.1);
    EXPECT_EQ(*n->create.dtFs, 2.5);
    const auto one = parse({"new", "square-well", "w.prj"});
    ASSERT_TRUE(one);
    // A layout without ":N" means one of it.
    EXPECT_EQ(one->create.count, 1);
    const auto im = parse({"import", "t.txt", "o.prj", "--mass", "0.07", "--left-volt", "-0.1"});
    ASSERT_TRUE(im);
    EXPECT_EQ(*im->import.massMe, 0.07);
    EXPECT_EQ(*im->import.leftVoltEv, -0.1);
    // An option that was not given stays an empty optional, which differs from one given as 0.
    EXPECT_FALSE(im->import.strength);
}

TEST(CliArguments, MalformedCommandLinesSayWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"fly"},
         "unknown command 'fly' (run, new, import, info, transmission, iv; --help for usage)"},
        {{"run"}, "run needs a project file"},
        {{"run", "p.prj", "--charge", "1:2"}, "--charge takes FROM:TO:SPAN[:TAG]"},
        {{"run", "p.prj", "--charge", "1:x:3"}, "--charge: 'x' is not a number"},
        {{"run", "p.prj", "--jobs", "0"}, "--jobs must be at least 1"},
        {{"run", "p.prj", "--jobs"}, "--jobs needs a value"},
        {{"run", "p.prj", "--cases", "5-2"}, "--cases takes A-B with 1 <= A <= B"},
        {{"run", "p.prj", "--spectrum", "0:1:5:1:1:sideways"},
         "--spectrum: TYPE is incident, reflected or transmitted"},
        {{"run", "p.prj", "--density", "0:1:7"},
         "--density: COMPONENT is 0, 1, 2 or total (the channel |0>, |1>, |2>)"},
        {{"run", "p.prj", "--speed"}, "unknown option --speed for run"},
        {{"new", "hexagon:2", "o.prj"},
         "unknown layout 'hexagon' (square-barrier, square-well, triangle-barrier, "
         "triangle-well)"},
        {{"new", "square-barrier:0", "o.prj"},
         "the layout's count must be a whole number of at least 1"},
        {{"new", "square-barrier:2"}, "new takes LAYOUT and OUT.prj"},
        {{"new", "square-barrier", "o.prj", "--dz", "nan"}, "--dz: 'nan' is not a number"},
        {{"import", "t.txt"}, "import takes TABLE.txt and OUT.prj"},
        {{"info"}, "info takes one project file"},
    };
    // The whole message is compared, so any change to its wording has to be made in the table too.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.message;
        EXPECT_EQ(error, c.message);
    }
}

TEST(CliArguments, NumbersMustFillTheWholeArgument) {
    EXPECT_EQ(ParseCliReal("1e-3"), 1e-3);
    EXPECT_EQ(ParseCliReal("+2"), 2);
    EXPECT_FALSE(ParseCliReal("2x"));
    EXPECT_FALSE(ParseCliReal(""));
    // Infinity is refused although the C library's number parsing would take the word, just as
    // "nan" is in the table above.
    EXPECT_FALSE(ParseCliReal("inf"));
    EXPECT_EQ(ParseCliInt("-4"), -4);
    // Reading only as far as the point would give 4, so the rest of the argument has to be looked
    // at.
    EXPECT_FALSE(ParseCliInt("4.5"));
}
