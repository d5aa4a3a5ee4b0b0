// BuildPackets: travelling Gaussian and localized sine packets, the three-channel
// layout and the normalisation.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "engine/grid.h"
#include "engine/packets.h"
#include "model/units.h"
#include "support/one_barrier.h"

namespace {

using Complex = std::complex<double>;

// A structure of four regions on a 1 Å grid of 400 points: 100 | 200 | 300 | 400 Å.
Project fineStructure() {
    // Regions count from 1, so the first entry of z is only a filler. Start and stop are equal in
    // each row, which leaves one potential and one strength per region and so a single
    // combination.
    Project p;
    p.dz = 1 * units::kAngstromToMetres;
    resizeStructureTables(p, 4);
    const double z[] = {0, 100, 200, 300, 400};
    for (int r = 1; r <= 4; ++r) {
        p.regions[r] = Region{z[r], 0, 1, 0, 0.067};
        p.strengths[r] = RegionStrength{0, 1, 0};
    }
    return p;
}

// The grid comes first because the potential is laid on its points. A failed assertion returns
// from this helper only; the calling test carries on.
void buildGridAndPotential(Project& p, RunState& run) {
    ASSERT_TRUE(BuildGrid(p, run));
    ASSERT_TRUE(BuildPotential(p, run));
}

double totalNorm(const RunState& run, const std::vector<Complex>& psi) {
    // The array has 3 × gridPoints + 1 entries, but the count passed leaves out the unused entry
    // 0. The cast makes the product a std::size_t before it can overflow an int.
    return SquaredNorm(psi.data(), static_cast<std::size_t>(3) * run.gridPoints);
}

}  // namespace

TEST(LocalizedPacket, ThePartsExampleLiesOnPoints101To151) {
    // z1 = 100.5 Å, z2 = 150.5 Å, dz = 1 Å: k1 = 301, k2 = 451, i1 = 101, M = 50.
    const LocalizedPlacement place =
        PlaceLocalizedPacket(100.5e-10, 150.5e-10, 1 * units::kAngstromToMetres, 400, 1);
    ASSERT_TRUE(place.status) << place.status.message;
    EXPECT_EQ(place.firstPoint, 101);
    EXPECT_EQ(place.intervals, 50);
}

TEST(LocalizedPacket, HoldsOnePlusISineInChannelZeroAndNothingElse) {
    Project p = fineStructure();
    p.e1Kind = 1;
    p.e1Width = 100.5e-10;   // z1
    p.e1Center = 150.5e-10;  // z2
    RunState run;
    buildGridAndPotential(p, run);
    ASSERT_TRUE(BuildPackets(p, run));
    ASSERT_EQ(run.psi1.size(), 3u * 400 + 1);

    const double pi = std::acos(-1.0);
    const double dz = p.dz;
    const double L = 50 * dz;
    double s = 0;
    for (int j = 0; j <= 50; ++j) {
        const double v = std::sin(j * dz * pi / L);
        // Real and imaginary parts are equal, so the square counts twice. The amplitudes are
        // compared exactly below, so the sum's order and form matter down to the last bit.
        s += v * v + v * v;
    }
    const double r = std::sqrt(s);
    for (int i = 1; i <= 400; ++i) {
        for (int c = 0; c < 3; ++c) {
            // Point i, channel c sits at 3(i − 1) + c + 1, counting points from 1 and channels
            // from 0. Point 126 in channel 0 is entry 376.
            const Complex a = run.psi1[3 * (i - 1) + c + 1];
            if (c == 0 && i >= 101 && i <= 151) {
                const double v = std::sin((i - 101) * dz * pi / L) / r;
                ASSERT_EQ(a.real(), v) << "point " << i;
                ASSERT_EQ(a.imag(), v) << "point " << i;
            } else {
                ASSERT_EQ(a, Complex(0, 0)) << "point " << i << " channel " << c;
            }
        }
    }
    // Before normalisation the amplitudes are (1 + i) sin(jπ/50).
    EXPECT_NEAR(run.psi1[3 * (126 - 1) + 1].real() * r, std::sin(25 * pi / 50), 1e-15);
    EXPECT_NEAR(totalNorm(run, run.psi1), 1.0, 1e-12);
}

TEST(TravellingPacket, IsTheNormalisedGaussianOfThePart) {
    Project p = oneBarrierProject();
    RunState run;
    ASSERT_TRUE(prepareFirstCase(p, run));
    const int n = run.gridPoints;
    ASSERT_EQ(run.psi1.size(), 3u * n + 1);
    EXPECT_TRUE(run.psi2.empty());  // one-electron problem

    const double pi = std::acos(-1.0);
    const double k = pi * std::sqrt(8 * p.boundaryMass * run.energy) * 1.5091889610977116e33;
    // sqrt(2 mB E) / ħ, the same wavenumber to round-off.
    EXPECT_NEAR(k,
                std::sqrt(2 * 0.067 * constants::kElectronMass * 0.05 * units::kEvToJoules) /
                    constants::kHbar,
                1e-8 * k);
    double s = 0;
    for (int i = 1; i <= n; ++i) {
        const double z = i * p.dz;
        // This is the amplitude; its square falls as exp(−d²/(2w²)), so e1Width is the standard
        // deviation of the density.
        const double g =
            std::exp(-((z - p.e1Center) * (z - p.e1Center)) / (4 * p.e1Width * p.e1Width));
        const double re = g * std::cos(k * z);
        const double im = g * std::sin(k * z);
        s += re * re + im * im;
    }
    const double r = std::sqrt(s);
    // The sample takes in both ends of the grid and the centre, 7000 Å / 4 Å = 1750, with its
    // neighbour.
    for (int i : {1, 1000, 1750, 1751, 2500, 5138}) {
        const double z = i * p.dz;
        const double g =
            std::exp(-((z - p.e1Center) * (z - p.e1Center)) / (4 * p.e1Width * p.e1Width));
        const Complex a = run.psi1[3 * (i - 1) + 1];
        EXPECT_EQ(a.real(), g * std::cos(k * z) / r) << "point " << i;
        EXPECT_EQ(a.imag(), g * std::sin(k * z) / r) << "point " << i;
        EXPECT_EQ(run.psi1[3 * (i - 1) + 2], Complex(0, 0));
        EXPECT_EQ(run.psi1[3 * (i - 1) + 3], Complex(0, 0));
    }
    EXPECT_NEAR(totalNorm(run, run.psi1), 1.0, 1e-12);
}

TEST(TravellingPacket, LeftAndRightPacketsAreComplexConjugates) {
    Project right = oneBarrierProject();
    Project left = oneBarrierProject();
    left.e1Dir = 1;
    RunState a;
    RunState b;
    ASSERT_TRUE(prepareFirstCase(right, a));
    ASSERT_TRUE(prepareFirstCase(left, b));
    ASSERT_EQ(a.psi1.size(), b.psi1.size());
    // Reversing the direction only flips the sign of k, which leaves the cosine alone and negates
    // the sine, so equality is exact. Entry 0 holds no amplitude and is skipped.
    for (std::size_t k = 1; k < a.psi1.size(); ++k) {
        ASSERT_EQ(b.psi1[k], std::conj(a.psi1[k])) << "amplitude " << k;
    }
}

TEST(TravellingPacket, AtEnergyZeroIsARealGaussian) {
    Project p = oneBarrierProject();
    RunState run;
    ASSERT_TRUE(prepareFirstCase(p, run));
    // An explicit 0.0 must count as a given energy and not fall back on the run's 0.05 eV. With k
    // = 0 the cosine is 1 and the sine 0 at every point.
    ASSERT_TRUE(BuildPackets(p, run, 0.0));
    double maxRe = 0;
    for (std::size_t k = 1; k < run.psi1.size(); ++k) {
        ASSERT_EQ(run.psi1[k].imag(), 0.0) << "amplitude " << k;
        ASSERT_GE(run.psi1[k].real(), 0.0) << "amplitude " << k;
        maxRe = std::max(maxRe, run.psi1[k].real());
    }
    // The peak is at the centre, 7000 Å = point 1750.
    EXPECT_EQ(run.psi1[3 * (1750 - 1) + 1].real(), maxRe);
    EXPECT_NEAR(totalNorm(run, run.psi1), 1.0, 1e-12);
}

TEST(TravellingPacket, UsesTheEnergyItIsGivenAndReusesTheArray) {
    Project p = oneBarrierProject();
    RunState run;
    ASSERT_TRUE(prepareFirstCase(p, run));
    // The grid does not change between the two builds, so the second must fill the same storage;
    // an unchanged data pointer shows that nothing was reallocated.
    const Complex* data = run.psi1.data();
    RunState other;
    ASSERT_TRUE(prepareFirstCase(p, other));
    // The energy of the next case of a sweep (0.051 eV), passed explicitly.
    const double next = run.energy + p.e1EStep;
    ASSERT_TRUE(BuildPackets(p, run, next));
    EXPECT_EQ(run.psi1.data(), data);
    EXPECT_EQ(run.energy, p.e1EStart);  // the run state's energy is the caller's business
    other.energy = next;
    ASSERT_TRUE(BuildPackets(p, other));
    // An energy passed as an argument and the same energy set in the run state must give identical
    // packets. The next check, at the centre point 1750, rules out two arrays that agree only by
    // being zero.
    EXPECT_EQ(run.psi1, other.psi1);
    EXPECT_NE(run.psi1[3 * 1749 + 1], Complex(0, 0));
}

TEST(TwoElectronPackets, ElectronTwoIsALocalizedPacketBetweenItsEnds) {
    Project p = oneBarrierProject();
    p.problem = ElectronProblem::twoElectron;
    // Electron two's width and centre fields are read as the two ends of a localized packet,
    // although electron one still travels.
    p.e2Width = 12000e-10;   // z1
    p.e2Center = 13000e-10;  // z2
    RunState run;
    ASSERT_TRUE(prepareFirstCase(p, run));
    ASSERT_EQ(run.psi2.size(), run.psi1.size());
    const LocalizedPlacement place = PlaceLocalizedPacket(p.e2Width, p.e2Center, p.dz, 5138, 2);
    ASSERT_TRUE(place.status);
    // 3 × 12000 / 4 = 9000, i1 = 9002 div 3 = 3000; 3 × 13000 / 4 = 9750, M = 750 div 3 = 250.
    EXPECT_EQ(place.firstPoint, 3000);
    EXPECT_EQ(place.intervals, 250);
    for (int i = 1; i <= run.gridPoints; ++i) {
        const Complex a = run.psi2[3 * (i - 1) + 1];
        // Points 3000 and 3250 are left out of both branches: the sine vanishes there, but
        // rounding may leave a tiny value at the far end. Equal real and imaginary parts come from
        // the factor 1 + i.
        if (i > 3000 && i < 3250) {
            ASSERT_GT(a.real(), 0) << "point " << i;
            ASSERT_EQ(a.real(), a.imag()) << "point " << i;
        } else if (i < 3000 || i > 3250) {
            ASSERT_EQ(a, Complex(0, 0)) << "point " << i;
        }
    }
    EXPECT_NEAR(totalNorm(run, run.psi2), 1.0, 1e-12);
    EXPECT_NEAR(totalNorm(run, run.psi1), 1.0, 1e-12);
}

TEST(Normalisation, SumsTheSquaredModuliOfAllAmplitudesFromIndexOne) {
    // Entry 0 is deliberately large: counting it would add 20000 to the expected 18. The 3 is the
    // number of amplitudes after it, not the length of the array.
    const std::vector<Complex> psi = {{100, 100}, {1, 2}, {0, 3}, {-2, 0}};
    EXPECT_EQ(SquaredNorm(psi.data(), 3), 1 + 4 + 9 + 4);
}
