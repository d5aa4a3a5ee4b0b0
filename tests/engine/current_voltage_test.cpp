// The Tsu–Esaki current density: the integral against its closed form, the symmetries of J(V),
// the resonance of the diode example, and the peaks and valleys of a curve.

#include "engine/current_voltage.h"
#include "support/status_assertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/grid.h"
#include "engine/run_state.h"
#include "engine/transmission.h"
#include "model/project_file.h"
#include "model/units.h"
#include "support/temp_dir.h"

namespace {

constexpr double kEv = units::kEvToJoules;
constexpr double kLeadMass = 0.067 * constants::kElectronMass;

// e mB / (4π² ħ³) [EF² − (EF − eV)²] for eV < EF, e mB EF² / (4π² ħ³) beyond, integrated only up
// to the band top `top`: the current of a transmission of 1 with a sharp Fermi edge.
double closedForm(double fermi, double drop, double top) {
    const double hbar = constants::kHbar;
    const double pi = constants::pi();
    const auto filled = [&](double level) {
        // ∫₀^top max(level − E, 0) dE
        if (level <= 0) {
            return 0.0;
        }
        const double to = std::min(level, top);
        return level * to - 0.5 * to * to;
    };
    return constants::kElementaryCharge * kLeadMass / (2 * pi * pi * hbar * hbar * hbar) *
           (filled(fermi) - filled(fermi - drop));
}

TEST(CurrentVoltage, FullTransmissionAtLowTemperatureIsTheClosedForm) {
    struct Case {
        double fermiEv, dropEv, thermalEv, bandTopEv;
        bool cut;
    };
    const Case cases[] = {
        {0.05, 0.01, 1e-5, 1.0, false},   // eV < EF
        {0.05, 0.049, 1e-5, 1.0, false},  // just inside
        {0.05, 0.2, 1e-5, 1.0, false},    // eV beyond EF: EF² alone
        {0.05, -0.03, 1e-5, 1.0, false},  // reverse bias: negative current
        {0.05, 0.02, 0.0, 1.0, false},    // the sharp edge itself
        {0.05, 0.02, 1e-6, 0.04, true},   // the band ends inside the window
        {0.12, 0.3, 2e-6, 2.0, false},
    };
    const TransmissionOfEnergies one = [](std::span<const double>, std::span<double> t) {
        std::fill(t.begin(), t.end(), 1.0);
    };
    for (const Case& c : cases) {
        SupplyWindow w;
        w.fermi = c.fermiEv * kEv;
        w.drop = c.dropEv * kEv;
        w.thermal = c.thermalEv * kEv;
        w.bandTop = c.bandTopEv * kEv;
        w.leadMass = kLeadMass;
        const CurrentDensityResult r = TsuEsakiCurrentDensity(w, one, {});
        const double expected = closedForm(w.fermi, w.drop, w.bandTop);
        EXPECT_NEAR(r.currentDensity, expected, 1e-7 * std::fabs(expected))
            << c.fermiEv << " " << c.dropEv << " " << c.thermalEv;
        EXPECT_EQ(r.cutAtBandTop, c.cut) << c.fermiEv << " " << c.dropEv;
    }
}

TEST(CurrentVoltage, NoTransmissionCarriesNoCurrent) {
    const TransmissionOfEnergies none = [](std::span<const double>, std::span<double> t) {
        std::fill(t.begin(), t.end(), 0.0);
    };
    SupplyWindow w{0.05 * kEv, 0.1 * kEv, 0.025 * kEv, 1.0 * kEv, kLeadMass};
    EXPECT_EQ(TsuEsakiCurrentDensity(w, none, {}).currentDensity, 0.0);
}

// Two barriers of 0.3 eV and 50 Å around a 50 Å well (GaAs 0.067, barriers 0.092) with 100 Å
// spacers at 2.5 Å: every region edge on a grid point, the structure mirror-symmetric at zero bias.
Project symmetricDiode(int direction) {
    Project p;
    p.dz = 2.5 * units::kAngstromToMetres;
    p.structureKind = StructureForm::regionTable;
    const double z[] = {4000, 4100, 4150, 4200, 4250, 4350, 8350};
    const double v[] = {0, 0, 0.3, 0, 0.3, 0, 0};
    const double m[] = {0.067, 0.067, 0.092, 0.067, 0.092, 0.067, 0.067};
    resizeStructureTables(p, 7);
    p.regionCount = 7;
    for (int r = 1; r <= 7; ++r) {
        const bool inner = r > 1 && r < 7;
        p.regions[r] = Region{z[r - 1], v[r - 1], inner ? 1.0 : 0.0, v[r - 1], m[r - 1]};
        p.strengths[r] = RegionStrength{0, inner ? 1.0 : 0.0, 0};
    }
    p.e1Dir = direction;
    p.e1Center = (direction == 0 ? 2000 : 6350) * units::kAngstromToMetres;
    p.e1Width = 300 * units::kAngstromToMetres;
    p.e1EStart = p.e1EStop = 0.1 * kEv;
    return p;
}

CurrentVoltageSet curvesOf(const Project& p, double from, double to, int points) {
    CurrentVoltageOptions o;
    o.biasFromV = from;
    o.biasToV = to;
    o.biasPoints = points;
    o.temperatureK = 77;
    o.dopingPerCm3 = 1e18;
    CurrentVoltageSet set;
    EXPECT_TRUE(ComputeCurrentVoltage(p, o, set));
    return set;
}

TEST(CurrentVoltage, ZeroAtZeroBiasAndOddInTheBias) {
    // The run's bias falls linearly from the first inner point to the last one's right edge, so
    // the lattice at −V is the mirror image of the lattice at V only up to one grid step of the
    // drop (V dz / W, 0.7 mV at 0.1 V here). Its exact mirror image is the same case seen from the
    // other lead: a packet from the right meets the mirrored lattice, and there the emitter lies
    // eV below the collector. J of the one is −J of the other to the integral's accuracy.
    const CurrentVoltageSet fromLeft = curvesOf(symmetricDiode(0), -0.3, 0.3, 13);
    const CurrentVoltageSet fromRight = curvesOf(symmetricDiode(1), -0.3, 0.3, 13);
    ASSERT_EQ(fromLeft.curves.size(), 1u);
    ASSERT_EQ(fromRight.curves.size(), 1u);
    const CurrentVoltageCurve& l = fromLeft.curves[0];
    const CurrentVoltageCurve& r = fromRight.curves[0];
    ASSERT_EQ(l.biasVolt.size(), 13u);
    ASSERT_EQ(l.biasVolt[6], 0.0);
    EXPECT_EQ(l.currentDensity[6], 0.0);
    EXPECT_EQ(r.currentDensity[6], 0.0);
    for (int k = 0; k < 13; ++k) {
        const double j = l.currentDensity[k];
        EXPECT_NEAR(r.currentDensity[k], -j, 1e-7 * std::fabs(j)) << l.biasVolt[k];
        if (k != 6) {
            EXPECT_GT(j * l.biasVolt[k], 0) << l.biasVolt[k];
        }
    }
}

TEST(CurrentVoltage, ALevelATenthOfAMicroElectronVoltWideIsResolved) {
    // Barriers of 100 Å make the lowest level about 1e-7 eV wide. Deep in the supply window at
    // 4 K the supply is EF − E across it, so J is that times the Lorentzian's area (π/2) Γ T̂;
    // the transmission beside the level adds a few tenths of a percent.
    Project p = symmetricDiode(0);
    const double z[] = {4000, 4100, 4200, 4250, 4350, 4450, 8450};
    for (int r = 1; r <= 7; ++r) {
        p.regions[r].z = z[r - 1];
        p.strengths[r].stop = 0;
    }
    RunState run;
    ASSERT_TRUE(BuildGrid(p, run));
    ASSERT_TRUE(BuildPotential(p, run));
    const StationaryLattice lattice = LatticeOfCase(p, run, IncidentSide::Left);
    const std::vector<ResonanceLevel> levels = FindLevels(lattice, 1e-4 * kEv, 0.2 * kEv, 400);
    ASSERT_FALSE(levels.empty());
    const ResonanceLevel& level = levels[0];
    ASSERT_LT(level.width, 1e-6 * kEv);
    const double fermi = 0.09 * kEv;
    const double at = StationaryEnergy(lattice, level.energy);
    ASSERT_LT(at, fermi - 0.005 * kEv);
    const SupplyWindow w =
        SupplyWindowOf(lattice, fermi, 0.05 * kEv, 0.5 * constants::kTwoBoltzmann * 4);
    const double hbar = constants::kHbar;
    const double pi = constants::pi();
    const double lorentzian = constants::kElementaryCharge * w.leadMass /
                              (2 * pi * pi * hbar * hbar * hbar) * (fermi - at) * (pi / 2) *
                              level.width * level.peakTransmission;
    const double j = LatticeCurrentDensity(lattice, w).currentDensity;
    EXPECT_NEAR(j, lorentzian, 0.01 * lorentzian);
}

Project exampleDiode() {
    Project p;
    ProjectCaseStart start;
    EXPECT_TRUE(readProject(testDataPath("../../examples/gaas-diode.prj"), p, start));
    return p;
}

// The stationary energy above the emitter's band edge, J, of the level that lies lowest at zero
// bias (the one below `ceiling`, J); −1 once it has fallen below the edge.
double lowestLevel(const Project& project, double volt, double ceiling) {
    Project p = project;
    RunState run;
    EXPECT_TRUE(BuildGrid(p, run));
    run.volt = volt;
    EXPECT_TRUE(BuildPotential(p, run));
    const StationaryLattice lattice = LatticeOfCase(p, run, IncidentSide::Left);
    const std::vector<ResonanceLevel> levels = FindLevels(lattice, 1e-4 * kEv, 0.29 * kEv, 400);
    if (levels.empty() || levels[0].energy > ceiling) {
        return -1;
    }
    return StationaryEnergy(lattice, levels[0].energy) - lattice.incidentPotential / lattice.scale;
}

TEST(CurrentVoltage, TheExamplesPeakLiesWhileTheLowestLevelCrossesTheSupplyWindow) {
    const Project p = exampleDiode();
    CurrentVoltageSet set;
    ASSERT_TRUE(ComputeCurrentVoltage(p, DefaultCurrentVoltageOptions(p), set));
    ASSERT_EQ(set.curves.size(), 1u);
    ASSERT_FALSE(set.peaks.empty());
    const PeakValley& first = set.peaks[0];
    EXPECT_GT(first.peakToValley, 2);
    EXPECT_LT(first.peakVolt, first.valleyVolt);
    // The level enters the window when it falls to EF and leaves it below the emitter's edge.
    const double fermi = set.fermiEv * kEv;
    // Levels only fall with the bias; the zero-bias level, with room for a level above it.
    const double ceiling = lowestLevel(p, 0, 1) + 0.02 * kEv;
    ASSERT_GT(ceiling, fermi);
    const auto biasWhereLevelIs = [&](double energy) {
        double lo = 0;
        double hi = 0.5;
        for (int k = 0; k < 24; ++k) {
            const double mid = 0.5 * (lo + hi);
            (lowestLevel(p, mid, ceiling) > energy ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    const double enters = biasWhereLevelIs(fermi);
    const double leaves = biasWhereLevelIs(0);
    EXPECT_LT(enters, leaves);
    EXPECT_GT(first.peakVolt, enters);
    EXPECT_LT(first.peakVolt, leaves);
    // The curve rises to the peak: J there is above every sampled value before it.
    const CurrentVoltageCurve& c = set.curves[0];
    for (std::size_t k = 0; k < c.biasVolt.size() && c.biasVolt[k] < first.peakVolt; ++k) {
        EXPECT_LE(c.currentDensity[k], first.peakCurrentDensity) << c.biasVolt[k];
    }
}

TEST(CurrentVoltage, PeaksAndValleysOfATwoPeakCurve) {
    // J = 2 + cos(2π (V − φ)/P): peaks at φ + kP, valleys half a period on; the samples miss them.
    const double period = 0.2;
    const double phase = 0.0137;
    const CurrentAtBias j = [&](double v) {
        return 2 + std::cos(2 * constants::pi() * (v - phase) / period);
    };
    CurrentVoltageCurve curve{3, {}, {}};
    for (int k = 0; k <= 55; ++k) {
        curve.biasVolt.push_back(0.05 + 0.01 * k);
        curve.currentDensity.push_back(j(curve.biasVolt.back()));
    }
    const std::vector<PeakValley> peaks = FindPeaksAndValleys(curve, j);
    ASSERT_EQ(peaks.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const double peak = phase + (k + 1) * period;
        EXPECT_EQ(peaks[k].potentialIndex, 3);
        EXPECT_NEAR(peaks[k].peakVolt, peak, 1e-6);
        EXPECT_NEAR(peaks[k].valleyVolt, peak + 0.5 * period, 1e-6);
        EXPECT_NEAR(peaks[k].peakCurrentDensity, 3, 1e-9);
        EXPECT_NEAR(peaks[k].valleyCurrentDensity, 1, 1e-9);
        EXPECT_NEAR(peaks[k].peakToValley, 3, 1e-8);
    }
    // The peaks file holds both rows as found.
    std::vector<PeakValley> fromFile;
    ASSERT_TRUE(Succeeded(ParsePeakValleys(PeakValleyText(peaks), fromFile)));
    ASSERT_EQ(fromFile.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(fromFile[k].peakVolt, peaks[k].peakVolt, 1e-9);
        EXPECT_NEAR(fromFile[k].valleyVolt, peaks[k].valleyVolt, 1e-9);
        EXPECT_EQ(fromFile[k].potentialIndex, 3);
    }

    // Without the function, the sampled extremes.
    const std::vector<PeakValley> sampled = FindPeaksAndValleys(curve, {});
    ASSERT_EQ(sampled.size(), 2u);
    EXPECT_NEAR(sampled[0].peakVolt, 0.21, 1e-12);
    EXPECT_NEAR(sampled[0].valleyVolt, 0.31, 1e-12);

    // Mirrored to negative biases (J odd), the peaks come out with their signs.
    CurrentVoltageCurve odd{0, {}, {}};
    for (int k = 55; k >= 0; --k) {
        odd.biasVolt.push_back(-curve.biasVolt[k]);
        odd.currentDensity.push_back(-curve.currentDensity[k]);
    }
    const std::vector<PeakValley> negative =
        FindPeaksAndValleys(odd, [&](double v) { return -j(-v); });
    ASSERT_EQ(negative.size(), 2u);
    EXPECT_NEAR(negative[0].peakVolt, -(phase + period), 1e-6);
    EXPECT_NEAR(negative[0].peakCurrentDensity, -3, 1e-9);
    EXPECT_NEAR(negative[0].peakToValley, 3, 1e-8);
}

TEST(CurrentVoltage, RefusesOptionsOutOfRange) {
    const Project p = symmetricDiode(0);
    struct Case {
        double from, to;
        int points;
        double temperature, doping;
    };
    const Case cases[] = {
        {0, 0.5, 0, 300, 1e18}, {0.5, 0, 11, 300, 1e18},  {0, 0.5, 11, -1, 1e18},
        {0, 0.5, 11, 300, 0},   {0, 0.5, 11, 300, -1e18}, {0, NAN, 11, 300, 1e18},
    };
    for (const Case& c : cases) {
        CurrentVoltageOptions o;
        o.biasFromV = c.from;
        o.biasToV = c.to;
        o.biasPoints = c.points;
        o.temperatureK = c.temperature;
        o.dopingPerCm3 = c.doping;
        CurrentVoltageSet set;
        const EngineStatus s = ComputeCurrentVoltage(p, o, set);
        EXPECT_FALSE(s) << c.from << " " << c.to << " " << c.points;
        EXPECT_FALSE(s.message.empty());
    }
}

}  // namespace
