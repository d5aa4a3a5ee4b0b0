// Cases propagated in lockstep receive, step for step and bit for bit, the wavefunctions RunCase
// gives each of them alone: with and without scattering, in groups of one and of more cases than
// one sweep carries, with cases ending at different steps and, where the steps do not depend on
// the time, a case joining a group that is already running. The charges their graph feeds read,
// which the group sums for all of them at once, are each case's own, bit for bit. Every vector
// unit the processor has is tried, so the paths of processors without AVX-512 or AVX2 run too.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/hand_grid.h"
#include "engine/lane_arithmetic.h"
#include "engine/lockstep.h"
#include "engine/observables.h"
#include "engine/run_case.h"

namespace {

// A fingerprint of every bit of a wavefunction, and of the charges a graph feed reads of it over
// `ranges`.
std::uint64_t Fingerprint(const RunState& run, const std::vector<PointRange>& ranges = {}) {
    std::uint64_t hash = 1469598103934665603ULL;
    auto add = [&hash](double part) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &part, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ULL;
    };
    for (const std::complex<double>& a : run.psi1) {
        add(a.real());
        add(a.imag());
    }
    for (const PointRange& range : ranges) {
        add(ChargeInRange(run, range.first, range.last));
    }
    return hash;
}

struct Scattering {
    friend void PrintTo(const Scattering& s, std::ostream* out) { *out << s.name; }
    const char* name;
    int interaction;       // 0 phonons, 1 photons, 10 none
    double strength;       // of the barrier
    double pulseWidthFs;   // photons: 0 continuous
    bool timeIndependent;  // what the group should find
};

// A barrier between two leads, 225 points at 4 Å, 1 fs steps; packets at 250 Å moving right.
struct GroupCase {
    Project project;
    std::unique_ptr<RunState> run = std::make_unique<RunState>();

    GroupCase(const Scattering& s, double energyEv) {
        project.dt = 1e-15;
        project.interaction = static_cast<Interaction>(s.interaction);
        project.pulseWidth = s.pulseWidthFs;
        fillHandGrid(project, *run,
                     {{400, 0, 0.067, 0},
                      {440, 0.05, 0.092, s.strength},
                      {500, 0, 0.067, s.strength},
                      {900, 0, 0.067, 0}});
        run->ep = 0.0362 * units::kEvToJoules;
        run->pulseCenter = 10;
        run->psi1 = gaussianPacket(project, *run, energyEv, 250, 30);
    }
};

// The fingerprints after every step of one case run alone.
std::vector<std::uint64_t> Alone(const Scattering& s, double energyEv,
                                 const std::vector<PointRange>& chargeRanges = {}) {
    GroupCase setup(s, energyEv);
    std::vector<std::uint64_t> steps;
    RunState& run = *setup.run;
    EXPECT_TRUE(
        RunCase(setup.project, run, [&] { steps.push_back(Fingerprint(run, chargeRanges)); }));
    return steps;
}

// The fingerprints of each case of one group; case k joins after joinAfter[k] steps of the
// group (0: from the start). The group sums the charges over `chargeRanges` ahead of the steps'
// fingerprints, as it does for graph feeds.
std::vector<std::vector<std::uint64_t>> InLockstep(
    const Scattering& s, const std::vector<double>& energiesEv,
    const std::vector<int>& joinAfter = {}, const std::vector<PointRange>& chargeRanges = {}) {
    std::vector<GroupCase> setups;
    setups.reserve(energiesEv.size());
    for (const double e : energiesEv) {
        setups.emplace_back(s, e);
    }
    std::vector<std::vector<std::uint64_t>> steps(energiesEv.size());
    std::vector<LockstepLane> lanes(energiesEv.size());
    std::vector<LockstepLane*> pointers;
    LockstepGroup group;
    EXPECT_TRUE(BeginLockstepGroup(setups[0].project, *setups[0].run, group));
    EXPECT_EQ(group.timeIndependent, s.timeIndependent);
    group.chargeRanges = chargeRanges;
    for (std::size_t k = 0; k < lanes.size(); ++k) {
        RunState* run = setups[k].run.get();
        lanes[k].run = run;
        lanes[k].afterStep = [&steps, &chargeRanges, k, run] {
            EXPECT_EQ(run->stepCharges.size(), chargeRanges.size());
            steps[k].push_back(Fingerprint(*run, chargeRanges));
        };
        pointers.push_back(&lanes[k]);
    }
    auto join = [&](std::size_t k) {
        EXPECT_TRUE(LaneCanJoin(group, *lanes[k].run, group.step > 0));
        EXPECT_TRUE(BeginLane(setups[k].project, group, lanes[k]));
    };
    for (std::size_t k = 0; k < lanes.size(); ++k) {
        if (joinAfter.empty() || joinAfter[k] == 0) {
            join(k);
        }
    }
    for (int step = 0; step < 100000; ++step) {
        for (std::size_t k = 0; k < joinAfter.size(); ++k) {
            if (joinAfter[k] > 0 && joinAfter[k] == step) {
                join(k);
            }
        }
        bool running = false;
        for (const LockstepLane& lane : lanes) {
            running = running || lane.running;
        }
        if (!running) {
            break;
        }
        StepLockstep(setups[0].project, group, pointers);
    }
    for (const GroupCase& setup : setups) {
        EXPECT_TRUE(setup.run->stepCharges.empty()) << "no charge outlives its feed";
    }
    return steps;
}

const Scattering kScattering[] = {
    {"none", 10, 0, 0, true},
    {"phonons_at_strength_0", 0, 0, 0, true},
    {"phonons", 0, 0.05, 0, false},
    {"photon_pulse", 1, 0.5, 8, false},
};

struct Unit {
    friend void PrintTo(const Unit& u, std::ostream* out) { *out << u.name; }
    const char* name;
    lanes::VectorUnit unit;
};

const Unit kUnits[] = {
    {"sse2", lanes::VectorUnit::sse2},
    {"avx2", lanes::VectorUnit::avx2},
    {"avx512", lanes::VectorUnit::avx512},
};

// The sweeps limited to one vector unit for the test.
class Lockstep : public ::testing::TestWithParam<std::tuple<Scattering, Unit>> {
  protected:
    void SetUp() override {
        const Unit& unit = std::get<1>(GetParam());
        if (unit.unit > lanes::DetectedVectorUnit()) {
            GTEST_SKIP() << "the processor has no " << unit.name;
        }
        lanes::LimitVectorUnit(unit.unit);
    }
    void TearDown() override { lanes::LimitVectorUnit(lanes::VectorUnit::avx512); }
    static const Scattering& scattering() { return std::get<0>(GetParam()); }
};

TEST_P(Lockstep, EveryCaseGetsTheStepsItGetsAloneWhereverItsGroupEnds) {
    // Six cases: more than one sweep carries, ending after different numbers of steps.
    const std::vector<double> energies = {0.02, 0.05, 0.03, 0.08, 0.04, 0.06};
    const auto together = InLockstep(scattering(), energies);
    for (std::size_t k = 0; k < energies.size(); ++k) {
        EXPECT_EQ(together[k], Alone(scattering(), energies[k])) << "case " << k;
    }
    EXPECT_NE(together[0].size(), together[1].size()) << "the cases should end apart";
    EXPECT_GT(together[0].size(), 10u);
}

TEST_P(Lockstep, TheFeedsReadEachCasesOwnChargesSummedForTheGroup) {
    // Six cases (a round of four and one of two); the right lead, the barrier and well, a range
    // reaching beyond the grid.
    const std::vector<double> energies = {0.02, 0.05, 0.03, 0.08, 0.04, 0.06};
    const std::vector<PointRange> ranges = {{126, 225}, {100, 125}, {200, 260}};
    const auto together = InLockstep(scattering(), energies, {}, ranges);
    for (std::size_t k = 0; k < energies.size(); ++k) {
        EXPECT_EQ(together[k], Alone(scattering(), energies[k], ranges)) << "case " << k;
    }
}

TEST_P(Lockstep, AGroupOfOneIsTheCaseAlone) {
    EXPECT_EQ(InLockstep(scattering(), {0.05})[0], Alone(scattering(), 0.05));
}

INSTANTIATE_TEST_SUITE_P(Scattering, Lockstep,
                         ::testing::Combine(::testing::ValuesIn(kScattering),
                                            ::testing::ValuesIn(kUnits)));

TEST(LockstepJoining, ACaseJoiningARunningUncoupledGroupGetsItsOwnSteps) {
    const Scattering none = kScattering[0];
    const auto together = InLockstep(none, {0.03, 0.05, 0.04}, {0, 7, 30});
    EXPECT_EQ(together[1], Alone(none, 0.05));
    EXPECT_EQ(together[2], Alone(none, 0.04));
}

TEST(LockstepJoining, ARunningCoupledGroupTakesNoNewCase) {
    const Scattering phonons = kScattering[2];
    GroupCase first(phonons, 0.03);
    GroupCase later(phonons, 0.05);
    LockstepGroup group;
    ASSERT_TRUE(BeginLockstepGroup(first.project, *first.run, group));
    EXPECT_TRUE(LaneCanJoin(group, *later.run, false));
    EXPECT_FALSE(LaneCanJoin(group, *later.run, true));
}

TEST(LockstepJoining, ACaseOfAnotherPotentialIsRefused) {
    const Scattering none = kScattering[0];
    GroupCase first(none, 0.03);
    GroupCase other(none, 0.03);
    other.run->potential[300 / 4] += 1e-22;
    LockstepGroup group;
    ASSERT_TRUE(BeginLockstepGroup(first.project, *first.run, group));
    EXPECT_FALSE(LaneCanJoin(group, *other.run, false));
    LockstepLane lane;
    lane.run = other.run.get();
    EXPECT_FALSE(BeginLane(other.project, group, lane));
    EXPECT_FALSE(lane.running);
}

}  // namespace
