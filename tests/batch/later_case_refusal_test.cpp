// A case refused partway through a run, as it is started afresh or as its propagation begins,
// one case at a time or in lockstep: the run fails with the case's number and message, exit
// status 1, and writes no file of that case and no summary.

#include <gtest/gtest.h>

#include <cmath>

#include "batch/batch_fixture.h"
#include "engine/run/calculation.h"
#include "model/units.h"
#include "support/temp_dir.h"

namespace {

struct Refusal {
    const char* name;
    bool afresh;  // refused by StartCaseAfresh, else as the case is begun
    const char* lanes;
    friend void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }
};

// Refuses the case of packet energy `energyEv` at the stage `afresh` names, while in scope.
struct RefuseCaseAtEnergy {
    RefuseCaseAtEnergy(double energyEv, bool afresh) {
        caseStartCheckForTests = [energyEv, afresh](const CaseValues& values, bool stage) {
            const bool chosen =
                stage == afresh && std::abs(values.energy * units::kJoulesToEv - energyEv) < 1e-9;
            return chosen ? EngineStatus::refused("The packet is refused.")
                          : EngineStatus::success();
        };
    }
    ~RefuseCaseAtEnergy() { caseStartCheckForTests = nullptr; }
    RefuseCaseAtEnergy(const RefuseCaseAtEnergy&) = delete;
    RefuseCaseAtEnergy& operator=(const RefuseCaseAtEnergy&) = delete;
};

class LaterCaseRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(LaterCaseRefusal, FailsTheRunWithTheCasesNumberAndMessage) {
    TempDir dir;
    const std::string project = dir.file("p.prj");
    saveProject(doubleBarrierProject(0.1, 0.103), project);  // four cases
    const RefuseCaseAtEnergy refusal(0.102, GetParam().afresh);
    const CliOutcome outcome =
        runCli({"run", project, "--out", dir.file("out"), "--quiet", "--charge",
                "6288:12288:2000:q", "--jobs", "1", "--lanes", GetParam().lanes});
    EXPECT_EQ(outcome.status, 1);
    // The refusal is told first; the finished cases' files stay, with what is still to run.
    const std::string told = "zelmora-cli: case 3: The packet is refused.; ended after ";
    EXPECT_EQ(outcome.err.substr(0, told.size()), told) << outcome.err;
    EXPECT_NE(outcome.err.find("; still to run: cases "), std::string::npos) << outcome.err;
    const auto files = folderFiles(dir.file("out"));
    EXPECT_FALSE(files.count("q3.zel"));
    EXPECT_TRUE(files.count("q2.zel"));
    EXPECT_FALSE(files.count("q-summary.csv"));
}

INSTANTIATE_TEST_SUITE_P(Stages, LaterCaseRefusal,
                         ::testing::Values(Refusal{"StartedAfresh", true, "1"},
                                           Refusal{"Begun", false, "1"},
                                           Refusal{"StartedAfreshInLockstep", true, "2"},
                                           Refusal{"BegunInLockstep", false, "2"}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return info.param.name;
                         });

}  // namespace
