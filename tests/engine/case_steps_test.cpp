// A case stepped a step at a time (BeginCaseSteps, StepCase) is the case RunCase runs: the same
// hook calls, the same last step and the same bits of the wavefunction.

#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "engine/hand_grid.h"
#include "engine/run_case.h"
#include "engine/run_state.h"

namespace {

// What one way of running the case leaves behind; the test fills one per way and compares them.
struct Stepped {
    std::vector<std::complex<double>> psi;
    std::vector<int> hookSteps;  // run.step at every hook call
    int lastStep = 0;
};

// The grid is filled before the packet, which is built on the grid held in run.
void SetUpCase(Project& project, RunState& run, double energyEv, double centreAng) {
    project.dt = 1e-15;
    fillHandGrid(
        project, run,
        {{400, 0, 0.067, 0}, {440, 0.05, 0.092, 0}, {500, 0, 0.067, 0}, {900, 0, 0.067, 0}});
    run.psi1 = gaussianPacket(project, run, energyEv, centreAng, 30);
}

TEST(CaseSteps, StepByStepIsRunCase) {
    struct Row {
        double energyEv, centreAng;
        int stopAt;  // the hook asks for a stop after this step; -1 never
    };
    // The first two rows run to the case's own end at different energies; the third covers a stop
    // asked for from inside the hook.
    for (const Row row : {Row{0.05, 250, -1}, Row{0.02, 250, -1}, Row{0.05, 250, 7}}) {
        Stepped whole, stepped;
        {
            // Each way gets its own Project and RunState, so nothing the first run changed can
            // reach the second.
            Project project;
            RunState run;
            SetUpCase(project, run, row.energyEv, row.centreAng);
            ASSERT_TRUE(RunCase(project, run, [&] {
                whole.hookSteps.push_back(run.step);
                if (run.step == row.stopAt) {
                    run.stopped = 1;
                }
            }));
            whole.psi = run.psi1;
            whole.lastStep = run.step;
        }
        {
            Project project;
            RunState run;
            SetUpCase(project, run, row.energyEv, row.centreAng);
            CaseSteps steps;
            ASSERT_TRUE(BeginCaseSteps(project, run, steps));
            const StepHook hook = [&] {
                stepped.hookSteps.push_back(run.step);
                if (run.step == row.stopAt) {
                    run.stopped = 1;
                }
            };
            // StepCase reports the end through ended, and the loop has no step limit of its own; a
            // failed step leaves the test through ASSERT_TRUE.
            for (bool ended = false; !ended;) {
                ASSERT_TRUE(StepCase(project, run, steps, hook, ended));
                ASSERT_EQ(steps.next, run.step + 1);
            }
            stepped.psi = run.psi1;
            stepped.lastStep = run.step;
        }
        // Without this, two runs that both ended at once would agree trivially. The third row
        // still passes, as its stop is asked for only after step 7.
        EXPECT_GT(whole.lastStep, 5);
        EXPECT_EQ(stepped.lastStep, whole.lastStep);
        EXPECT_EQ(stepped.hookSteps, whole.hookSteps);
        ASSERT_EQ(stepped.psi.size(), whole.psi.size());
        for (std::size_t k = 0; k < whole.psi.size(); ++k) {
            ASSERT_EQ(stepped.psi[k], whole.psi[k]) << "amplitude " << k;
        }
    }
}

TEST(CaseSteps, BeginRefusesWhatRunCaseRefuses) {
    Project project;
    RunState run;
    SetUpCase(project, run, 0.05, 250);
    // One amplitude short, the packet no longer matches the grid it was built on.
    run.psi1.pop_back();
    CaseSteps steps;
    const EngineStatus begun = BeginCaseSteps(project, run, steps);
    const EngineStatus ran = RunCase(project, run);
    EXPECT_FALSE(begun);
    EXPECT_FALSE(ran);
    EXPECT_EQ(begun.message, ran.message);
}

}  // namespace
