/*
 * Pairs a graph kind's document, built in memory, with the name of the file that has its saved
 * form, so writer tests can compare bytes and reader tests can compare values. A changed value
 * here needs the same change in the data file.
 */
#pragma once

// Hand-made graph documents of every kind, matching the fixtures tests/data/graph_<kind>.zel.

#include <memory>

#include "graphs/zel_doc.h"

inline std::unique_ptr<CZelDoc> fixtureDocument(GraphKind kind) {
    auto doc = std::make_unique<CZelDoc>();
    doc->m_nKind = kind;
    switch (kind) {
        case GraphKind::Density:  // 0 to 12 Å on a 4 Å grid: points 1..3
            doc->m_dTo = 12;
            doc->m_pDensity = {0.25, 0.5, 1.5e-7};
            doc->m_pPotential = {1.6e-19, 3.2e-19, -2.5e-20};
            break;
        case GraphKind::Charge:  // 20 fs at 5 fs: samples 1..4, starting at 10 fs
            doc->m_dFrom = 10000;
            doc->m_dTo = 10400;
            doc->m_dSpan = 20;
            doc->m_nCount = 10;
            // Entry 0 is not written to the file. The 99 makes a writer that starts one sample too
            // early show up; the reader leaves 0 there.
            doc->m_pSeries = {99, 0.1, 0.2, 0.123456789, 1};
            break;
        case GraphKind::Current:
            doc->m_dFrom = 10000;
            doc->m_dSpan = 10;
            doc->m_nCount = 0;
            doc->m_pSeries = {99, -3.5e-5, 2.25e-6};
            break;
        case GraphKind::Spectrum:
            doc->m_dTo = 0.1;
            doc->m_nCount = 4;
            doc->m_dSpan = 10;
            doc->m_nSpatialMultiple = 5;
            doc->m_nSpectrum = 2;
            doc->m_pSeries = {1e-3, 2e-3, 0, 5, 6};
            break;
        case GraphKind::Centre:
            doc->m_dTo = 400;
            doc->m_dSpan = 10;
            doc->m_nCount = 0;
            doc->m_pSeries = {99, 1234567.8, 200.5};
            break;
        default:
            break;
    }
    return doc;
}

inline const char* fixtureName(GraphKind kind) {
    // Indexed by the numeric value of GraphKind, so the names must stay in the order of the
    // enumerators, starting at 0.
    static constexpr const char* kNames[] = {"graph_density.zel", "graph_charge.zel",
                                             "graph_current.zel", "graph_spectrum.zel",
                                             "graph_centre.zel"};
    return kNames[static_cast<int>(kind)];
}
