#pragma once

// Graph documents for the view tests, laid out so that one pixel column is one sample: a time
// graph of N = 65 samples on a canvas 108 pixels wide (64 columns after the first), and a density
// graph of 64 grid points on a canvas 107 pixels wide.

#include <memory>
#include <vector>

#include "graphs/zel_doc.h"
#include "views/view_run_info.h"

inline constexpr int kColumnWidth = 108;   // time graphs and spectra: w − 44 = 64
inline constexpr int kDensityWidth = 107;  // density graphs: w − 44 = 63 = i1 − i0
inline constexpr int kPlotHeight = 222;    // h − 44 = 178
inline constexpr long long kTimeSamples = 65;

// dz = 1 Å, dt = 1 fs, no calculation running.
inline ViewRunInfo stoppedRun() {
    return {1e-10, 1e-15, 0, 0, true};
}

// A time graph of kind 1, 2 or 4 over 65 fs from time `start`, samples 1..65 given by value(j).
template <class Value>
std::unique_ptr<CZelDoc> timeGraph(GraphKind kind, Value value, int start = 0) {
    auto doc = std::make_unique<CZelDoc>();
    doc->m_nKind = kind;
    doc->m_dFrom = 100;
    doc->m_dTo = 200;
    doc->m_dSpan = static_cast<double>(kTimeSamples);
    doc->m_nCount = start;
    doc->m_pSeries.assign(kTimeSamples + 1, 0.0);
    for (long long j = 1; j <= kTimeSamples; ++j) {
        doc->m_pSeries[static_cast<std::size_t>(j)] = value(j);
    }
    return doc;
}

// A density graph from 0 to 64 Å (grid points 1..64) with the given density and potential (J).
inline std::unique_ptr<CZelDoc> densityGraph(std::vector<double> density,
                                             std::vector<double> potential) {
    auto doc = std::make_unique<CZelDoc>();
    doc->m_nKind = GraphKind::Density;
    doc->m_dFrom = 0;
    doc->m_dTo = 64;
    doc->m_pDensity = std::move(density);
    doc->m_pPotential = std::move(potential);
    return doc;
}

// A spectrum of n intervals from 0 to 0.1 eV.
inline std::unique_ptr<CZelDoc> spectrumGraph(std::vector<double> values) {
    auto doc = std::make_unique<CZelDoc>();
    doc->m_nKind = GraphKind::Spectrum;
    doc->m_dFrom = 0;
    doc->m_dTo = 0.1;
    doc->m_dSpan = 10;
    doc->m_nCount = static_cast<int>(values.size()) - 1;
    doc->m_pSeries = std::move(values);
    return doc;
}

// A document of each kind with a curve to draw.
inline std::unique_ptr<CZelDoc> drawableGraph(GraphKind kind) {
    switch (kind) {
        case GraphKind::Density: {
            std::vector<double> density(64), potential(64, 0.0);
            for (std::size_t k = 0; k < density.size(); ++k) {
                density[k] = 0.01 * static_cast<double>(k % 7 + 1);
                potential[k] = (k >= 20 && k < 30) ? 4e-20 : 0.0;
            }
            return densityGraph(density, potential);
        }
        case GraphKind::Spectrum: {
            std::vector<double> values(65);
            for (std::size_t k = 0; k < values.size(); ++k) {
                values[k] = 1e-3 * static_cast<double>(k % 5 + 1);
            }
            return spectrumGraph(values);
        }
        case GraphKind::Current:
            return timeGraph(kind, [](long long j) { return j % 3 == 0 ? -1e-4 * j : 2e-4 * j; });
        default:
            return timeGraph(kind, [](long long j) { return 100.0 + j; });
    }
}
