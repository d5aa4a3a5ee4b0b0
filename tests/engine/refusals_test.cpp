// Bad input: region tables the engine cannot use and packets outside the grid are refused with a
// message, and the run state is left exactly as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/grid.h"
#include "engine/packets.h"
#include "model/units.h"
#include "support/one_barrier.h"

namespace {

using Complex = std::complex<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Everything BuildGrid, BuildPotential and BuildPackets may write, with the addresses of the
// arrays (a refusal must not even reallocate them).
struct Snapshot {
    int n, iS, iE, t, pc, sc;
    std::vector<double> potential, effPotential, mass, strength;
    std::vector<int> potentialCounts, strengthCounts;
    std::vector<Complex> psi1, psi2;
    const void* addresses[6];

    explicit Snapshot(const RunState& r)
        : n(r.gridPoints),
          iS(r.transportFirst),
          iE(r.transportLast),
          t(r.transportCount),
          pc(r.potentialCombinations),
          sc(r.strengthCombinations),
          potential(r.potential),
          effPotential(r.effPotential),
          mass(r.transportMass),
          strength(r.transportStrength),
          potentialCounts(r.potentialCounts),
          strengthCounts(r.strengthCounts),
          psi1(r.psi1),
          psi2(r.psi2),
          addresses{r.potential.data(),         r.effPotential.data(), r.transportMass.data(),
                    r.transportStrength.data(), r.psi1.data(),         r.psi2.data()} {}

    bool operator==(const Snapshot& o) const {
        return n == o.n && iS == o.iS && iE == o.iE && t == o.t && pc == o.pc && sc == o.sc &&
               potential == o.potential && effPotential == o.effPotential && mass == o.mass &&
               strength == o.strength && potentialCounts == o.potentialCounts &&
               strengthCounts == o.strengthCounts && psi1 == o.psi1 && psi2 == o.psi2 &&
               std::equal(std::begin(addresses), std::end(addresses), std::begin(o.addresses));
    }
};

struct BadStructure {
    const char* name;
    std::function<void(Project&)> spoil;
    const char* message;  // a part of the refusal's message
};

void setRegions(Project& p, std::initializer_list<double> z) {
    resizeStructureTables(p, static_cast<int>(z.size()));
    int r = 1;
    for (const double zr : z) {
        p.regions[r] = Region{zr, 0, 1, 0, 0.067};
        p.strengths[r] = RegionStrength{0, 1, 0};
        ++r;
    }
}

std::vector<BadStructure> badStructures() {
    return {
        {"no tables", [](Project& p) { clearStructureTables(p); }, "No quantum structure"},
        {"no strength table", [](Project& p) { p.strengths.clear(); }, "No quantum structure"},
        {"two regions",
         [](Project& p) {
             setRegions(p, {10000, 20000});
         },
         "at least 3 regions"},
        {"region table shorter than the count", [](Project& p) { p.regions.pop_back(); },
         "region table holds 4 rows"},
        {"strength table longer than the count", [](Project& p) { p.strengths.emplace_back(); },
         "strength table holds 6 rows"},
        {"count larger than the tables", [](Project& p) { p.regionCount = 6; },
         "region table holds 5 rows but the structure has 6"},
        {"positions falling", [](Project& p) { p.regions[3].z = 10100; }, "Positions must rise"},
        {"equal neighbours", [](Project& p) { p.regions[4].z = 10350; }, "Positions must rise"},
        {"last inner region ends with region 1",
         [](Project& p) {
             setRegions(p, {10000, 10000, 20000});
         },
         "transport region is empty"},
        {"region 1 ending at 0",
         [](Project& p) {
             setRegions(p, {0, 100, 200});
         },
         "Region 1 must end to the right"},
        {"zero potential step", [](Project& p) { p.regions[3].vStep = 0; },
         "Region 3: the potential step is 0"},
        {"backward potential sweep",
         [](Project& p) {
             p.regions[2] = Region{10200, 0, -0.01, 0.1, 0.067};
         },
         "Region 2: the potential sweep runs backwards"},
        {"zero strength step", [](Project& p) { p.strengths[4].step = 0; },
         "Region 4: the strength step is 0"},
        {"backward strength sweep",
         [](Project& p) {
             p.strengths[3] = RegionStrength{0.1, 0.1, 0};
         },
         "Region 3: the strength sweep runs backwards"},
        {"position not a number", [](Project& p) { p.regions[5].z = kNaN; },
         "Region 5: the position must be a finite number"},
        {"infinite lead potential", [](Project& p) { p.regions[1].vStart = kInf; },
         "Region 1: the potential must be a finite number"},
        {"inner step not a number", [](Project& p) { p.regions[2].vStep = kNaN; },
         "Region 2: the potential start, step and stop must be finite"},
        {"strength stop infinite", [](Project& p) { p.strengths[2].stop = kInf; },
         "Region 2: the strength start, step and stop must be finite"},
        {"boundary mass zero", [](Project& p) { p.regions[1].mass = 0; },
         "Region 1: the mass must be a positive number"},
        {"negative inner mass", [](Project& p) { p.regions[3].mass = -0.092; },
         "Region 3: the mass must be a positive number"},
        {"zero spatial resolution", [](Project& p) { p.dz = 0; }, "spatial resolution"},
        {"spatial resolution not a number", [](Project& p) { p.dz = kNaN; }, "spatial resolution"},
        // Tables that pass the region checks but give a grid the engine cannot work on.
        {"left lead without a point",
         [](Project& p) {
             setRegions(p, {1, 10000, 20000});
         },
         "left boundary region (region 1, 1 Å) holds no grid point"},
        {"right lead without a point",
         [](Project& p) {
             setRegions(p, {10000, 10550, 10551});
         },
         "right boundary region (region 3) holds no grid point"},
        {"transport region without a point",
         [](Project& p) {
             setRegions(p, {10000, 10001, 20000});
         },
         "transport region (regions 2 to 2) holds no grid point"},
        {"absurdly many grid points", [](Project& p) { p.dz = 1e-20; },
         "more than 10000000 points"},
        {"a sweep with too many values",
         [](Project& p) {
             p.regions[3] = Region{10350, 0, 1e-300, 1, 0.092};
         },
         "Region 3: the potential sweep has too many values"},
        {"too many combinations",
         [](Project& p) {
             for (int r = 2; r <= 4; ++r) {
                 p.strengths[r] = RegionStrength{0, 1, 1999};  // 2000 values each
             }
         },
         "more than 2147483647 combinations of strengths"},
    };
}

}  // namespace

TEST(StructureRefusals, TheDefaultStructureIsAccepted) {
    EXPECT_TRUE(CheckStructure(oneBarrierProject()));
}

TEST(StructureRefusals, EachBadTableIsRefusedWithItsMessageAndTheRunStateUntouched) {
    for (const BadStructure& bad : badStructures()) {
        SCOPED_TRACE(bad.name);
        // A run state holding the default grid, potential and packet.
        Project good = oneBarrierProject();
        RunState run;
        ASSERT_TRUE(prepareFirstCase(good, run));
        const Snapshot before(run);

        Project p = oneBarrierProject();
        bad.spoil(p);
        const EngineStatus status = BuildGrid(p, run);
        EXPECT_FALSE(status.ok);
        EXPECT_NE(status.message.find(bad.message), std::string::npos) << status.message;
        EXPECT_TRUE(Snapshot(run) == before);
        // BuildPotential refuses a table that CheckStructure refuses, and writes nothing.
        if (!CheckStructure(p)) {
            const double boundaryMass = p.boundaryMass;
            EXPECT_FALSE(BuildPotential(p, run).ok);
            EXPECT_TRUE(Snapshot(run) == before);
            EXPECT_EQ(p.boundaryMass, boundaryMass);
        }
    }
}

TEST(StructureRefusals, TheStructureChecksAreTheFirstRefusalsOfBuildGrid) {
    for (const BadStructure& bad : badStructures()) {
        Project p = oneBarrierProject();
        bad.spoil(p);
        const EngineStatus check = CheckStructure(p);
        RunState run;
        const EngineStatus grid = BuildGrid(p, run);
        if (!check.ok) {
            EXPECT_EQ(grid.message, check.message) << bad.name;
        }
        EXPECT_EQ(run.gridPoints, 0) << bad.name;
        EXPECT_TRUE(run.potential.empty()) << bad.name;
    }
}

TEST(StructureRefusals, BuildPotentialRefusesAGridItDidNotComeFrom) {
    Project p = oneBarrierProject();
    RunState fresh;
    const EngineStatus none = BuildPotential(p, fresh);
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.message.find("rebuild the grid"), std::string::npos);
    EXPECT_TRUE(fresh.potential.empty());
    EXPECT_EQ(p.boundaryMass, 0);

    // A grid built at 4 Å, then the resolution changed to 1 Å without a new BuildGrid: the
    // regions would write past the transport arrays.
    RunState run;
    ASSERT_TRUE(BuildGrid(p, run));
    const Snapshot before(run);
    p.dz = 1 * units::kAngstromToMetres;
    EXPECT_FALSE(BuildPotential(p, run).ok);
    EXPECT_TRUE(Snapshot(run) == before);
    // A table with a different number of regions.
    Project seven = oneBarrierProject();
    setRegions(seven, {10000, 10100, 10200, 10300, 10400, 10500, 20550});
    EXPECT_FALSE(BuildPotential(seven, run).ok);
    EXPECT_TRUE(Snapshot(run) == before);
}

namespace {

struct BadPacket {
    const char* name;
    std::function<void(Project&)> spoil;
    const char* message;
};

std::vector<BadPacket> badPackets() {
    const auto localized = [](double z1Ang, double z2Ang) {
        return [=](Project& p) {
            p.e1Kind = 1;
            p.e1Width = z1Ang * units::kAngstromToMetres;
            p.e1Center = z2Ang * units::kAngstromToMetres;
        };
    };
    return {
        {"localized with M = 0 (z2 = z1)", localized(5000, 5000),
         "electron 1 needs its right end z2 at least one grid step beyond"},
        {"localized with M = 0 (less than a step apart)", localized(5000, 5002),
         "at least one grid step beyond"},
        {"localized with z2 left of z1", localized(6000, 5000), "at least one grid step beyond"},
        {"localized past the right end", localized(20000, 20560), "does not lie inside the grid"},
        {"localized left of the grid", localized(-100, 500), "does not lie inside the grid"},
        {"localized far outside the grid", localized(-1e30, 1e30), "end point outside the grid"},
        {"localized end not a number", localized(kNaN, 500), "finite numbers"},
        {"electron 2 outside the grid",
         [](Project& p) {
             p.problem = ElectronProblem::twoElectron;
             p.e2Width = 20000e-10;
             p.e2Center = 30000e-10;
         },
         "electron 2 does not lie inside the grid"},
        {"travelling packet far left of the grid",
         [](Project& p) { p.e1Center = -1e7 * units::kAngstromToMetres; }, "its norm is 0"},
        {"travelling packet far right of the grid",
         [](Project& p) { p.e1Center = 1e6 * units::kAngstromToMetres; }, "its norm is 0"},
        {"travelling packet of zero width", [](Project& p) { p.e1Width = 0; },
         "width of the travelling wavepacket must be positive"},
        {"travelling packet of negative width", [](Project& p) { p.e1Width = -5.5e-8; },
         "width of the travelling wavepacket must be positive"},
        {"travelling packet whose width squared underflows", [](Project& p) { p.e1Width = 1e-170; },
         "width of the travelling wavepacket must be positive"},
        {"travelling packet centre not a number", [](Project& p) { p.e1Center = kNaN; },
         "centre of the travelling wavepacket"},
    };
}

}  // namespace

TEST(PacketRefusals, EachBadPacketIsRefusedWithItsMessageAndTheRunStateUntouched) {
    for (const BadPacket& bad : badPackets()) {
        SCOPED_TRACE(bad.name);
        Project p = oneBarrierProject();
        RunState run;
        ASSERT_TRUE(prepareFirstCase(p, run));
        const Snapshot before(run);
        bad.spoil(p);
        const EngineStatus status = BuildPackets(p, run);
        EXPECT_FALSE(status.ok);
        EXPECT_NE(status.message.find(bad.message), std::string::npos) << status.message;
        EXPECT_TRUE(Snapshot(run) == before);
    }
}

TEST(PacketRefusals, ANegativeEnergyIsRefused) {
    Project p = oneBarrierProject();
    RunState run;
    ASSERT_TRUE(prepareFirstCase(p, run));
    const Snapshot before(run);
    const EngineStatus status = BuildPackets(p, run, -0.01 * units::kEvToJoules);
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("must not be negative"), std::string::npos) << status.message;
    EXPECT_TRUE(Snapshot(run) == before);
}

TEST(PacketRefusals, NoGridNoPackets) {
    const Project p = oneBarrierProject();
    RunState run;
    const EngineStatus status = BuildPackets(p, run);
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.message.find("build the grid"), std::string::npos);
    EXPECT_TRUE(run.psi1.empty());
}

TEST(PacketRefusals, ThePacketsAtTheEdgesOfTheLimitsAreAccepted) {
    Project p = oneBarrierProject();
    RunState run;
    ASSERT_TRUE(prepareFirstCase(p, run));
    // M = 1 at the left wall: k1 = 3, i1 = 1; k2 = 6, M = 1.
    p.e1Kind = 1;
    p.e1Width = 4e-10;
    p.e1Center = 8e-10;
    EXPECT_TRUE(BuildPackets(p, run));
    // The last point of the grid: i1 + M = N.
    p.e1Width = 20000e-10;   // k1 = 15000, i1 = 5000
    p.e1Center = 20553e-10;  // k2 = 15414, M = 138
    const LocalizedPlacement place = PlaceLocalizedPacket(p.e1Width, p.e1Center, p.dz, 5138, 1);
    ASSERT_TRUE(place.status) << place.status.message;
    EXPECT_EQ(place.firstPoint + place.intervals, 5138);
    EXPECT_TRUE(BuildPackets(p, run));
    EXPECT_NEAR(SquaredNorm(run.psi1.data(), 3 * 5138), 1.0, 1e-12);
}
