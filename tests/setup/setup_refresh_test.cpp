// The setup commands ending with the real entire-structure refresh.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/run/calculation.h"
#include "graphs/graph_kind.h"
#include "setup/bias_resolution_defaults.h"
#include "setup/setup_commands.h"
#include "setup/square_structure.h"
#include "setup/wavepacket_setup.h"
#include "support/scripted_graph_dialogs.h"
#include "support/scripted_setup_dialogs.h"

namespace {

// Energies in the project and the run are stored in joules while the dialogs take electronvolts,
// so the expected values are scaled by this.
constexpr double kEv = 1.60217733e-19;

// Members are initialised in the order they are declared: the engine context takes the four
// members above it, and the setup context takes the engine and the dialogs. Moving either context
// higher would hand it objects that are not yet constructed.
struct Program {
    Project project;
    RunState run;
    DocumentList documents;
    ScriptedGraphDialogs graphDialogs;
    ScriptedSetupDialogs dialogs;
    EngineContext engine{project, run, documents, graphDialogs};
    SetupContext setup = SetupCommands(engine, dialogs);

    // Two accepted pages are queued before the command runs, because five regions are reviewed as
    // one page of three rows and one of two.
    void buildOneBarrier() {
        dialogs.okUnchanged<RegionPageValues>(2);
        BuildSquareStructure(setup, StructureKind::Barrier, 5);
    }
    int structureGraphs() const {
        int count = 0;
        for (const auto& doc : documents.documents) {
            count += doc->m_nKind == GraphKind::Density && doc->m_szTag == kEntireStructureTag;
        }
        return count;
    }
};

// Slot 0 is skipped because grid points count from 1. The squared magnitudes are added without a
// factor of dz, so a normalised packet sums to 1 on the grid itself.
double norm(const std::vector<std::complex<double>>& psi) {
    double sum = 0;
    for (std::size_t k = 1; k < psi.size(); ++k) {
        sum += std::norm(psi[k]);
    }
    return sum;
}

}  // namespace

TEST(SetupRefresh, ANewStructureShowsTheEntireStructureWithItsFirstPacket) {
    Program p;
    // Cleared first, so that the 13550 Å expected below can only have been filled in while the
    // structure was built.
    p.project.e2Center = 0;
    p.buildOneBarrier();
    EXPECT_EQ(p.run.gridPoints, 5138);
    EXPECT_EQ(p.structureGraphs(), 1);
    EXPECT_EQ(p.run.openGraphs, 1);
    EXPECT_DOUBLE_EQ(p.project.e1Center, 7000e-10);   // 3000 Å left of the end of region 1
    EXPECT_DOUBLE_EQ(p.project.e2Center, 13550e-10);  // 3000 Å right of the transport region
    EXPECT_DOUBLE_EQ(p.project.e1EStep, 0.001 * kEv);
    EXPECT_EQ(p.project.voltStep, 1);
    EXPECT_NEAR(norm(p.run.psi1), 1, 1e-12);
    // The graph holds the initial density over the whole grid.
    const CZelDoc& doc = *p.documents.documents.front();
    std::lock_guard lock(doc.m_mutex);
    ASSERT_EQ(doc.m_pDensity.size(), 5138u);
    double shown = 0;
    for (const double w : doc.m_pDensity) {
        shown += w;
    }
    EXPECT_NEAR(shown, 1, 1e-12);
}

TEST(SetupRefresh, AnEnergyStepIsTheRefreshStepAfterTheWavepacketCommand) {
    Program p;
    p.buildOneBarrier();
    p.dialogs.okWith<TravelingPacketValues>([](TravelingPacketValues& v) {
        v.eStartEv = 0.02;
        v.eStepEv = 0.01;
        v.eStopEv = 0.06;
    });
    SetTravelingPacket(p.setup);
    // The dialog entered a step of 0.01 eV, yet 0.001 eV is stored once the command has ended,
    // while the start of 0.02 eV survives as the run's energy.
    EXPECT_DOUBLE_EQ(p.project.e1EStep, 0.001 * kEv);
    EXPECT_DOUBLE_EQ(p.run.energy, 0.02 * kEv);
    EXPECT_EQ(p.structureGraphs(), 1);  // replaced, not added
}

TEST(SetupRefresh, ClearStructureThenANewLayoutStartsAfresh) {
    Program p;
    p.buildOneBarrier();
    ClearStructure(p.setup);
    EXPECT_FALSE(p.project.hasStructure());
    p.buildOneBarrier();
    EXPECT_EQ(p.project.regionCount, 5);
    EXPECT_EQ(p.structureGraphs(), 1);
}
