// Spectra summed from phase tables are EnergySpectrum's values bit for bit (every kind, region,
// direction, stride, energy range, a table cut short by its bound, both vector units), and the
// feed makes a table once, rebuilds it when a graph's parameters change and releases it when no
// graph needs it.

#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/hand_grid.h"
#include "engine/lane_arithmetic.h"
#include "engine/observables.h"
#include "engine/run/graph_feed.h"
#include "engine/spectrum_phase_table.h"
#include "graphs/graph_kind.h"

namespace {

using Complex = std::complex<double>;

// Leads 1..250 and 301..600 around a transport region (dz 4 Å), and a wavefunction of random
// amplitudes in all three channels over the whole grid.
struct PhaseTableFixture : ::testing::Test {
    Project project;
    RunState run;

    void SetUp() override {
        fillHandGrid(
            project, run,
            {{1000, 0, 0.067, 0}, {1100, 0.2, 0.08, 0}, {1200, 0, 0.067, 0}, {2400, 0, 0.067, 0}});
        std::mt19937 random(7);
        std::uniform_real_distribution<double> amplitude(-1, 1);
        run.psi1.assign(3 * run.gridPoints + 1, Complex{});
        for (std::size_t k = 1; k < run.psi1.size(); ++k) {
            run.psi1[k] = {amplitude(random), amplitude(random)};
        }
    }
    void TearDown() override { lanes::LimitVectorUnit(lanes::VectorUnit::avx512); }
};

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST_F(PhaseTableFixture, TabledSpectraAreEnergySpectrumsValuesBitForBit) {
    struct Range {
        double fromEv, toEv;
        int intervals, spatialMultiple;
    };
    const Range ranges[] = {
        {0, 0.1, 500, 5},     // the dialog's defaults
        {-0.03, 0.2, 37, 1},  // below 0 eV, a group cut short
        {0.15, 0.01, 8, 3},   // from above to
        {0.02, 0.04, 1, 7},   // two energies
        {0, 0.2, 64, 600},    // one summed point
    };
    // Whole table, three groups of energies, none.
    const long long bounds[] = {kMaxPhaseFactors, 3LL * kPhaseGroup * 600, 0};
    std::vector<lanes::VectorUnit> units{lanes::VectorUnit::sse2};
    if (lanes::DetectedVectorUnit() != lanes::VectorUnit::sse2) {
        units.push_back(lanes::VectorUnit::avx2);
    }
    for (const int dir : {0, 1}) {
        for (const int whole : {0, 1}) {
            for (const int spectrum :
                 {kSpectrumIncident, kSpectrumReflected, kSpectrumTransmitted}) {
                for (const Range& r : ranges) {
                    project.e1Dir = dir;
                    project.wholeGridSpectra = whole;
                    const SpectrumRequest request{r.fromEv, r.toEv, r.intervals, r.spatialMultiple,
                                                  spectrum};
                    std::vector<double> expected(r.intervals + 1, -1.0);
                    ASSERT_TRUE(EnergySpectrum(project, run, request, expected));
                    const auto key = SpectrumPhaseKeyFor(project, run, request);
                    ASSERT_TRUE(key);
                    for (const long long bound : bounds) {
                        SpectrumPhaseTable table;
                        BuildSpectrumPhaseTable(project, request, *key, table, bound);
                        for (const lanes::VectorUnit unit : units) {
                            lanes::LimitVectorUnit(unit);
                            std::vector<double> values(r.intervals + 1, -1.0);
                            ASSERT_TRUE(
                                EnergySpectrumFromTable(project, run, request, table, values));
                            EXPECT_TRUE(sameBits(values, expected))
                                << "dir " << dir << " whole " << whole << " spectrum " << spectrum
                                << " K " << r.intervals << " S " << r.spatialMultiple << " bound "
                                << bound << " unit " << static_cast<int>(unit);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(PhaseTableFixture, ATableHoldsNoMoreFactorsThanItsBound) {
    const SpectrumRequest request{0, 0.1, 500, 1, kSpectrumTransmitted};  // 300 points
    const auto key = SpectrumPhaseKeyFor(project, run, request);
    ASSERT_TRUE(key);
    SpectrumPhaseTable table;
    BuildSpectrumPhaseTable(project, request, *key, table, 10'000);
    EXPECT_EQ(table.points, 300);
    EXPECT_EQ(table.tabledEnergies, 32);  // four groups of 2400 factors
    EXPECT_LE(table.factors.size(), 2u * 10'000);
    BuildSpectrumPhaseTable(project, request, *key, table);
    EXPECT_EQ(table.tabledEnergies, 501);
}

TEST_F(PhaseTableFixture, RefusesWhatEnergySpectrumRefusesAndIgnoresATableOfOtherParameters) {
    SpectrumRequest request{0, 0.1, 500, 5, kSpectrumTransmitted};
    SpectrumPhaseTable table;
    BuildSpectrumPhaseTable(project, request, *SpectrumPhaseKeyFor(project, run, request), table);
    std::vector<double> shortValues(500, -1.0);
    EXPECT_FALSE(EnergySpectrumFromTable(project, run, request, table, shortValues));
    EXPECT_EQ(shortValues[0], -1.0);
    RunState empty;
    empty.gridPoints = run.gridPoints;
    std::vector<double> values(501, -1.0);
    EXPECT_FALSE(EnergySpectrumFromTable(project, empty, request, table, values));
    EXPECT_EQ(values[0], -1.0);
    // A table of another range gives EnergySpectrum's values all the same.
    SpectrumRequest other = request;
    other.toEv = 0.08;
    std::vector<double> expected(501, -1.0);
    ASSERT_TRUE(EnergySpectrum(project, run, other, expected));
    ASSERT_TRUE(EnergySpectrumFromTable(project, run, other, table, values));
    EXPECT_TRUE(sameBits(values, expected));
    for (SpectrumRequest bad : {SpectrumRequest{0, 0.1, 0, 5, 2}, SpectrumRequest{0, 0.1, 5, 0, 2},
                                SpectrumRequest{0, 0.1, 5, 5, 3}}) {
        EXPECT_FALSE(SpectrumPhaseKeyFor(project, run, bad));
    }
}

struct FeedTables : PhaseTableFixture {
    DocumentList list;
    GraphFeedContext context{list, "", {}, false, "", {}};

    CZelDoc& addSpectrum(int type, double toEv) {
        auto doc = std::make_unique<CZelDoc>();
        doc->m_nKind = GraphKind::Spectrum;
        doc->m_dFrom = 0;
        doc->m_dTo = toEv;
        doc->m_nCount = 100;
        doc->m_dSpan = 2;
        doc->m_nSpatialMultiple = 3;
        doc->m_nSpectrum = type;
        doc->m_pSeries.assign(101, 0.0);
        return AddDocument(list, std::move(doc));
    }
    std::vector<double> expected(const CZelDoc& doc) {
        std::vector<double> f(101, -1.0);
        EXPECT_TRUE(EnergySpectrum(
            project, run,
            {doc.m_dFrom, doc.m_dTo, doc.m_nCount, doc.m_nSpatialMultiple, doc.m_nSpectrum}, f));
        return f;
    }
    void feedStep(int n) {
        run.step = n;
        FeedGraphs(project, run, context);
    }
    std::size_t tables() const { return context.spectrumTables.tables.size(); }
};

TEST_F(FeedTables, ATableIsMadeOnceKeptBetweenSamplesRebuiltOnChangeAndReleasedWhenUnused) {
    CZelDoc& transmitted = addSpectrum(kSpectrumTransmitted, 0.1);
    CZelDoc& incident = addSpectrum(kSpectrumIncident, 0.1);
    feedStep(0);
    EXPECT_TRUE(sameBits(transmitted.m_pSeries, expected(transmitted)));
    EXPECT_TRUE(sameBits(incident.m_pSeries, expected(incident)));
    ASSERT_EQ(tables(), 1u);  // the incident spectrum, computed once a case, has none
    const double* factors = context.spectrumTables.tables[0].factors.data();

    // The packet moves; a step without a sample keeps the table.
    for (Complex& a : run.psi1) {
        a *= std::polar(1.0, 0.3);
    }
    feedStep(1);
    ASSERT_EQ(tables(), 1u);
    feedStep(2);
    EXPECT_TRUE(sameBits(transmitted.m_pSeries, expected(transmitted)));
    ASSERT_EQ(tables(), 1u);
    EXPECT_EQ(context.spectrumTables.tables[0].factors.data(), factors);

    // Another graph of the same parameters shares it; one of other parameters has its own.
    CZelDoc& twin = addSpectrum(kSpectrumTransmitted, 0.1);
    CZelDoc& reflected = addSpectrum(kSpectrumReflected, 0.1);
    feedStep(4);
    EXPECT_TRUE(sameBits(twin.m_pSeries, expected(twin)));
    EXPECT_TRUE(sameBits(reflected.m_pSeries, expected(reflected)));
    EXPECT_EQ(tables(), 2u);

    // A changed range or a changed grid spacing gets new factors.
    transmitted.m_dTo = 0.05;
    twin.m_dTo = 0.05;
    feedStep(6);
    EXPECT_TRUE(sameBits(transmitted.m_pSeries, expected(transmitted)));
    EXPECT_EQ(tables(), 2u);
    project.dz *= 1.5;
    feedStep(8);
    EXPECT_TRUE(sameBits(transmitted.m_pSeries, expected(transmitted)));
    EXPECT_TRUE(sameBits(reflected.m_pSeries, expected(reflected)));
    EXPECT_EQ(tables(), 2u);

    // Closed graphs leave their tables behind at the next feed.
    ASSERT_TRUE(RemoveDocument(list, reflected));
    feedStep(9);
    EXPECT_EQ(tables(), 1u);
    ASSERT_TRUE(RemoveDocument(list, transmitted));
    ASSERT_TRUE(RemoveDocument(list, twin));
    feedStep(10);
    EXPECT_EQ(tables(), 0u);
    (void)incident;
}

TEST_F(FeedTables, TheEndOfTheLastCaseReleasesTheTables) {
    CZelDoc& transmitted = addSpectrum(kSpectrumTransmitted, 0.1);
    feedStep(0);
    ASSERT_EQ(tables(), 1u);
    run.caseIndex = 1;
    run.moreCases = 1;
    ASSERT_TRUE(RefreshGraphsAfterCase(project, run, transmitted, context));
    EXPECT_EQ(tables(), 1u);  // kept for the next case
    run.moreCases = 0;
    ASSERT_TRUE(RefreshGraphsAfterCase(project, run, transmitted, context));
    EXPECT_EQ(tables(), 0u);
}

}  // namespace
