// Run refuses a case whose travelling packet lies outside its lead's band.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/packet_band.h"
#include "engine/run/calculation.h"
#include "engine/run/structure_refresh.h"
#include "model/units.h"
#include "support/one_barrier.h"
#include "support/scripted_graph_dialogs.h"

namespace {

// Packet energies and the band's edges are held in joules, while region potentials and the
// messages are in eV. The tests multiply by this factor to set an energy and divide by it to read
// an edge.
constexpr double kEv = units::kEvToJoules;

// The change is applied to a fresh one-barrier project, so cases do not affect one another. The
// message is compared whole, so a new wording or number format has to be carried into the table.
struct BandCase {
    const char* name;
    std::function<void(Project&)> change;
    std::string message;  // empty: every case runs
};

// With 30, 5 and 40 the sweep visits 30, 35 and 40 eV. The second still fits under the top of
// 35.0775 eV, which is why case 3 is the one refused.
void energies(Project& p, double startEv, double stepEv, double stopEv) {
    p.e1EStart = startEv * kEv;
    p.e1EStep = stepEv * kEv;
    p.e1EStop = stopEv * kEv;
}

}  // namespace

TEST(PacketBand, TheTopIsWhereThePacketsWaveNumberReachesPiPerGridStep) {
    const Project p = oneBarrierProject();
    const PacketBand band = PacketBandAt(p, 0);
    const double mass = 0.067 * 9.1093897e-31;
    // Because h = 2πħ, π·sqrt(8mE)/h equals sqrt(2mE)/ħ, the wave number at energy E. Multiplied
    // by the grid step it must come to π.
    const double k = constants::pi() * std::sqrt(8 * mass * band.top) / 6.6260755e-34;
    EXPECT_NEAR(k * p.dz, constants::pi(), 1e-12);
    EXPECT_NEAR(band.top / kEv, 35.1, 0.1);  // ħ²π²/(2 m dz²) at 4 Å and 0.067 me
    EXPECT_FALSE(band.rightLead);
    EXPECT_EQ(band.bottom, 0);

    Project left = p;
    // Direction 1 moves the packet left, so it comes from the right lead and the band is that of
    // region 5. Its bottom is 0.06 − 0.1 = −0.04 eV.
    left.e1Dir = 1;
    left.regions[5].vStart = 0.06;
    const PacketBand right = PacketBandAt(left, 0.1);
    EXPECT_TRUE(right.rightLead);
    EXPECT_NEAR(right.bottom / kEv, -0.04, 1e-12);  // region 5 less the bias
}

TEST(PacketBand, ACaseOutsideItsLeadsBandIsRefusedWithItsReason) {
    const BandCase cases[] = {
        {"the one-barrier case", [](Project&) {}, ""},
        {"an energy far above the band", [](Project& p) { energies(p, 1e30, 1, 1e30); },
         "Case 1: the packet energy 1e+030 eV lies above the top of the grid's band, 35.0775 eV "
         "(grid step 4 Å, lead mass 0.067 me), where the grid cannot carry the wave. Give the "
         "packet an energy below 35.0775 eV, or use a smaller grid step."},
        {"a left lead at 10 eV", [](Project& p) { p.regions[1].vStart = p.regions[1].vStop = 10; },
         "Case 1: the packet energy 0.05 eV lies below the potential of the left lead, 10 eV, "
         "where no wave travels. Give the packet an energy of at least 10 eV, or lower the "
         "potential of region 1."},
        {"an energy sweep that crosses the band top", [](Project& p) { energies(p, 30, 5, 40); },
         "Case 3: the packet energy 40 eV lies above the top of the grid's band, 35.0775 eV "
         "(grid step 4 Å, lead mass 0.067 me), where the grid cannot carry the wave. Give the "
         "packet an energy below 35.0775 eV, or use a smaller grid step."},
        {"a packet moving left, below the right lead at the second bias",
         [](Project& p) {
             p.e1Dir = 1;
             p.e1Center = 17000e-10;
             p.regions[5].vStart = p.regions[5].vStop = 0.06;
             // The bias falls from 0.1 to 0 V. The right lead's bottom is −0.04 eV in the first
             // case, under the packet's 0.05 eV, but 0.06 eV in the second, so only case 2 fails.
             p.voltStart = 0.1;
             p.voltStep = -0.1;
             p.voltStop = 0;
         },
         "Case 2: the packet energy 0.05 eV lies below the potential of the right lead, 0.06 eV "
         "at a bias of 0 V, where no wave travels. Give the packet an energy of at least "
         "0.06 eV, or lower the potential of region 5 or raise the bias."},
        {"a packet moving left above a right lead lowered by the bias",
         [](Project& p) {
             p.e1Dir = 1;
             p.e1Center = 17000e-10;
             // At 0.2 V the right lead sinks to −0.2 eV, well under the packet's 0.05 eV.
             p.voltStart = p.voltStop = 0.2;
         },
         ""},
        {"a localized packet has no energy to check",
         [](Project& p) {
             // For kind 1 the width and centre fields hold the packet's two ends. The 10 eV left
             // lead that stops a travelling packet above must not matter here.
             p.e1Kind = 1;
             p.e1Width = 6000e-10;
             p.e1Center = 7000e-10;
             p.regions[1].vStart = p.regions[1].vStop = 10;
         },
         ""},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        Project project = oneBarrierProject();
        c.change(project);
        RunState run;
        // Only the first case is prepared, yet the check goes through the whole sweep, as the
        // refusals of cases 2 and 3 show.
        ASSERT_TRUE(prepareFirstCase(project, run));
        const EngineStatus status = CheckPacketEnergies(project, run);
        EXPECT_EQ(status.ok, c.message.empty());
        EXPECT_EQ(status.message, c.message);
    }
}

TEST(PacketBand, RunRefusesAPacketAboveTheBandAndStartsNothing) {
    Project project = oneBarrierProject();
    energies(project, 1e30, 1, 1e30);
    RunState run;
    DocumentList documents;
    ScriptedGraphDialogs dialogs;
    EngineContext context(project, run, documents, dialogs);
    ASSERT_TRUE(RefreshEntireStructure(context));
    const EngineStatus status = OnRun(context);
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("above the top of the grid's band"), std::string::npos)
        << status.message;
    EXPECT_EQ(run.runPresses, 0);
    EXPECT_FALSE(run.thread.joinable());
    EXPECT_EQ(run.stopped, 1);
    // The expectations above do not end the test, so a thread started by mistake would still be
    // running here. It has to be ended before the run state goes, since destroying a joinable
    // std::thread terminates the program.
    if (run.thread.joinable()) {
        EndCalculation(context);
    }
}
