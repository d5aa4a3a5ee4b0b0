// The per-step observables: density, charge, current, energy spectra, centre of
// charge, and the index rules of the graphs.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

#include "engine/grid.h"
#include "engine/observables.h"
#include "engine/packets.h"
#include "model/units.h"
#include "support/one_barrier.h"

namespace {

using Complex = std::complex<double>;

struct Case {
    Project project = oneBarrierProject();
    RunState run;
};

// The default one-barrier case with its 0.05 eV packet moving right (centre 7000 Å).
void prepare(Case& c) {
    const EngineStatus s = prepareFirstCase(c.project, c.run);
    ASSERT_TRUE(s) << s.message;
}

double gridLengthAng(const Case& c) {
    return c.run.gridPoints * c.project.dz * units::kMetresToAngstrom;
}

double spectrumSum(const std::vector<double>& f) {
    return std::accumulate(f.begin(), f.end(), 0.0);
}

}  // namespace

// --- Index rules.

TEST(GraphGridRange, TheWholeGridCoversPointsOneToN) {
    Case c;
    prepare(c);
    const PointRange all = GraphGridRange(c.project, 0, gridLengthAng(c));
    EXPECT_EQ(all.first, 1);
    EXPECT_EQ(all.last, 5138);
    EXPECT_EQ(all.count(), 5138);
    // The default charge graph: from z(R − 1) = 10550 Å to the end.
    const PointRange right = GraphGridRange(c.project, 10550, gridLengthAng(c));
    EXPECT_EQ(right.first, 2639);  // trunc(2637.5 + 1.5)
    EXPECT_EQ(right.last, 5138);
    EXPECT_TRUE(GraphGridRange(c.project, 100, 100).empty());
    EXPECT_TRUE(GraphGridRange(c.project, std::nan(""), 100).empty());
}

TEST(DensityArrayRange, TheEntireStructureGraphHoldsEveryGridPoint) {
    Case c;
    prepare(c);
    const PointRange all = DensityArrayRange(c.project, 0, gridLengthAng(c));
    EXPECT_EQ(all.first, 1);
    EXPECT_EQ(all.last, 5138);
    EXPECT_TRUE(DensityArrayRange(c.project, 400, 400).empty());  // from = to: no points
    const PointRange part = DensityArrayRange(c.project, 10000, 10550);
    EXPECT_EQ(part.first, 2501);
    EXPECT_EQ(part.last, 2638);
}

TEST(TimeSampleIndex, CountsSamplesFromTheStartOfTheGraphUpToTheDisplayTime) {
    Project p = oneBarrierProject();
    p.dt = 5e-15;  // the start-up value (a file's 5 fs is 5 × 1e-15, one ulp above)
    EXPECT_EQ(TimeSampleIndex(p, 0, 0, 5000), 1);
    EXPECT_EQ(TimeSampleIndex(p, 998, 0, 5000), 999);
    // Sample 1000 is at 1000 × 5e-15 × 999999999999999.9 = 4999.999999999999 fs ≤ 5000.
    EXPECT_EQ(TimeSampleIndex(p, 999, 0, 5000), 1000);
    EXPECT_EQ(TimeSampleIndex(p, 1000, 0, 5000), std::nullopt);
    // A graph made at 10 fs: 10 × 1e-15 / 5e-15 = 2.0000000000000004.
    EXPECT_EQ(TimeSampleIndex(p, 0, 10, 5000), std::nullopt);  // trunc(−1.0000000000000004)
    EXPECT_EQ(TimeSampleIndex(p, 1, 10, 5000), 0);             // trunc(−4e-16) = 0
    EXPECT_EQ(TimeSampleIndex(p, 2, 10, 5000), 0);             // trunc(0.9999999999999996)
    EXPECT_EQ(TimeSampleIndex(p, 3, 10, 5000), 1);
}

TEST(DensityDueAt, FollowsTheElectronThatHasJustMoved) {
    Project p = oneBarrierProject();
    EXPECT_TRUE(DensityDueAt(p, 0));
    EXPECT_FALSE(DensityDueAt(p, 1));
    p.viewElectron = 2;  // one-electron problem: electron 1 is shown anyway
    EXPECT_EQ(ShownElectron(p), 1);
    EXPECT_TRUE(DensityDueAt(p, 2));
    p.problem = ElectronProblem::twoElectron;
    EXPECT_EQ(ShownElectron(p), 2);
    EXPECT_FALSE(DensityDueAt(p, 2));
    EXPECT_TRUE(DensityDueAt(p, 3));
}

// --- Density and charge.

TEST(Density, ComponentsPickTheChannelsOfTheDialogOrder) {
    Case c;
    prepare(c);
    const int i = 10;
    const int k = 3 * (i - 1) + 1;
    c.run.psi1[k] = {1, 0};                                       // channel 0
    c.run.psi1[k + 1] = {0, 2};                                   // channel 1
    c.run.psi1[k + 2] = {3, 0};                                   // channel 2
    EXPECT_EQ(PointDensity(c.run, 1, kComponentAbsorbed, i), 4);  // "| 2 >": channel 1
    EXPECT_EQ(PointDensity(c.run, 1, kComponentOwn, i), 1);       // "| 0 >": channel 0
    EXPECT_EQ(PointDensity(c.run, 1, kComponentEmitted, i), 9);   // "| 1 >": channel 2
    EXPECT_EQ(PointDensity(c.run, 1, kComponentTotal, i), 14);
    EXPECT_EQ(PointDensity(c.run, 1, kComponentTotal, 0), 0);
    EXPECT_EQ(PointDensity(c.run, 1, kComponentTotal, 5139), 0);
    EXPECT_EQ(PointDensity(c.run, 2, kComponentTotal, i), 0);  // no electron 2
}

TEST(Density, ProfileWritesDensityAndPotentialIntoTheCallersArrays) {
    Case c;
    prepare(c);
    c.run.volt = 0.1;
    ASSERT_TRUE(BuildPotential(c.project, c.run));
    // A density graph of points 2550..2560 (across the barrier edge), component "| 0 >".
    std::vector<double> density(11, -1);
    std::vector<double> potential(11, -1);
    EXPECT_EQ(DensityProfile(c.run, 1, kComponentOwn, 2550, 2560, density, potential), 11);
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(density[k], PointDensity(c.run, 1, kComponentTotal, 2550 + k));
        EXPECT_EQ(potential[k], c.run.effPotential[2550 + k]);
    }
    // Never beyond the caller's storage; points outside the grid read as 0.
    std::vector<double> small(3, -1);
    EXPECT_EQ(DensityProfile(c.run, 1, kComponentTotal, 5137, 5145, small, {}), 3);
    EXPECT_GT(small[0], 0);
    EXPECT_EQ(small[2], 0);
}

TEST(Charge, TheWholeGridHoldsProbabilityOne) {
    Case c;
    prepare(c);
    const PointRange all = GraphGridRange(c.project, 0, gridLengthAng(c));
    EXPECT_NEAR(ChargeInRange(c.run, all.first, all.last), 1.0, 1e-12);
    // The packet starts in the left lead: the right lead holds almost nothing.
    const PointRange right = GraphGridRange(c.project, 10550, gridLengthAng(c));
    EXPECT_LT(ChargeInRange(c.run, right.first, right.last), 1e-8);
    EXPECT_NEAR(ChargeInRange(c.run, -100, 100000), 1.0, 1e-12);  // clamped to the grid
}

// --- Current.

TEST(Current, APlaneWaveLikePacketCarriesTheLatticeCurrentInItsDirection) {
    Case right;
    prepare(right);
    Case left;
    left.project.e1Dir = 1;
    prepare(left);
    const double mB = right.project.boundaryMass;
    const double pi = std::acos(-1.0);
    const double k = pi * std::sqrt(8 * mB * right.run.energy) * 1.5091889610977116e33;
    const double dz = right.project.dz;
    // At the centre (7000 Å = point 1750) the packet, 550 Å wide, is locally a plane wave:
    // Im(conj(ψ(i−1)) ψ(i)) = |ψ(i−1)| |ψ(i)| sin(k dz).
    const int i = CurrentPoint(right.project, 7000);
    ASSERT_EQ(i, 1750);
    const double p0 = PointDensity(right.run, 1, kComponentTotal, i - 1);
    const double p1 = PointDensity(right.run, 1, kComponentTotal, i);
    const double analytic = constants::kHbar / mB * std::sqrt(p0 * p1) * std::sin(k * dz);
    const std::optional<double> jr = LinkCurrent(right.project, right.run, i);
    const std::optional<double> jl = LinkCurrent(left.project, left.run, i);
    ASSERT_TRUE(jr && jl);
    EXPECT_GT(*jr, 0);
    EXPECT_LT(*jl, 0);
    EXPECT_NEAR(*jr, analytic, 1e-12 * analytic);
    EXPECT_NEAR(*jl, -analytic, 1e-12 * analytic);
    // In the continuum limit this is the velocity ħk/mB times the probability per length, times
    // dz²: within the lattice's sin(k dz) / (k dz) of it.
    const double continuum = constants::kHbar * k / mB * std::sqrt(p0 * p1) * dz;
    EXPECT_NEAR(*jr / continuum, std::sin(k * dz) / (k * dz), 1e-12);
}

TEST(Current, UsesTheTransportMassInsideTheTransportRegion) {
    Case c;
    prepare(c);
    const int i = 2560;  // inside the barrier (0.092 me)
    for (int c3 = 0; c3 < 3; ++c3) {
        c.run.psi1[3 * (i - 2) + c3 + 1] = {1, 0};
        c.run.psi1[3 * (i - 1) + c3 + 1] = {0, 1};
    }
    const double m = c.run.transportMass[i - c.run.transportFirst + 1];
    ASSERT_EQ(m, 0.092 * constants::kElectronMass);
    const std::optional<double> j = LinkCurrent(c.project, c.run, i);
    ASSERT_TRUE(j);
    EXPECT_EQ(*j, constants::kHbar / m * 3.0);
}

TEST(Current, ALocationOutsidePointsTwoToNReadsNothing) {
    Case c;
    prepare(c);
    EXPECT_EQ(LinkCurrent(c.project, c.run, 1), std::nullopt);
    EXPECT_EQ(LinkCurrent(c.project, c.run, 0), std::nullopt);
    EXPECT_EQ(LinkCurrent(c.project, c.run, 5139), std::nullopt);
    EXPECT_TRUE(LinkCurrent(c.project, c.run, 2));
    EXPECT_TRUE(LinkCurrent(c.project, c.run, 5138));
    RunState empty;
    EXPECT_EQ(LinkCurrent(c.project, empty, 100), std::nullopt);
}

// --- Spectra.

TEST(SpectrumRegion, FollowsTheTableOfSpectrumRegions) {
    Case c;
    prepare(c);
    struct Row {
        int dir, whole, spectrum, first, last, sigma;
    };
    const int iS = 2501;
    const int iE = 2638;
    const int N = 5138;
    const Row rows[] = {
        {0, 0, 0, 1, iS - 1, -1}, {0, 0, 1, 1, iS - 1, +1}, {0, 0, 2, iE + 1, N, -1},
        {0, 1, 0, 1, N, -1},      {0, 1, 1, 1, N, +1},      {0, 1, 2, 1, N, -1},
        {1, 0, 0, iE + 1, N, +1}, {1, 0, 1, iE + 1, N, -1}, {1, 0, 2, 1, iS - 1, +1},
        {1, 1, 0, 1, N, +1},      {1, 1, 1, 1, N, -1},      {1, 1, 2, 1, N, +1},
    };
    for (const Row& row : rows) {
        c.project.e1Dir = row.dir;
        c.project.wholeGridSpectra = row.whole;
        const std::optional<SpectrumRegion> r = SpectrumRegionFor(c.project, c.run, row.spectrum);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->first, row.first) << row.dir << row.whole << row.spectrum;
        EXPECT_EQ(r->last, row.last) << row.dir << row.whole << row.spectrum;
        EXPECT_EQ(r->sigma, row.sigma) << row.dir << row.whole << row.spectrum;
    }
    EXPECT_EQ(SpectrumRegionFor(c.project, c.run, 3), std::nullopt);
}

TEST(SpectrumDueAt, SamplesEveryPStepsAndTheIncidentSpectrumOnce) {
    EXPECT_TRUE(SpectrumDueAt(0, 10, kSpectrumIncident));
    EXPECT_FALSE(SpectrumDueAt(10, 10, kSpectrumIncident));
    EXPECT_TRUE(SpectrumDueAt(0, 10, kSpectrumTransmitted));
    EXPECT_FALSE(SpectrumDueAt(5, 10.9, kSpectrumTransmitted));
    EXPECT_TRUE(SpectrumDueAt(20, 10.9, kSpectrumReflected));
    EXPECT_TRUE(SpectrumDueAt(7, 0.5, kSpectrumReflected));  // below 1: every step
}

TEST(Spectrum, TheIncidentSpectrumOfAPacketInTheLeftLeadHoldsItsProbability) {
    Case c;
    prepare(c);
    for (const int s : {1, 5}) {
        SpectrumRequest request;
        request.fromEv = 0.03;
        request.toEv = 0.07;
        request.intervals = 400;
        request.spatialMultiple = s;
        request.spectrum = kSpectrumIncident;
        std::vector<double> f(401, -1);
        ASSERT_TRUE(EnergySpectrum(c.project, c.run, request, f));
        EXPECT_NEAR(spectrumSum(f), 1.0, 1e-3) << "spatial multiple " << s;
        // The peak lies at the packet's energy.
        const auto peak = std::max_element(f.begin(), f.end()) - f.begin();
        EXPECT_NEAR(0.03 + peak * 0.04 / 400, 0.05, 0.001);
        // Nothing moves left yet.
        request.spectrum = kSpectrumReflected;
        ASSERT_TRUE(EnergySpectrum(c.project, c.run, request, f));
        EXPECT_LT(spectrumSum(f), 1e-6) << "spatial multiple " << s;
    }
}

TEST(Spectrum, ATransmittedSpectrumBeforeThePacketReachesTheRightLeadIsZero) {
    Case c;
    prepare(c);
    SpectrumRequest request;  // 0..0.1 eV, 500 intervals, S 5, transmitted
    std::vector<double> f(501, -1);
    ASSERT_TRUE(EnergySpectrum(c.project, c.run, request, f));
    // The Gaussian's tail in the right lead is e^{−(3550/550)²/2} ≈ 1e-9 of its peak density.
    EXPECT_LT(spectrumSum(f), 1e-9);
    // A localized packet in the left lead has no amplitude at all in the right lead.
    c.project.e1Kind = 1;
    c.project.e1Width = 5000e-10;
    c.project.e1Center = 7000e-10;
    ASSERT_TRUE(BuildPackets(c.project, c.run));
    ASSERT_TRUE(EnergySpectrum(c.project, c.run, request, f));
    for (double v : f) {
        ASSERT_EQ(v, 0.0);
    }
}

TEST(Spectrum, WholeGridSpectraSeparateTheWavesByDirectionAlone) {
    Case c;
    c.project.wholeGridSpectra = 1;
    prepare(c);
    SpectrumRequest request;
    request.fromEv = 0.03;
    request.toEv = 0.07;
    request.intervals = 200;
    std::vector<double> f(201);
    request.spectrum = kSpectrumTransmitted;  // right-moving over the whole grid
    ASSERT_TRUE(EnergySpectrum(c.project, c.run, request, f));
    EXPECT_NEAR(spectrumSum(f), 1.0, 1e-3);
    request.spectrum = kSpectrumReflected;
    ASSERT_TRUE(EnergySpectrum(c.project, c.run, request, f));
    EXPECT_LT(spectrumSum(f), 1e-6);
}

TEST(Spectrum, TheWeightsAreTheTrapezoidOfThePart) {
    // A single non-zero amplitude at point i0 of channel 0: |A_j|² = |ψ|² for every j, so
    // F_j / |ψ|² = S² w_j.
    Case c;
    prepare(c);
    std::fill(c.run.psi1.begin(), c.run.psi1.end(), Complex(0, 0));
    c.run.psi1[3 * (100 - 1) + 1] = {0.6, 0.8};
    SpectrumRequest request;
    request.fromEv = 0.01;
    request.toEv = 0.05;
    request.intervals = 4;
    request.spatialMultiple = 3;  // points 1, 4, …, 100, …
    request.spectrum = kSpectrumIncident;
    std::vector<double> f(5);
    ASSERT_TRUE(EnergySpectrum(c.project, c.run, request, f));
    const double pi = std::acos(-1.0);
    const double mB = c.project.boundaryMass;
    double k[5];
    for (int j = 0; j <= 4; ++j) {
        const double e = 0.01 + j * (0.05 - 0.01) / 4;
        k[j] = pi * std::sqrt(e * mB * 1.281741864e-18) * 1.5091889610977116e33;
    }
    const double dz = c.project.dz;
    const double w[5] = {dz * (k[1] - k[0]) / (2 * pi), dz * (k[2] - k[0]) / (4 * pi),
                         dz * (k[3] - k[1]) / (4 * pi), dz * (k[4] - k[2]) / (4 * pi),
                         dz * (k[4] - k[3]) / (2 * pi)};
    for (int j = 0; j <= 4; ++j) {
        EXPECT_NEAR(f[j], 1.0 * 9 * w[j], 1e-14 * 9 * w[j]) << "j " << j;
    }
}

TEST(Spectrum, RefusesParametersThatWouldLoopForeverOrOverrun) {
    Case c;
    prepare(c);
    std::vector<double> f(11, -1);
    SpectrumRequest request;
    request.intervals = 10;
    request.spatialMultiple = 0;
    EXPECT_FALSE(EnergySpectrum(c.project, c.run, request, f));
    request.spatialMultiple = 1;
    request.intervals = 0;
    EXPECT_FALSE(EnergySpectrum(c.project, c.run, request, f));
    request.intervals = 11;  // needs 12 values
    EXPECT_FALSE(EnergySpectrum(c.project, c.run, request, f));
    request.intervals = 10;
    request.spectrum = 7;
    EXPECT_FALSE(EnergySpectrum(c.project, c.run, request, f));
    for (double v : f) {
        EXPECT_EQ(v, -1);
    }
}

TEST(Spectrum, EnergiesBelowZeroHaveNoWave) {
    Case c;
    prepare(c);
    SpectrumRequest request;
    request.fromEv = -0.02;
    request.toEv = 0.02;
    request.intervals = 4;  // E = -0.02, -0.01, 0, 0.01, 0.02
    request.spectrum = kSpectrumIncident;
    std::vector<double> f(5, -1);
    ASSERT_TRUE(EnergySpectrum(c.project, c.run, request, f));
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], 0);
    for (double v : f) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_GE(v, 0);
    }
}

// --- Centre of charge.

TEST(CentreOfCharge, ASymmetricPacketHasItsCentreAtItsMiddle) {
    Case c;
    c.project.e1Kind = 1;
    c.project.e1Width = 6000e-10;   // z1: k1 = 4500, i1 = 1500
    c.project.e1Center = 8001e-10;  // z2: k2 = 6000, M = 500; points 1500..2000, middle 1750
    prepare(c);
    // A region symmetric about point 1750: points 1750 − 300 .. 1750 + 300.
    const double dzA = 4;
    const double from = (1750 - 300 - 1) * dzA;
    const double to = (1750 + 300) * dzA;
    const PointRange range = GraphGridRange(c.project, from, to);
    ASSERT_EQ(range.first, 1450);
    ASSERT_EQ(range.last, 2050);
    const double w = (to - from + 1) / (range.last - range.first + 1);
    const double zMiddle = (1750 - range.first + 1) * w + from - 1;
    const std::optional<double> centre = CentreOfCharge(c.project, c.run, from, to);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(*centre, zMiddle, 1e-9);
    // The graph's positions z(i) sit within a grid step of i × dz: the packet's middle, 7000 Å.
    EXPECT_NEAR(*centre, 7000, dzA);
}

TEST(CentreOfCharge, ATravellingPacketIsCentredOnItsCentre) {
    Case c;
    prepare(c);
    const double from = (1750 - 1000 - 1) * 4.0;
    const double to = (1750 + 1000) * 4.0;
    const std::optional<double> centre = CentreOfCharge(c.project, c.run, from, to);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(*centre, 7000, 4);
}

TEST(CentreOfCharge, ARegionWithoutDensityShowsTheMiddleOfTheRegion) {
    Case c;
    c.project.e1Kind = 1;
    c.project.e1Width = 5000e-10;
    c.project.e1Center = 7000e-10;
    prepare(c);
    const double from = 10550;
    const double to = gridLengthAng(c);
    const PointRange range = GraphGridRange(c.project, from, to);
    const double w = (to - from + 1) / (range.last - range.first + 1);
    const double zFirst = w + from - 1;
    const double zLast = (range.last - range.first + 1) * w + from - 1;
    const std::optional<double> centre = CentreOfCharge(c.project, c.run, from, to);
    ASSERT_TRUE(centre);
    EXPECT_EQ(*centre, (zFirst + zLast) / 2);
    EXPECT_NEAR(*centre, (from + to) / 2, 4);  // within a grid step of the region's middle
    EXPECT_EQ(CentreOfCharge(c.project, c.run, 500, 400), std::nullopt);  // empty range
}
