// The graph feed, from a known wavefunction to the sample each kind of graph receives.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/hand_grid.h"
#include "engine/observables.h"
#include "engine/run/graph_feed.h"
#include "graphs/graph_kind.h"
#include "model/units.h"

namespace {

using Complex = std::complex<double>;

// Leads 1..25 and 41..65 around the transport points 26..40 (dz 4 Å, dt 5 fs), and a packet of
// all three channels centred on point 53 of the right lead, moving right.
struct FeedFixture : ::testing::Test {
    Project project;
    RunState run;
    DocumentList list;

    void SetUp() override {
        fillHandGrid(
            project, run,
            {{100, 0, 0.067, 0}, {140, 0.02, 0.08, 0}, {160, 0, 0.067, 0}, {260, 0.01, 0.067, 0}});
        run.psi1.assign(3 * run.gridPoints + 1, Complex{});
        for (int i = 44; i <= 60; ++i) {
            const double a = std::exp(-(i - 53) * (i - 53) / 8.0);
            psi(i, 0) = std::polar(a, 0.7 * i);
            psi(i, 1) = std::polar(0.3 * a, 0.2 * i);
            psi(i, 2) = std::polar(0.1 * a, -0.4 * i);
        }
        run.step = 0;
    }
    Complex& psi(int i, int c) { return run.psi1[3 * (i - 1) + c + 1]; }
    double p(int i) { return std::norm(psi(i, 0)) + std::norm(psi(i, 1)) + std::norm(psi(i, 2)); }

    // A time graph of 50 fs from time 0 (samples 1..10), or a spectrum or density graph.
    CZelDoc& add(GraphKind kind, double from, double to) {
        auto doc = std::make_unique<CZelDoc>();
        doc->m_nKind = kind;
        doc->m_dFrom = from;
        doc->m_dTo = to;
        doc->m_nCount = 0;
        doc->m_dSpan = 50;
        doc->m_pSeries.assign(11, 0.0);
        return AddDocument(list, std::move(doc));
    }
    CZelDoc& addSpectrum(int type) {
        auto doc = std::make_unique<CZelDoc>();
        doc->m_nKind = GraphKind::Spectrum;
        doc->m_dFrom = 0;
        doc->m_dTo = 0.2;
        doc->m_nCount = 40;
        doc->m_dSpan = 1;
        doc->m_nSpatialMultiple = 1;
        doc->m_nSpectrum = type;
        doc->m_pSeries.assign(41, 0.0);
        return AddDocument(list, std::move(doc));
    }
    void feed() {
        GraphFeedContext context{list, "", {}, false, "", {}};
        FeedGraphs(project, run, context);
    }
    // Everything but sample 1 of a time graph stays 0 after the feed of step 0.
    static void expectOnlySampleOne(const CZelDoc& doc, double expected) {
        EXPECT_NEAR(doc.m_pSeries[1], expected, 1e-8 * std::abs(expected));
        for (std::size_t t = 0; t < doc.m_pSeries.size(); ++t) {
            if (t != 1) {
                EXPECT_EQ(doc.m_pSeries[t], 0) << "sample " << t;
            }
        }
    }
};

double hbar() {
    return 1 / (2 * constants::pi() * constants::kInversePlanck);
}

TEST_F(FeedFixture, ChargeIsTheProbabilityOfTheRegionsPoints) {
    // 190 .. 220 Å: points trunc(190 / 4 + 1.5) = 49 .. trunc(220 / 4 + 0.5) = 55.
    const CZelDoc& doc = add(GraphKind::Charge, 190, 220);
    feed();
    double expected = 0;
    for (int i = 49; i <= 55; ++i) {
        expected += p(i);
    }
    expectOnlySampleOne(doc, expected);
}

TEST_F(FeedFixture, CurrentIsTheLinkCurrentIntoTheLocationsPoint) {
    // 208 Å is point 52: the link from point 51 to 52, with the lead's mass.
    const CZelDoc& doc = add(GraphKind::Current, 208, 0);
    feed();
    double im = 0;
    for (int c = 0; c < 3; ++c) {
        im += (std::conj(psi(51, c)) * psi(52, c)).imag();
    }
    expectOnlySampleOne(doc, hbar() / project.boundaryMass * im);
}

TEST_F(FeedFixture, CentreOfChargeWeighsThePositionsOfTheRegion) {
    // Points 49 .. 55 over 190 .. 220 Å: z(i) = (i − 48) × 31 / 7 + 189.
    const CZelDoc& doc = add(GraphKind::Centre, 190, 220);
    feed();
    double moment = 0;
    double total = 0;
    for (int i = 49; i <= 55; ++i) {
        moment += ((i - 48) * 31.0 / 7 + 189) * p(i);
        total += p(i);
    }
    expectOnlySampleOne(doc, moment / total);
}

TEST_F(FeedFixture, DensityHoldsEveryChannelAndThePotentialOfItsPoints) {
    // 180 .. 240 Å: points 46 .. 60.
    CZelDoc& doc = add(GraphKind::Density, 180, 240);
    doc.m_pSeries.clear();
    doc.m_pDensity.assign(15, -1.0);
    doc.m_pPotential.assign(15, -1.0);
    feed();
    for (int k = 0; k < 15; ++k) {
        EXPECT_NEAR(doc.m_pDensity[k], p(46 + k), 1e-15) << "point " << 46 + k;
        EXPECT_EQ(doc.m_pPotential[k], run.effPotential[46 + k]) << "point " << 46 + k;
    }
}

TEST_F(FeedFixture, EachSpectrumLooksAtItsOwnWave) {
    // The packet is in the right lead, moving right: it is the transmitted wave; the incident
    // and reflected spectra look at the left lead, which holds nothing.
    const CZelDoc& incident = addSpectrum(kSpectrumIncident);
    const CZelDoc& reflected = addSpectrum(kSpectrumReflected);
    const CZelDoc& transmitted = addSpectrum(kSpectrumTransmitted);
    feed();
    const auto sum = [](const CZelDoc& doc) {
        return std::accumulate(doc.m_pSeries.begin(), doc.m_pSeries.end(), 0.0);
    };
    EXPECT_EQ(sum(incident), 0);
    EXPECT_EQ(sum(reflected), 0);
    EXPECT_GT(sum(transmitted), 0.1 * probability(run.psi1, 41, run.gridPoints));
}

}  // namespace
