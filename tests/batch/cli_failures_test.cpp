// Every failure prints one line on stderr and exits with status 1.

#include <gtest/gtest.h>

#include <functional>

#include "batch/batch_fixture.h"
#include "engine/grid.h"
#include "graphs/graph_commands.h"
#include "graphs/graph_requests.h"
#include "model/units.h"
#include "support/temp_dir.h"

namespace {

// One way to make the program fail. Arguments and message are functions because their paths lie in
// a temporary folder that exists only once the test runs. A row's args also creates the files that
// it needs.
struct FailureCase {
    const char* name;
    // Prepares the folder and returns the arguments.
    std::function<std::vector<std::string>(const TempDir&)> args;
    // The one line expected on stderr, after "zelmora-cli: ".
    std::function<std::string(const TempDir&)> message;
    // GoogleTest finds this function by its name and prints the row's name in place of the
    // object's bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

// Saves a project in the test's folder and returns its path, ready to be an argument. The default
// sweeps from 0.09 to 0.09 eV and so has a single case.
std::string project(const TempDir& dir, const Project& p = doubleBarrierProject(0.09, 0.09)) {
    const std::string path = dir.file("p.prj");
    saveProject(p, path);
    return path;
}

Project unsortedStructure() {
    Project p = doubleBarrierProject(0.09, 0.09);
    // Region 3 ends at 6120 Å, so region 4 would have a length of -10 Å.
    p.regions[4].z = 6110;  // left of region 3's end
    return p;
}

Project packetWithoutWidth() {
    Project p = doubleBarrierProject(0.09, 0.09);
    // The packet is kept in metres, unlike the regions. The expected message shows the width in Å
    // again, as -5.
    p.e1Width = -5 * units::kAngstromToMetres;
    return p;
}

// Each row becomes a test of its own with a fresh folder, so rows do not depend on their order.
const FailureCase kFailures[] = {
    {"MissingProject",
     [](const TempDir& d) {
         return std::vector<std::string>{"run", d.file("no.prj")};
     },
     [](const TempDir& d) { return d.file("no.prj") + ": no such file"; }},
    {"MalformedProject",
     [](const TempDir& d) {
         // The file exists and starts with a title line, but has a word where the spacing's number
         // belongs.
         writeFileBytes(d.file("bad.prj"), "Project Title:\tx\nspace\tfour\n");
         return std::vector<std::string>{"info", d.file("bad.prj")};
     },
     [](const TempDir& d) {
         return d.file("bad.prj") +
                ": not a project file this program can read (malformed or incomplete)";
     }},
    {"FolderAsProject",
     [](const TempDir& d) {
         return std::vector<std::string>{"run", d.path().string()};
     },
     [](const TempDir& d) { return d.path().string() + ": is a folder, not a project file"; }},
    {"BadOption",
     [](const TempDir&) {
         // No p.prj is written, so the expected message also shows that the options are checked
         // before the project is opened.
         return std::vector<std::string>{"run", "p.prj", "--jobs", "0"};
     },
     [](const TempDir&) { return std::string("--jobs must be at least 1"); }},
    {"UnusableStructure",
     [](const TempDir& d) {
         // The expected text is asked of CheckStructure for the same project. The row therefore
         // checks that the message reaches stderr unchanged, not how it is worded.
         return std::vector<std::string>{"run", project(d, unsortedStructure()), "--quiet"};
     },
     [](const TempDir&) { return CheckStructure(unsortedStructure()).message; }},
    {"UnusablePacket",
     [](const TempDir& d) {
         return std::vector<std::string>{"run", project(d, packetWithoutWidth()), "--quiet"};
     },
     [](const TempDir&) {
         return std::string("The width of the travelling wavepacket must be positive (-5 Å).");
     }},
    {"UnwritableOutputFolder",
     [](const TempDir& d) {
         // A regular file stands where the path needs a folder, so creating file/out fails
         // whatever rights the user has.
         writeFileBytes(d.file("file"), "");
         return std::vector<std::string>{"run", project(d), "--out", d.file("file/out")};
     },
     [](const TempDir& d) { return d.file("file/out") + ": cannot create the output folder"; }},
    {"RefusedSeriesName",
     [](const TempDir& d) {
         // The fourth field is the series name, here with a slash in it. The expected line puts
         // the kind of graph before the message.
         return std::vector<std::string>{"run", project(d), "--charge", "6288:12288:2000:a/b"};
     },
     [](const TempDir&) { return std::string("charge graph: ") + kSeriesNameMessage; }},
    {"IllegalGraphValues",
     [](const TempDir& d) {
         // The position 99999 Å lies beyond the end of the structure at 12288 Å.
         return std::vector<std::string>{"run", project(d), "--current", "99999:2000:j"};
     },
     [](const TempDir&) { return std::string("current graph: ") + kIllegalValuesMessage; }},
    {"SharedSeriesName",
     [](const TempDir& d) {
         // Both graphs ask for the series q. The later one is refused, so the message starts with
         // the centre-of-charge graph and names the charge graph as the holder of q.zel.
         return std::vector<std::string>{
             "run", project(d), "--charge", "6288:12288:2000:q", "--center", "0:12288:2000:q"};
     },
     [](const TempDir&) {
         return "centre-of-charge graph: " +
                SeriesCollisionMessage("q", "q", "Transmitted Charge", "q.zel");
     }},
    {"SeriesFilesMeet",  // q's data file of case 1 is q1's header file
     [](const TempDir& d) {
         // The names differ and only the files meet: series q writes q1.zel for case 1, and series
         // q1 has q1.zel as its header.
         return std::vector<std::string>{
             "run", project(d), "--charge", "6288:12288:2000:q", "--current", "6288:2000:q1"};
     },
     [](const TempDir&) {
         return "current graph: " +
                SeriesCollisionMessage("q1", "q", "Transmitted Charge", "q1.zel");
     }},
    {"EndOfRunFileMeetsASeries",
     [](const TempDir& d) {
         // With --save-graphs the density graph writes density-end.zel at the end of the run,
         // which is also the header file of a series called density-end.
         return std::vector<std::string>{"run",
                                         project(d),
                                         "--save-graphs",
                                         "--density",
                                         "0:12288",
                                         "--charge",
                                         "6288:12288:2000:density-end"};
     },
     [](const TempDir&) {
         return std::string(
             "the series name 'density-end' would also write density-end.zel, the end-of-run "
             "file of the graph \"Entire Structure\"; please choose another series name");
     }},
    {"CasesOutsideTheSweep",
     [](const TempDir& d) {
         // 5-9 is a well-formed range and passes the parser. It can be refused only once the
         // project is read and found to have one case.
         return std::vector<std::string>{"run", project(d), "--cases", "5-9"};
     },
     [](const TempDir&) {
         return std::string("--cases 5-9: the project's cases are numbered 1 to 1");
     }},
    {"RefusedBias",
     [](const TempDir& d) {
         // Start 0, step 0, stop 1: a sweep that would never reach its stop.
         return std::vector<std::string>{"new", "square-barrier:1", d.file("n.prj"), "--bias",
                                         "0:0:1"};
     },
     [](const TempDir&) { return std::string("--bias: Please set the Applied Voltage again"); }},
    {"RefusedResolution",
     [](const TempDir& d) {
         // 0 is a valid number, so the parser lets it through and the check of the resolutions
         // refuses it. That message names both options, although only --dz was given.
         return std::vector<std::string>{"new", "square-well:1", d.file("n.prj"), "--dz", "0"};
     },
     [](const TempDir&) { return std::string("--dz/--dt: The Resolutions must be positive"); }},
    {"RefusedEnergy",
     [](const TempDir& d) {
         // The start, 0.05 eV, lies above the stop, 0.01 eV.
         return std::vector<std::string>{"new", "triangle-well:1", d.file("n.prj"), "--energy",
                                         "0.05:0.01"};
     },
     [](const TempDir&) {
         return std::string("--energy: Please set the Wavepacket settings again");
     }},
    {"MissingTable",
     [](const TempDir& d) {
         // The path is expected twice in the line, once as the program's prefix and once within
         // the import's own message.
         return std::vector<std::string>{"import", d.file("no.txt"), d.file("n.prj")};
     },
     [](const TempDir& d) {
         return d.file("no.txt") + ": The file " + d.file("no.txt") +
                " cannot be read. Nothing was imported.";
     }},
    {"UnwritableProject",
     [](const TempDir& d) {
         // The folder "none" does not exist, and new is expected to fail rather than create it.
         return std::vector<std::string>{"new", "square-barrier:1", d.file("none/n.prj")};
     },
     [](const TempDir& d) { return d.file("none/n.prj") + ": cannot write the project file"; }},
};

// Empty, but TEST_P needs a class that carries the parameter type.
class CliFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CliFailure, PrintsOneLineAndExitsWithStatusOne) {
    TempDir dir;
    // args has to run before the program does, as it writes the row's files. message gets the same
    // folder below, so the paths in both agree.
    const CliOutcome outcome = runCli(GetParam().args(dir));
    EXPECT_EQ(outcome.status, 1);
    // Comparing the whole stream also rules out a second line or any progress text on stderr.
    EXPECT_EQ(outcome.err, "zelmora-cli: " + GetParam().message(dir) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Failures, CliFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // The row's name becomes part of the test's name, so it has to be
                             // unique in the table and made of letters, digits and underscores.
                             return info.param.name;
                         });

}  // namespace
