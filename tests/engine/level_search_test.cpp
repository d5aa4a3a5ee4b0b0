// The level search on a structure that holds no level: a single barrier's transmission rises
// towards 1 and oscillates above the barrier without ever falling to half between its peaks, so
// none of those peaks has a width, and no level is reported.

#include <gtest/gtest.h>

#include "engine/hand_grid.h"
#include "engine/transmission.h"

namespace {

TEST(LevelSearch, ASingleBarrierHasNoLevel) {
    Project project;
    project.dz = 2 * units::kAngstromToMetres;
    RunState run;
    fillHandGrid(project, run,
                 {{2000, 0, 0.067, 0},
                  {2100, 0, 0.067, 0},
                  {2150, 0.3, 0.067, 0},
                  {2250, 0, 0.067, 0},
                  {4000, 0, 0.067, 0}});
    const StationaryLattice lattice = LatticeOfCase(project, run, IncidentSide::Left);
    int withoutWidth = -1;
    const auto levels = FindLevels(lattice, 0.001 * units::kEvToJoules, 0.9 * units::kEvToJoules,
                                   300, &withoutWidth);
    for (const ResonanceLevel& level : levels) {
        ADD_FAILURE() << "a level at " << level.energy * units::kJoulesToEv << " eV, width "
                      << level.width * units::kJoulesToEv << " eV";
    }
    EXPECT_TRUE(levels.empty());
    EXPECT_GT(withoutWidth, 0) << "the peaks above the barrier are found and left out";
}

}  // namespace
