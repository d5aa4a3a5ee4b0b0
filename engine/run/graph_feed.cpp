#include "engine/run/graph_feed.h"

#include <algorithm>
#include <span>

#include "engine/observables.h"
#include "graphs/graph_kind.h"
#include "graphs/series_file.h"
#include "graphs/zel_doc.h"
#include "model/units.h"

namespace {

// Elapsed steps as the displays show them: half the raw counter with two electrons.
int ElapsedSteps(const Project& project, const RunState& run) {
    const int step = run.step;
    return project.problem == ElectronProblem::twoElectron ? step / 2 : step;
}

void FeedDensity(const Project& project, const RunState& run, CZelDoc& doc, int n) {
    if (!DensityDueAt(project, n)) {
        return;
    }
    const PointRange range = GraphGridRange(project, doc.m_dFrom, doc.m_dTo);
    if (range.empty()) {
        return;
    }
    DensityProfile(run, ShownElectron(project), doc.m_nComponent, range.first, range.last,
                   doc.m_pDensity, doc.m_pPotential);
}

// Writes `value` as the sample of step n of a time graph, when the step has one.
template <typename Value>
void FeedTimeSample(const Project& project, CZelDoc& doc, int n, Value value) {
    const auto t = TimeSampleIndex(project, n, doc.m_nCount, doc.m_dSpan);
    if (!t || static_cast<std::size_t>(*t) >= doc.m_pSeries.size()) {
        return;
    }
    const auto v = value();
    if (v) {
        doc.m_pSeries[static_cast<std::size_t>(*t)] = *v;
    }
}

// A reflected or transmitted spectrum is summed from its phase table (made at its first sampling
// step); the initial incident one, computed once per case, directly.
void FeedSpectrum(const Project& project, const RunState& run, CZelDoc& doc, int n,
                  SpectrumPhaseTables& tables) {
    const SpectrumRequest request{doc.m_dFrom, doc.m_dTo, doc.m_nCount, doc.m_nSpatialMultiple,
                                  doc.m_nSpectrum};
    const bool due = SpectrumDueAt(n, doc.m_dSpan, doc.m_nSpectrum);
    const std::optional<SpectrumPhaseKey> key = request.spectrum == kSpectrumIncident
                                                    ? std::nullopt
                                                    : SpectrumPhaseKeyFor(project, run, request);
    if (!key) {
        if (due) {
            EnergySpectrum(project, run, request, doc.m_pSeries);
        }
        return;
    }
    if (due) {
        EnergySpectrumFromTable(project, run, request,
                                PhaseTableFor(tables, project, request, *key), doc.m_pSeries);
    } else {
        KeepPhaseTable(tables, *key);
    }
}

void FeedDocument(const Project& project, const RunState& run, CZelDoc& doc, int n,
                  SpectrumPhaseTables& tables) {
    switch (doc.m_nKind) {
        case kGraphDensity:
            FeedDensity(project, run, doc, n);
            break;
        case kGraphCharge:
            FeedTimeSample(project, doc, n, [&]() -> std::optional<double> {
                const PointRange r = GraphGridRange(project, doc.m_dFrom, doc.m_dTo);
                if (r.empty()) {
                    return std::nullopt;
                }
                return ChargeInRange(run, r.first, r.last);
            });
            break;
        case kGraphCurrent:
            FeedTimeSample(project, doc, n, [&] {
                return LinkCurrent(project, run, CurrentPoint(project, doc.m_dFrom));
            });
            break;
        case kGraphSpectrum:
            FeedSpectrum(project, run, doc, n, tables);
            break;
        case kGraphCentre:
            FeedTimeSample(project, doc, n,
                           [&] { return CentreOfCharge(project, run, doc.m_dFrom, doc.m_dTo); });
            break;
        default:
            break;  // a document without a graph receives nothing
    }
}

}  // namespace

GraphRunInfo MakeGraphRunInfo(const Project& project, const RunState& run) {
    GraphRunInfo info;
    info.gridPoints = run.gridPoints;
    info.dz = project.dz;
    info.dt = project.dt;
    info.elapsedSteps = ElapsedSteps(project, run);
    info.caseIndex = run.caseIndex;
    info.calculation = run.stopped == 0;
    info.effPotential = run.effPotential;
    return info;
}

void FeedGraphs(const Project& project, RunState& run, GraphFeedContext& context) {
    run.busy = 1;
    const int n = run.step;
    for (const auto& docPointer : context.documents.documents) {
        CZelDoc& doc = *docPointer;
        {
            std::lock_guard lock(doc.m_mutex);
            FeedDocument(project, run, doc, n, context.spectrumTables);
        }
        if (context.redraw) {
            context.redraw(doc);
        }
    }
    ReleaseUnwantedPhaseTables(context.spectrumTables);
    run.busy = 0;
}

bool RefreshGraphsAfterCase(const Project& project, RunState& run, CZelDoc& doc,
                            GraphFeedContext& context) {
    if (doc.m_nKind == kGraphDensity) {
        std::lock_guard lock(doc.m_mutex);
        const double lengthAng = run.gridPoints * project.dz * units::kMetresToAngstrom;
        if (lengthAng < doc.m_dTo || doc.m_szTag == kEntireStructureTag) {
            doc.m_dTo = lengthAng;
        }
        // Points trunc(from / dz + 0.5) + 1 .. trunc(to / dz + 0.5): the whole packet, all three
        // channels, whatever component the graph selects.
        const GridRange range = DensityGridRange(doc.m_dFrom, doc.m_dTo, project.dz);
        const long long count = std::min(range.count(), kMaxGraphValues);
        doc.m_pDensity.assign(static_cast<std::size_t>(count), 0.0);
        if (static_cast<long long>(doc.m_pPotential.size()) < count) {
            doc.m_pPotential.resize(static_cast<std::size_t>(count), 0.0);
        }
        // Only a range that meets the grid holds density (and fits an int).
        if (count > 0 && range.first <= run.gridPoints && range.first + count - 1 >= 1) {
            DensityProfile(run, 1, kComponentTotal, static_cast<int>(range.first),
                           static_cast<int>(range.first + count - 1), doc.m_pDensity,
                           doc.m_pPotential);
        }
        return true;
    }
    if (!isGraphKind(doc.m_nKind)) {
        return true;
    }
    bool written = true;
    if (run.caseIndex != 0 && !doc.m_szTag.empty()) {
        written = WriteSeriesFiles(doc, MakeGraphRunInfo(project, run), context.seriesFolder);
        if (!written) {
            context.seriesWriteFailed = true;
            context.failedSeries = doc.m_szTag;
        }
    }
    if (doc.m_nKind == kGraphSpectrum && run.moreCases != 1) {
        context.spectrumTables.tables.clear();  // the calculation has ended
        context.spectrumTables.tables.shrink_to_fit();
    }
    std::lock_guard lock(doc.m_mutex);
    long long samples = 0;
    if (isTimeGraph(doc.m_nKind)) {
        samples = SampleCount(doc.m_dSpan, project.dt);
        doc.m_nCount = 0;  // the next case starts at time 0
    }
    if (run.moreCases == 1) {
        auto& series = doc.m_pSeries;
        if (doc.m_nKind == kGraphSpectrum) {
            const std::size_t end =
                std::min(series.size(), static_cast<std::size_t>(std::max(doc.m_nCount, 0)) + 1);
            std::fill(series.begin(), series.begin() + static_cast<std::ptrdiff_t>(end), 0.0);
        } else if (series.size() > 1) {
            const std::size_t end =
                std::min(series.size(), static_cast<std::size_t>(std::max(samples, 0LL)) + 1);
            std::fill(series.begin() + 1, series.begin() + static_cast<std::ptrdiff_t>(end), 0.0);
        }
    }
    return written;
}
