// zelmora-cli transmission applies the run's checks and writes no file that holds a value which
// is not a number.

#include <gtest/gtest.h>

#include <functional>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace {

// Each row makes a standard double-barrier project unusable by one edit. The message is the text
// between the "zelmora-cli: " prefix and the line end, and it is compared whole.
struct Unusable {
    const char* name;
    std::function<void(Project&)> change;
    std::vector<std::string> options;  // after the project and --out
    std::string message;
};

const std::string kOutOfRange =
    " (bias 0 V, potential combination 1) is not a number: the masses or potentials of this "
    "structure lie too far out of range for the stationary calculation; check the region table";

}  // namespace

TEST(TransmissionChecks, AStructureTheRunRefusesOrThatOverflowsWritesNothing) {
    const Unusable cases[] = {
        {"masses of 1e-300 me",
         [](Project& p) {
             // Regions are numbered from 1, so the loop includes regionCount.
             for (int r = 1; r <= p.regionCount; ++r) {
                 p.regions[r].mass = 1e-300;
             }
         },
         {"--levels", "--packet"},
         "Every effective mass must be positive."},
        {"a barrier of 1e300 me",
         [](Project& p) { p.regions[3].mass = 1e300; },
         {},
         "T or R at 0.01 eV" + kOutOfRange},
        {"a right lead at 1e300 eV",
         [](Project& p) { p.regions[7].vStart = p.regions[7].vStop = 1e300; },
         {"--levels"},
         "T or R at 0.01 eV" + kOutOfRange},
        {"a left lead at 1e300 eV, with the packets",
         [](Project& p) { p.regions[1].vStart = p.regions[1].vStop = 1e300; },
         {"--packet"},
         "Case 1: the packet energy 0.09 eV lies below the potential of the left lead, 1e+300 "
         "eV, where no wave travels. Give the packet an energy of at least 1e+300 eV, or lower "
         "the potential of region 1."},
    };
    for (const Unusable& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Start and stop are equal, which leaves one packet energy, the 0.09 eV quoted in the
        // message for case 1.
        Project project = doubleBarrierProject(0.09, 0.09);
        c.change(project);
        const std::string path = dir.file("p.prj");
        saveProject(project, path);
        std::vector<std::string> args = {"transmission",    path,       "--out",
                                         dir.file("t.csv"), "--energy", "0.01:0.1:5"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliOutcome outcome = runCli(args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "zelmora-cli: " + c.message + "\n");
        EXPECT_EQ(outcome.out, "");
        // The output path lies in the same folder as the project, so a curve file left behind by a
        // failed command would be counted here.
        const auto files = folderFiles(dir.path().string());
        EXPECT_EQ(files.size(), 1u);  // the project alone
    }
}
