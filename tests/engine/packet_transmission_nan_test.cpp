// The packet-averaged transmission ends also on a lattice whose numbers overflow.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/transmission.h"
#include "model/units.h"
#include "support/one_barrier.h"

TEST(PacketTransmissionOverflow, ALatticeWhoseTransmissionIsNoNumberEndsTheAverageAtOnce) {
    Project project = oneBarrierProject();
    project.regions[3].mass = 1e300;  // the barrier's links underflow, their inverses overflow
    RunState run;
    ASSERT_TRUE(prepareFirstCase(project, run));
    const StationaryLattice lattice = LatticeOfCase(project, run, IncidentSide::Left);
    const double energy = kOneBarrierEnergyEv * units::kEvToJoules;
    ASSERT_TRUE(std::isnan(ScatterAt(lattice, energy).transmission));
    // Without an end to the refinement this takes 2^48 evaluations per piece.
    EXPECT_FALSE(std::isfinite(PacketTransmission(lattice, energy, project.e1Width, project.dz)));
}
