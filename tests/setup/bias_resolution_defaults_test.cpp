/*
 * Runs the setup commands for bias, resolution, default settings and clearing against a harness
 * that answers their dialogs from a script. A test queues the answers first, calls the command,
 * then checks the project, the messages and the harness's counters. The bias and resolution
 * commands refresh once even when the input is refused, whereas the default settings and clearing
 * do not refresh at all.
 */
#include <gtest/gtest.h>

#include "setup/bias_resolution_defaults.h"
#include "setup/square_structure.h"
#include "support/setup_harness.h"

TEST(AppliedVoltage, FlatSweepsGetStepOneAndBackwardSweepsAreRefused) {
    struct Case {
        double start, step, stop;
        bool refused;
        double storedStep;
    };
    // A step must lead from start to stop: -0.1 reaches -0.5, but +0.1 moves away from it and 0
    // never arrives at 1. With start equal to stop, a zero step is accepted and stored as 1.
    for (const Case& c : {Case{0, 0, 0, false, 1}, Case{0, -0.1, -0.5, false, -0.1},
                          Case{0, 0.1, -0.5, true, 0.5}, Case{0, 0, 1, true, 0.5}}) {
        SCOPED_TRACE(c.stop);
        SetupHarness h;
        // These values differ from the rows' starts and stops, so a refused row that wrote to the
        // project would show.
        h.project.voltStart = 1;
        h.project.voltStep = 0.5;
        h.project.voltStop = 2;
        h.dialogs.ok(AppliedVoltageValues{c.start, c.step, c.stop});
        SetAppliedVoltage(h.context);
        EXPECT_EQ(h.dialogs.messages.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(h.dialogs.messages[0], "Please set the Applied Voltage again");
            EXPECT_EQ(h.project.voltStart, 1);
            EXPECT_EQ(h.project.voltStop, 2);
        } else {
            EXPECT_EQ(h.project.voltStop, c.stop);
        }
        EXPECT_EQ(h.project.voltStep, c.storedStep);
        EXPECT_EQ(h.run.volt, c.start);  // the new start stands until the refresh
        EXPECT_EQ(h.refreshes, 1);
    }
}

TEST(Resolution, StoresInSiAndRefusesSteps) {
    struct Case {
        double dzAng, dtFs;
        bool refused;
    };
    // One step that is zero or negative refuses the pair: in the second row the valid 4 Å does not
    // save the 0 fs.
    for (const Case& c : {Case{2, 1, false}, Case{4, 0, true}, Case{-1, 5, true}}) {
        SCOPED_TRACE(c.dzAng);
        SetupHarness h;
        h.dialogs.ok(ResolutionValues{c.dzAng, c.dtFs});
        SetResolution(h.context);
        if (c.refused) {
            EXPECT_EQ(h.dialogs.messages,
                      std::vector<std::string>{"The Resolutions must be positive"});
            EXPECT_EQ(h.project.dz, 4e-10);
            EXPECT_EQ(h.project.dt, 5e-15);
        } else {
            // The dialog works in Å and fs, the project in metres and seconds, so 2 Å is stored as
            // 2e-10.
            EXPECT_NEAR(h.project.dz, c.dzAng * 1e-10, 1e-25);
            EXPECT_NEAR(h.project.dt, c.dtFs * 1e-15, 1e-30);
        }
        EXPECT_EQ(h.graphClosings, 1);
        EXPECT_EQ(h.refreshes, 1);
    }
}

TEST(Resolution, CancelShowsTheStepsAndStillClosesTheGraphs) {
    SetupHarness h;
    h.dialogs.cancel<ResolutionValues>();
    SetResolution(h.context);
    const ResolutionValues shown = h.dialogs.shownOf<ResolutionValues>().at(0);
    EXPECT_NEAR(shown.dzAng, 4, 1e-12);
    // Compared exactly, so the shown value must come from this same factor; 1e15 could round to a
    // different double.
    EXPECT_EQ(shown.dtFs, 5e-15 * 999999999999999.9);
    EXPECT_EQ(h.project.dt, 5e-15);
    EXPECT_EQ(h.graphClosings, 1);
    EXPECT_EQ(h.refreshes, 1);
}

TEST(DefaultSettings, StoresTheDefaultsAndTheSpectraOptionWithoutRefresh) {
    SetupHarness h;
    h.project.wholeGridSpectra = 1;
    h.dialogs.okUnchanged<DefaultSettingsValues>();
    SetDefaultSettings(h.context);
    // The box opens ticked although the project holds 1, so accepting the dialog unchanged sets
    // the option back to 0. The two are opposites: unticking it below stores 1.
    EXPECT_TRUE(h.dialogs.shownOf<DefaultSettingsValues>().at(0).halfRegionIntegral);
    EXPECT_EQ(h.project.wholeGridSpectra, 0);

    h.dialogs.okWith<DefaultSettingsValues>([](DefaultSettingsValues& v) {
        v.defaults.barrierWidth = 80;
        v.halfRegionIntegral = false;
    });
    SetDefaultSettings(h.context);
    EXPECT_EQ(h.project.defaults.barrierWidth, 80);
    EXPECT_EQ(h.project.wholeGridSpectra, 1);
    EXPECT_EQ(h.refreshes, 0);
}

TEST(ClearStructure, RemovesTheTablesAndTheNextLayoutUsesTheDefaults) {
    SetupHarness h;
    LayOutSquareRegions(h.project, StructureKind::Barrier, 9);
    h.project.linear.assign(3, LinearRow{});
    h.project.structureKind = StructureForm::regionTable;
    ClearStructure(h.context);
    EXPECT_FALSE(h.project.hasRegions() || h.project.hasStrengths() || h.project.hasLinear());
    EXPECT_EQ(h.project.structureKind, StructureForm::none);
    // The count outlives the tables, so it cannot tell whether a structure exists; hasRegions can.
    EXPECT_EQ(h.project.regionCount, 9);
    EXPECT_EQ(h.refreshes, 0);

    h.project.defaults.barrierWidth = 50;
    // The pages are accepted as shown, so the 10250 below rests on the default barrier width just
    // set to 50.
    h.dialogs.okUnchanged<RegionPageValues>(2);
    BuildSquareStructure(h.context, StructureKind::Barrier, 5);
    EXPECT_EQ(h.project.regionCount, 5);
    EXPECT_EQ(h.project.regions[3].z, 10250);
}
