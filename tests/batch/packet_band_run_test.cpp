// zelmora-cli run refuses a case whose packet its lead cannot carry, before it writes anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace {

// The message is kept without the program's prefix and the line end, because run and info wrap the
// same text differently.
struct Refused {
    const char* name;
    std::function<Project()> project;
    std::string message;
};

}  // namespace

TEST(PacketBandRun, ACaseOutsideTheLeadsBandIsRefusedAndNoFolderIsMade) {
    // The band's top is the free energy at the grid's shortest wave, k = π/dz: ħ²π²/(2m·dz²),
    // about 3.81 eV Å² × 9.87 / (0.067 × 16 Å²) = 35.08 eV. A change of the fixture's grid step or
    // mass changes the message.
    const Refused cases[] = {
        {"a Traveling energy of 1e30 eV", [] { return doubleBarrierProject(1e30, 1e30); },
         "Case 1: the packet energy 1e+030 eV lies above the top of the grid's band, 35.0775 eV "
         "(grid step 4 Å, lead mass 0.067 me), where the grid cannot carry the wave. Give the "
         "packet an energy below 35.0775 eV, or use a smaller grid step."},
        {"a left side at 10 eV",
         [] {
             Project p = doubleBarrierProject(0.09, 0.09);
             // Start and stop are raised together, so the potential keeps one value and the
             // project stays a single case.
             p.regions[1].vStart = p.regions[1].vStop = 10;
             return p;
         },
         "Case 1: the packet energy 0.09 eV lies below the potential of the left lead, 10 eV, "
         "where no wave travels. Give the packet an energy of at least 10 eV, or lower the "
         "potential of region 1."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string project = dir.file("p.prj");
        saveProject(c.project(), project);
        const std::string out = dir.file("results");
        const CliOutcome run =
            runCli({"run", project, "--out", out, "--quiet", "--current", "7000:3000:j"});
        EXPECT_EQ(run.status, 1);
        // The whole of stderr is compared, so an added warning or progress line fails the test
        // too.
        EXPECT_EQ(run.err, "zelmora-cli: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
        // The refusal must come before the output folder is created, not just before the first
        // file.
        EXPECT_FALSE(std::filesystem::exists(out));

        // info reports the project and says why run would refuse it.
        const CliOutcome info = runCli({"info", project});
        // For info the refusal is only a note: the status stays 0 and the report is still printed.
        EXPECT_EQ(info.status, 0);
        EXPECT_NE(info.out, "");
        EXPECT_EQ(info.err, "zelmora-cli: note: run refuses this project: " + c.message + "\n");
    }
}

TEST(PacketBandRun, InfoSaysNothingMoreOfAProjectThatRuns) {
    TempDir dir;
    const std::string project = dir.file("p.prj");
    // The same 0.09 eV packet as in the refused case above, but with the left side not raised, so
    // the note must be absent.
    saveProject(doubleBarrierProject(0.09, 0.09), project);
    const CliOutcome info = runCli({"info", project});
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.err, "");
}
