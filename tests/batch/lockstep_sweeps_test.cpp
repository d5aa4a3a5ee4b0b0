// Sweeps of an inner region's potential or strength beside the energy sweep: the cases in
// lockstep are those that differ only in the energy, and the files are those of one case at a
// time.

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "model/units.h"
#include "support/temp_dir.h"

namespace {

struct InnerSweep {
    const char* name;
    void (*sweep)(Project&);  // adds a second value to an inner region's sweep
    friend void PrintTo(const InnerSweep& s, std::ostream* out) { *out << s.name; }
};

void sweepSecondBarrierPotential(Project& p) {
    p.regions[5].vStep = 0.01;
    p.regions[5].vStop = 0.31;
}

void sweepWellStrength(Project& p) {
    p.interaction = Interaction::phonon;
    p.epStart = p.epStop = 0.0362 * units::kEvToJoules;
    p.epStep = 0.001 * units::kEvToJoules;
    p.strengths[4] = RegionStrength{0.05, 0.05, 0.1};
}

class LockstepWithInnerSweep : public ::testing::TestWithParam<InnerSweep> {};

TEST_P(LockstepWithInnerSweep, WritesTheFilesOfOneLane) {
    TempDir dir;
    Project p = doubleBarrierProject(0.1, 0.101);  // two energies, times two inner values
    GetParam().sweep(p);
    const std::string project = dir.file("p.prj");
    saveProject(p, project);
    const auto run = [&](const std::string& lanes) {
        const std::string out = dir.file("lanes" + lanes);
        const CliOutcome outcome =
            runCli({"run", project, "--out", out, "--quiet", "--charge", "6288:12288:2000:q",
                    "--current", "6288:2000:j", "--jobs", "1", "--lanes", lanes});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        return folderFiles(out);
    };
    const auto alone = run("1");
    ASSERT_EQ(alone.size(), 2u * (1 + 4 + 1)) << "a header, four cases and a summary per series";
    EXPECT_NE(alone.at("q1.zel"), alone.at("q2.zel")) << "the inner sweep changes the case";
    for (const char* lanes : {"2", "4"}) {
        const auto files = run(lanes);
        EXPECT_EQ(files.size(), alone.size()) << lanes << " lanes";
        for (const auto& [name, bytes] : alone) {
            EXPECT_TRUE(files.count(name) && files.at(name) == bytes)
                << name << ", " << lanes << " lanes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, LockstepWithInnerSweep,
    ::testing::Values(InnerSweep{"SecondBarrierPotential", sweepSecondBarrierPotential},
                      InnerSweep{"WellStrength", sweepWellStrength}),
    [](const ::testing::TestParamInfo<InnerSweep>& info) { return info.param.name; });

}  // namespace
