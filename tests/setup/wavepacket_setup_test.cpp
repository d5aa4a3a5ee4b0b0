/*
 * Drives the three wavepacket commands with scripted dialog answers and checks the packet fields
 * of the project, the run's energy and the number of refreshes. The travelling packet has the most
 * rules: its energy sweep must lead from start to stop, and a faulty entry brings back the values
 * that were shown. The localized packet and the second electron store two null points in the
 * fields that otherwise hold width and centre. Every command here ends in exactly one refresh,
 * whether its dialog is accepted, refused or cancelled.
 */
#include <gtest/gtest.h>

#include "setup/square_structure.h"
#include "setup/wavepacket_setup.h"
#include "support/setup_harness.h"

namespace {

constexpr double kEv = 1.60217733e-19;

// The layout function is called directly and not through its command, so no page answers are
// needed and the refresh count is still 0 when a test begins. The centre and a valid sweep from
// 0.05 to 0.06 eV are therefore filled in by hand.
void withStructure(SetupHarness& h) {
    LayOutSquareRegions(h.project, StructureKind::Barrier, 5);
    h.project.structureKind = StructureForm::regionTable;
    h.project.e1Center = 7000e-10;
    h.project.e1EStart = 0.05 * kEv;
    h.project.e1EStep = 0.001 * kEv;
    h.project.e1EStop = 0.06 * kEv;
}

// The three numbers are captured by value because the edit runs later, when the command shows its
// dialog, and by then these parameters no longer exist.
void enterEnergies(SetupHarness& h, double start, double step, double stop) {
    h.dialogs.okWith<TravelingPacketValues>([=](TravelingPacketValues& v) {
        v.eStartEv = start;
        v.eStepEv = step;
        v.eStopEv = stop;
    });
}

}  // namespace

TEST(TravelingPacket, AcceptedSweepsAndTheFlatSweepStep) {
    struct Case {
        double start, step, stop, storedStepEv;
    };
    // With start equal to stop a step of 0 is accepted and stored as 1 eV. A downward sweep, 0.1
    // to 0.05, needs a negative step and keeps it.
    for (const Case& c :
         {Case{0.1, 0, 0.1, 1}, Case{0, 0.01, 0.1, 0.01}, Case{0.1, -0.01, 0.05, -0.01}}) {
        SCOPED_TRACE(c.start);
        SetupHarness h;
        withStructure(h);
        enterEnergies(h, c.start, c.step, c.stop);
        SetTravelingPacket(h.context);
        EXPECT_TRUE(h.dialogs.messages.empty());
        EXPECT_NEAR(h.project.e1EStart, c.start * kEv, 1e-30);
        EXPECT_NEAR(h.project.e1EStep, c.storedStepEv * kEv, 1e-30);
        EXPECT_EQ(h.run.energy, h.project.e1EStart);
        EXPECT_EQ(h.project.e1Kind, 0);
        EXPECT_EQ(h.refreshes, 1);
    }
}

TEST(TravelingPacket, FaultsRestoreTheValuesShown) {
    struct Case {
        const char* what;
        std::function<void(TravelingPacketValues&)> edit;
    };
    // Each edit spoils one rule and leaves the other values valid. A step of 0 is a fault only
    // because start and stop differ here, 0.05 and 0.06 eV, and 0.1 to 0.05 with a step of +0.01
    // would move away from its stop.
    const std::vector<Case> cases = {
        {"backward sweep",
         [](TravelingPacketValues& v) {
             v.eStartEv = 0.1;
             v.eStepEv = 0.01;
             v.eStopEv = 0.05;
         }},
        {"negative start", [](TravelingPacketValues& v) { v.eStartEv = -0.01; }},
        {"zero step", [](TravelingPacketValues& v) { v.eStepEv = 0; }},
        {"zero width", [](TravelingPacketValues& v) { v.widthAng = 0; }},
        {"negative centre", [](TravelingPacketValues& v) { v.centerAng = -5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupHarness h;
        withStructure(h);
        const Project before = h.project;
        h.dialogs.okWith<TravelingPacketValues>([&](TravelingPacketValues& v) {
            c.edit(v);
            // The direction is changed together with the faulty value, to show that restoring
            // leaves it out.
            v.direction = 1;
        });
        SetTravelingPacket(h.context);
        EXPECT_EQ(h.dialogs.messages,
                  std::vector<std::string>{"Please set the Wavepacket settings again"});
        EXPECT_EQ(h.project.e1EStart, before.e1EStart);
        EXPECT_EQ(h.project.e1EStep, before.e1EStep);
        EXPECT_EQ(h.project.e1EStop, before.e1EStop);
        EXPECT_EQ(h.project.e1Width, before.e1Width);
        EXPECT_EQ(h.project.e1Center, before.e1Center);
        EXPECT_EQ(h.project.e1Dir, 1);  // the direction keeps its new value
        EXPECT_EQ(h.refreshes, 1);
    }
}

TEST(TravelingPacket, ACentreOfZeroIsShownAndRestoredAsThreeThousandLeftOfRegionOne) {
    SetupHarness h;
    withStructure(h);
    h.project.e1Center = 0;
    // The negative width is there only to force the restore. The centre that comes back is the
    // 7000 Å shown, 10000 − 3000, and not the 0 held before the command.
    h.dialogs.okWith<TravelingPacketValues>([](TravelingPacketValues& v) { v.widthAng = -1; });
    SetTravelingPacket(h.context);
    EXPECT_EQ(h.dialogs.shownOf<TravelingPacketValues>().at(0).centerAng, 7000);
    EXPECT_NEAR(h.project.e1Center, 7000e-10, 1e-20);
}

TEST(TravelingPacket, CancelStillSwitchesTheKindAndChecks) {
    SetupHarness h;
    withStructure(h);
    h.project.e1Kind = 1;
    // The stored step is still 0.001 eV, so finding 1 eV afterwards shows that the sweep is
    // checked even though the dialog was cancelled.
    h.project.e1EStop = h.project.e1EStart;
    h.dialogs.cancel<TravelingPacketValues>();
    SetTravelingPacket(h.context);
    EXPECT_EQ(h.project.e1Kind, 0);
    EXPECT_NEAR(h.project.e1EStep, 1 * kEv, 1e-30);  // flat sweep: step 1 eV
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(h.refreshes, 1);
}

TEST(LocalizedPacket, StoresTheNullPointsInAnyOrder) {
    SetupHarness h;
    withStructure(h);
    // The first number, z1, goes into the width field and the second, z2, into the centre field.
    // They are not sorted, so z1 may be the larger.
    h.dialogs.ok(LocalizedPacketValues{12000, 11000});
    SetLocalizedPacket(h.context);
    EXPECT_EQ(h.project.e1Kind, 1);
    EXPECT_NEAR(h.project.e1Width, 12000e-10, 1e-20);
    EXPECT_NEAR(h.project.e1Center, 11000e-10, 1e-20);
    // A localized packet has no sweep of its own, so start and stop are both set to 1 eV.
    EXPECT_EQ(h.project.e1EStart, kEv);
    EXPECT_EQ(h.project.e1EStop, kEv);
    EXPECT_EQ(h.run.energy, kEv);
    // The travelling centre and width were shown as z2 and z1.
    const LocalizedPacketValues shown = h.dialogs.shownOf<LocalizedPacketValues>().at(0);
    EXPECT_NEAR(shown.z2Ang, 7000, 1e-9);
    EXPECT_NEAR(shown.z1Ang, 550, 1e-9);
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(h.refreshes, 1);
}

TEST(Electron2Packet, CancelSwitchesTheKindOnlyAndStillRefreshes) {
    SetupHarness h;
    withStructure(h);
    h.project.e2Kind = 0;
    h.dialogs.cancel<LocalizedPacketValues>();
    SetElectron2Packet(h.context);
    EXPECT_EQ(h.project.e2Kind, 1);
    // Centre and energy are still those of a new project, 10500 Å and 0. The second half of the
    // test accepts the dialog and gets both replaced.
    EXPECT_EQ(h.project.e2Center, 1.05e-6);
    EXPECT_EQ(h.project.e2Energy, 0);
    EXPECT_EQ(h.refreshes, 1);

    h.dialogs.ok(LocalizedPacketValues{10300, 10400});
    SetElectron2Packet(h.context);
    EXPECT_NEAR(h.project.e2Center, 10400e-10, 1e-20);
    EXPECT_EQ(h.project.e2Energy, kEv);
}
