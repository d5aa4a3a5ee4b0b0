/*
 * Drives the phonon, photon and electron interaction commands and the strength editor through
 * scripted dialogs. A test queues its answers in the order in which the dialogs will open, runs
 * one command on the harness's context, then reads what the command left behind. The stored setup
 * is in project, the current values and counts in run, the pages and messages in dialogs, and the
 * number of refreshes in refreshes. Refused and cancelled input is checked as closely as accepted
 * input, because several settings change even then.
 */
#include <gtest/gtest.h>

#include "setup/interaction_setup.h"
#include "setup/square_structure.h"
#include "setup/strength_editor.h"
#include "setup/triangle_structure.h"
#include "support/setup_harness.h"

namespace {

// Joules in one electronvolt. The dialogs take energies in eV and the project stores joules, so an
// entered 0.0362 is expected as about 5.8e-21, and the tolerances below are scaled to numbers of
// that size.
constexpr double kEv = 1.60217733e-19;

// The form is set by hand because the regions are laid out directly, without the command that
// would accept them. The pulse centres become 1, 1, 1, one case with a nonzero step, since the
// phonon dialog has no pulse fields to supply one.
void withStructure(SetupHarness& h, int regions = 5) {
    LayOutSquareRegions(h.project, StructureKind::Barrier, regions);
    h.project.structureKind = StructureForm::regionTable;
    h.project.pulseCenterStart = h.project.pulseCenterStep = h.project.pulseCenterStop = 1;
}

// The last number, 0.07, is the global strength. It differs from the 0.05 of a fresh project, so a
// test can tell an entered strength from a default one.
PhononValues phonon(double start, double step, double stop, StrengthChoice choice) {
    return PhononValues{start, step, stop, 300, choice, 0.07};
}

}  // namespace

TEST(PhononInteraction, ASinglePhononEnergyPassesAndAZeroStepFails) {
    SetupHarness h;
    withStructure(h);
    // Starting from photon makes the switch to phonon visible.
    h.project.interaction = Interaction::photon;
    h.dialogs.ok(phonon(0.0362, 0.001, 0.0362, StrengthChoice::KeepValues));
    SetPhononInteraction(h.context);
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(h.project.interaction, Interaction::phonon);
    EXPECT_NEAR(h.project.epStart, 0.0362 * kEv, 1e-33);
    // The run starts at the first energy of the sweep. The comparison is exact because both sides
    // are already in joules.
    EXPECT_EQ(h.run.ep, h.project.epStart);
    EXPECT_EQ(h.project.defaults.wellStrength, 0.07);
    EXPECT_EQ(h.project.defaults.barrierStrength, 0.07);
    EXPECT_EQ(h.refreshes, 1);
    EXPECT_EQ(h.dialogs.shownOf<PhononValues>().at(0).choice, StrengthChoice::KeepValues);

    // Unlike Photon, Phonon keeps a zero step of a single energy, and fails on it.
    const double acceptedStart = h.project.epStart;
    // The start moves to 0.05 so that a restored 0.0362 can be told from a newly stored energy.
    h.dialogs.ok(phonon(0.05, 0, 0.05, StrengthChoice::KeepValues));
    SetPhononInteraction(h.context);
    EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{"Please set interaction again"});
    EXPECT_EQ(h.project.epStart, acceptedStart);
    EXPECT_EQ(h.run.ep, acceptedStart);
    EXPECT_EQ(h.project.defaults.wellStrength, 0.07);  // the strengths keep the new value
    // The refused call refreshes as well, so the count goes from 1 to 2.
    EXPECT_EQ(h.refreshes, 2);
}

TEST(PhononInteraction, TheRadioChoiceSelectsTheStrengthEditor) {
    struct Case {
        StrengthChoice choice;
        int strengthPages;
        double shownRowThreeStart;  // the barrier row: 0 as laid out, 0.07 with the global value
    };
    // A strength page holds three rows, so five regions need two pages: rows 1 to 3, then 4 and 5.
    // KeepValues opens no page, so none is queued for it.
    for (const Case& c :
         {Case{StrengthChoice::EachRegion, 2, 0}, Case{StrengthChoice::GlobalValue, 2, 0.07},
          Case{StrengthChoice::KeepValues, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        SetupHarness h;
        withStructure(h);
        h.dialogs.ok(phonon(0.0362, 0.001, 0.0362, c.choice));
        h.dialogs.okUnchanged<StrengthPageValues>(c.strengthPages);
        SetPhononInteraction(h.context);
        const auto pages = h.dialogs.shownOf<StrengthPageValues>();
        ASSERT_EQ(static_cast<int>(pages.size()), c.strengthPages);
        if (!pages.empty()) {
            // Index 2 on the first page is region 3, because rows count from 0 and regions from 1.
            // The global 0.07 is already in the row when the page opens, before any OK.
            EXPECT_EQ(pages[0].rows[2].start, c.shownRowThreeStart);
            EXPECT_EQ(pages.back().page, c.strengthPages);
            EXPECT_EQ(pages.back().pageCount, c.strengthPages);
        }
    }
}

TEST(PhononInteraction, OnRowsTheRowsEditorOpens) {
    SetupHarness h;
    LayOutTriangleRows(h.project, StructureKind::Barrier, 4);
    h.project.structureKind = StructureForm::piecewiseLinear;
    h.project.regions.assign(2, Region{});  // a cut table exists
    h.project.pulseCenterStep = 1;
    h.dialogs.ok(phonon(0.0362, 0.001, 0.0362, StrengthChoice::GlobalValue));
    h.dialogs.okUnchanged<LinearPotentialValues>();
    h.dialogs.okUnchanged<LinearPageValues>(2);
    SetPhononInteraction(h.context);
    // The two-entry table put in above is replaced by a new cut of the four rows.
    EXPECT_EQ(h.project.regionCount, 40);
    EXPECT_EQ(h.project.linear[1].strength, 0);  // the global value is not applied to rows
    // One refresh comes from the rows editor, which refreshes by itself, and one from the
    // interaction command.
    EXPECT_EQ(h.refreshes, 2);
}

TEST(PhononInteraction, CancelAfterAPhotonSetupSwitchesToPhononsKeepingTheSweep) {
    SetupHarness h;
    withStructure(h);
    h.project.interaction = Interaction::photon;
    h.project.epStart = h.project.epStop = 1.5 * kEv;
    h.dialogs.cancel<PhononValues>();
    SetPhononInteraction(h.context);
    EXPECT_EQ(h.project.interaction, Interaction::phonon);
    // Exact equality holds because Cancel leaves the stored joules alone instead of converting
    // them to eV and back.
    EXPECT_EQ(h.project.epStart, 1.5 * kEv);
    EXPECT_EQ(h.refreshes, 1);
}

TEST(PhotonInteraction, FlatSweepsGetStepsAndContinuousLightOnePulseCase) {
    SetupHarness h;
    withStructure(h);
    // The energies 1.5, 0, 1.5 form a flat sweep, which is accepted and given a step of 1 eV. The
    // centres 20 to 40 by 5 would be five cases, but for the continuous light entered here, with
    // width 0, they give way to the single case 1, 1, 1.
    h.dialogs.ok(PhotonValues{1.5, 0, 1.5, 20, 5, 40, 0, 10000, 12, true});
    h.dialogs.okUnchanged<StrengthPageValues>(2);
    SetPhotonInteraction(h.context);
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(h.project.interaction, Interaction::photon);
    EXPECT_NEAR(h.project.epStep, 1 * kEv, 1e-30);
    EXPECT_EQ(h.project.pulseCenterStart, 1);
    EXPECT_EQ(h.project.pulseCenterStep, 1);
    EXPECT_EQ(h.project.pulseCenterStop, 1);
    // The run follows the replaced start, not the 20 that was entered.
    EXPECT_EQ(h.run.pulseCenter, 1);
    EXPECT_EQ(h.project.diel, 12);
    EXPECT_EQ(h.refreshes, 1);
}

TEST(PhotonInteraction, APulseWithOneCentreGetsStepOne) {
    SetupHarness h;
    withStructure(h);
    // With a width of 5 the entered centre of 20 is kept. Only its step changes, from 0 to 1,
    // which still leaves one case.
    h.dialogs.ok(PhotonValues{1.5, 0.1, 1.7, 20, 0, 20, 5, 10000, 12, false});
    h.dialogs.okUnchanged<StrengthPageValues>(2);
    SetPhotonInteraction(h.context);
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(h.project.pulseCenterStep, 1);
    EXPECT_EQ(h.run.pulseCenter, 20);
}

TEST(PhotonInteraction, FaultsRestoreEverythingButTheSource) {
    // The base for the cases: energies 1.5, 1.6 and 1.7 eV, centres 20 to 40 fs by 5. Each case
    // puts one fault into it, so a refusal can be traced to that fault.
    const PhotonValues good{1.5, 0.1, 1.7, 20, 5, 40, 5, 10000, 12, false};
    struct Case {
        const char* what;
        std::function<void(PhotonValues&)> edit;
    };
    const std::vector<Case> cases = {
        {"zero energy start",
         [](PhotonValues& v) {
             // Start and stop go to 0 together. The sweep is then flat, the step of 0.1 does not
             // run against it, and the zero energy is the only fault.
             v.epStartEv = 0;
             v.epStopEv = 0;
         }},
        {"energy sweep running backwards", [](PhotonValues& v) { v.epStepEv = -0.1; }},
        {"zero cube", [](PhotonValues& v) { v.cubeLengthAng = 0; }},
        {"zero dielectric constant", [](PhotonValues& v) { v.diel = 0; }},
        {"negative width", [](PhotonValues& v) { v.pulseWidthFs = -1; }},
        {"pulse sweep running backwards", [](PhotonValues& v) { v.pulseCenterStepFs = -5; }},
        {"zero pulse step", [](PhotonValues& v) { v.pulseCenterStepFs = 0; }},
        {"negative pulse start", [](PhotonValues& v) { v.pulseCenterStartFs = -20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupHarness h;
        withStructure(h);
        const Project before = h.project;
        PhotonValues entered = good;
        c.edit(entered);
        // No strength page is queued: these faults are found before the strength editor would
        // open.
        h.dialogs.ok(entered);
        SetPhotonInteraction(h.context);
        EXPECT_EQ(h.dialogs.messages, std::vector<std::string>{"Please set interaction again"});
        EXPECT_EQ(h.project.interaction, Interaction::photon);
        EXPECT_EQ(h.project.epStart, before.epStart);
        EXPECT_EQ(h.project.pulseCenterStart, before.pulseCenterStart);
        EXPECT_EQ(h.project.pulseWidth, before.pulseWidth);
        EXPECT_EQ(h.project.cubeLength, before.cubeLength);
        EXPECT_EQ(h.project.diel, before.diel);
        // The run values must agree with the restored sweeps too, or the next run would start from
        // refused input.
        EXPECT_EQ(h.run.ep, before.epStart);
        EXPECT_EQ(h.run.pulseCenter, before.pulseCenterStart);
        EXPECT_EQ(h.refreshes, 1);
    }
}

TEST(EditStrengths, TheGlobalValueFillsTheInnerRegionsAndIsFixedUp) {
    SetupHarness h;
    // Of seven regions, 1 and 7 are the boundaries, 2 and 6 the transport regions, and 3 to 5 the
    // inner ones that take the global value.
    withStructure(h, 7);
    h.dialogs.okUnchanged<StrengthPageValues>(3);
    EditStrengths(h.context, true);
    const auto pages = h.dialogs.shownOf<StrengthPageValues>();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].rows[2].start, 0.05);
    // The page still shows step 0. The 1 expected below is put in after OK, because a sweep from
    // 0.05 to 0.05 is flat.
    EXPECT_EQ(pages[0].rows[2].step, 0);
    EXPECT_EQ(pages[1].rows[1].region, 5);
    EXPECT_EQ(pages[1].rows[1].zAng, h.project.regions[5].z);
    for (int i : {3, 4, 5}) {
        const RegionStrength& s = h.project.strengths[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.start, 0.05);
        EXPECT_EQ(s.step, 1);
        EXPECT_EQ(s.stop, 0.05);
    }
    EXPECT_EQ(h.project.strengths[2].step, 1);  // the transport rows keep theirs
    EXPECT_EQ(h.run.strengthCombinations, 1);
    // There is one count fewer than there are regions, as the last region has none. With one value
    // in each, the combinations multiply to 1.
    EXPECT_EQ(h.run.strengthCounts.size(), 6u);
    EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST(EditStrengths, CountsTheSweptValues) {
    SetupHarness h;
    withStructure(h, 5);
    h.dialogs.okWith<StrengthPageValues>([](StrengthPageValues& v) {
        // The values are 0.1, 0.2 and 0.3. In double arithmetic (0.3 - 0.1) / 0.1 comes out just
        // below 2, so a count that simply truncated would lose the third value.
        v.rows[2] = {3, 0, 0.1, 0.1, 0.3};  // three values
    });
    h.dialogs.okUnchanged<StrengthPageValues>();
    EditStrengths(h.context, false);
    ASSERT_EQ(h.run.strengthCounts.size(), 4u);
    // Counts are indexed from 0, so region 3 is at index 2. The other regions have one value each,
    // which makes the product 3.
    EXPECT_EQ(h.run.strengthCounts[2], 3);
    EXPECT_EQ(h.run.strengthCombinations, 3);
}

TEST(EditStrengths, FaultsInstallTheWorkingCopy) {
    // In turn: a step of 1 that runs away from the stop, a negative start, and a zero step between
    // different values.
    for (const StrengthPageRow bad :
         {StrengthPageRow{3, 0, 0.1, 1, 0.05}, StrengthPageRow{3, 0, -0.01, 1, 0.05},
          StrengthPageRow{3, 0, 0, 0, 0.1}}) {
        SCOPED_TRACE(bad.start);
        SetupHarness h;
        withStructure(h, 7);
        // A marker no count here would produce. Finding it again below shows that a refusal leaves
        // the run's combinations alone.
        h.run.strengthCombinations = 99;
        h.dialogs.okWith<StrengthPageValues>([bad](StrengthPageValues& v) { v.rows[2] = bad; });
        h.dialogs.okUnchanged<StrengthPageValues>(2);
        EditStrengths(h.context, true);
        EXPECT_EQ(h.dialogs.messages,
                  std::vector<std::string>{"Please set different interaction strengths."});
        const RegionStrength& s = h.project.strengths[3];
        // The layout gave this row 0, so 0.05 shows that the global value stays although the
        // edited row was thrown away.
        EXPECT_EQ(s.start, 0.05);
        EXPECT_EQ(s.stop, 0.05);
        EXPECT_EQ(s.step, 1);  // fixed up, so that the engine can count it
        EXPECT_EQ(h.run.strengthCombinations, 99);
    }
}

TEST(ElectronInteraction, StoresTheValuesAndTruncatesTheElectronCount) {
    SetupHarness h;
    // The fraction is cut off, not rounded: 2.9 electrons become 2.
    h.dialogs.ok(ElectronInteractionValues{ElectronProblem::twoElectron, 12, 13, 2.9});
    SetElectronInteraction(h.context);
    EXPECT_EQ(h.project.problem, ElectronProblem::twoElectron);
    EXPECT_EQ(h.project.eeMultiple, 12);
    EXPECT_EQ(h.project.diel, 13);
    EXPECT_EQ(h.project.localizedElectrons, 2);
    EXPECT_EQ(h.project.interaction, Interaction::noneChosen);
    // Unlike the phonon and photon commands, this one neither chooses a source nor refreshes.
    EXPECT_EQ(h.refreshes, 0);

    h.dialogs.cancel<ElectronInteractionValues>();
    SetElectronInteraction(h.context);
    EXPECT_EQ(h.project.problem, ElectronProblem::twoElectron);
}
