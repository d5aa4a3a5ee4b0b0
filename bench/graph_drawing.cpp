// One drawing of each graph kind into an 800 × 600 QImage, through the QPainter canvas, as the
// graph window's live redraw does after every step: the density graph spans the whole default
// one-barrier grid at dz 4 Å (5138 points, the grid of step_bench's one_electron/0), the time
// graphs hold 1000 samples (5000 fs at 5 fs), the spectrum 500 intervals.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "app/canvas/qt_canvas.h"
#include "graphs/graph_kind.h"
#include "graphs/zel_doc.h"
#include "views/graph_drawing.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kDz = 4e-10;  // m
constexpr double kDt = 5e-15;  // s

double bump(double x, double centre, double width) {
    return std::exp(-(x - centre) * (x - centre) / (width * width));
}

// A document of `kind` filled as a finished case leaves it.
void fillDocument(CZelDoc& doc, GraphKind kind) {
    doc.m_nKind = kind;
    doc.m_szTitle = "bench";
    if (kind == GraphKind::Density) {
        doc.m_dFrom = 0;
        doc.m_dTo = 20550;
        const std::size_t n = static_cast<std::size_t>(DensityGridRange(0, 20550, kDz).count());
        doc.m_pDensity.resize(n);
        doc.m_pPotential.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            doc.m_pDensity[i] = 1e-3 * bump(static_cast<double>(i), 1750, 140);
            doc.m_pPotential[i] = i >= 2550 && i < 2590 ? 4e-21 : 0;
        }
        return;
    }
    if (kind == GraphKind::Spectrum) {
        doc.m_dFrom = 0;
        doc.m_dTo = 0.1;
        doc.m_nCount = 500;
        doc.m_pSeries.resize(501);
        for (std::size_t i = 0; i <= 500; ++i) {
            doc.m_pSeries[i] = 1e-3 * bump(static_cast<double>(i), 250, 60);
        }
        return;
    }
    doc.m_dFrom = 10550;
    doc.m_dTo = 20550;
    doc.m_dSpan = 5000;
    doc.m_nCount = 0;
    const std::size_t n = static_cast<std::size_t>(SampleCount(5000, kDt));
    doc.m_pSeries.assign(n + 1, 0.0);
    for (std::size_t i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        doc.m_pSeries[i] = kind == GraphKind::Charge    ? 0.8 / (1 + std::exp(-(t - 0.5) * 12))
                           : kind == GraphKind::Current ? 3e-6 * std::sin(t * 6.28)
                                                        : 7000e-10 + 9000e-10 * t;
    }
}

void drawBench(benchmark::State& state, GraphKind kind) {
    CZelDoc doc;
    fillDocument(doc, kind);
    const ViewRunInfo run{kDz, kDt, 1000, 1, false};
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        {
            // The canvas goes before the painter, as in a window's paint event.
            QPainter painter(&image);
            QtCanvas canvas(painter, kWidth, kHeight);
            DrawGraph(doc, run, canvas);
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

}  // namespace

BENCHMARK_CAPTURE(drawBench, density, GraphKind::Density)
    ->Name("draw_density")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawBench, charge, GraphKind::Charge)
    ->Name("draw_charge")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawBench, current, GraphKind::Current)
    ->Name("draw_current")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawBench, spectrum, GraphKind::Spectrum)
    ->Name("draw_spectrum")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(drawBench, centre, GraphKind::Centre)
    ->Name("draw_center")
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
