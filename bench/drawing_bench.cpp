// Time of one drawing of each graph kind at 800 × 600 by the core drawing routine alone, on a
// canvas that only counts its calls: what a live redraw costs per step before any painting.
// The Qt painter's share is measured beside the QImage canvas.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "graphs/graph_kind.h"
#include "views/graph_drawing.h"

namespace {

class CountingCanvas : public Canvas {
  public:
    int width() const override { return 800; }
    int height() const override { return 600; }
    void clear() override { ++calls; }
    void setPen(PenColour) override { ++calls; }
    void moveTo(int x, int y) override { calls += x + y; }
    void lineTo(int x, int y) override { calls += x + y; }
    void text(int x, int y, const std::string& text) override { calls += x + y + text.size(); }
    void rectangle(int, int, int, int) override { ++calls; }
    long long calls = 0;
};

// Realistic sizes: a density of 5138 grid points with a barrier, 1000 samples of a time graph
// (5000 fs at 5 fs), a spectrum of 500 points.
std::unique_ptr<CZelDoc> benchDocument(GraphKind kind) {
    auto doc = std::make_unique<CZelDoc>();
    doc->m_nKind = kind;
    if (kind == GraphKind::Density) {
        doc->m_dTo = 20550;
        const std::size_t points = 5138;
        doc->m_pDensity.resize(points);
        doc->m_pPotential.resize(points);
        for (std::size_t k = 0; k < points; ++k) {
            doc->m_pDensity[k] = std::exp(-std::pow((k - 1800.0) / 200.0, 2));
            doc->m_pPotential[k] = (k > 2540 && k < 2580) ? 4e-21 : 0.0;
        }
    } else if (kind == GraphKind::Spectrum) {
        doc->m_dTo = 0.1;
        doc->m_nCount = 500;
        doc->m_pSeries.resize(501);
        for (std::size_t k = 0; k <= 500; ++k) {
            doc->m_pSeries[k] = std::exp(-std::pow((k - 250.0) / 40.0, 2));
        }
    } else {
        doc->m_dFrom = 10550;
        doc->m_dTo = 20550;
        doc->m_dSpan = 5000;
        doc->m_pSeries.resize(1001);
        for (std::size_t j = 1; j <= 1000; ++j) {
            const double t = static_cast<double>(j);
            doc->m_pSeries[j] = kind == GraphKind::Centre ? 15000 + t : 1 - std::exp(-t / 300);
        }
    }
    return doc;
}

void BM_DrawGraph(benchmark::State& state) {
    const auto doc = benchDocument(static_cast<GraphKind>(state.range(0)));
    const ViewRunInfo run{4e-10, 5e-15, 400, 3, false};
    CountingCanvas canvas;
    for (auto _ : state) {
        DrawGraph(*doc, run, canvas);
    }
    benchmark::DoNotOptimize(canvas.calls);
}
BENCHMARK(BM_DrawGraph)
    ->ArgName("kind")
    ->DenseRange(static_cast<int>(GraphKind::Density), static_cast<int>(GraphKind::Centre))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
