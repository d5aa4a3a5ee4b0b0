/*
 * Carries the state of a running simulation into the graph documents. FeedGraphs visits the open
 * documents after a step, and FeedDocument picks the density, time series or spectrum path by the
 * arrays that the graph's kind uses. Each path checks whether step n is due, so a document can
 * pass a step unchanged. RefreshGraphsAfterCase handles one document at the end of a case: a
 * density graph is recomputed from the packets, while other series are saved first and then
 * cleared if another case follows. The spectrum phase tables live in the context, so they outlast
 * a single step.
 */
#include "engine/run/graph_feed.h"

#include <algorithm>
#include <span>

#include "engine/observables.h"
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
    // A range without grid points leaves the arrays as they were.
    if (range.empty()) {
        return;
    }
    DensityProfile(run, ShownElectron(project), doc.m_nComponent, range.first, range.last,
                   doc.m_pDensity, doc.m_pPotential);
}

// What a time graph observes at this step: the charge inside its region, the current at its
// location or the centre of charge of its region; none when there is nothing to observe.
std::optional<double> ObservedSample(const Project& project, const RunState& run,
                                     const CZelDoc& doc) {
    // The kind is read unchecked here; FeedDocument has already returned for a document without
    // one.
    switch (*doc.m_nKind) {
        case GraphKind::Charge: {
            const PointRange r = GraphGridRange(project, doc.m_dFrom, doc.m_dTo);
            if (r.empty()) {
                return std::nullopt;
            }
            return ChargeInRange(run, r.first, r.last);
        }
        case GraphKind::Current:
            return LinkCurrent(project, run, CurrentPoint(project, doc.m_dFrom));
        case GraphKind::Centre:
            return CentreOfCharge(project, run, doc.m_dFrom, doc.m_dTo);
        case GraphKind::Density:
        case GraphKind::Spectrum:
            break;
    }
    return std::nullopt;
}

// Writes what the time graph observes as the sample of step n, when the step has one.
void FeedTimeSample(const Project& project, const RunState& run, CZelDoc& doc, int n) {
    const auto t = TimeSampleIndex(project, n, doc.m_nCount, doc.displayTimeFs());
    // A sample past the end of the series is dropped, as the series is not grown here. A negative
    // index is dropped too, since the cast turns it into a huge value.
    if (!t || static_cast<std::size_t>(*t) >= doc.m_pSeries.size()) {
        return;
    }
    // With nothing to observe, the sample keeps its earlier value instead of becoming zero.
    if (const auto v = ObservedSample(project, run, doc)) {
        doc.m_pSeries[static_cast<std::size_t>(*t)] = *v;
    }
}

// A reflected or transmitted spectrum is summed from its phase table (made at its first sampling
// step); the initial incident one, computed once per case, directly.
void FeedSpectrum(const Project& project, const RunState& run, CZelDoc& doc, int n,
                  SpectrumPhaseTables& tables) {
    const SpectrumRequest request{doc.m_dFrom, doc.m_dTo, doc.m_nCount, doc.m_nSpatialMultiple,
                                  doc.m_nSpectrum};
    const bool due = SpectrumDueAt(n, doc.temporalMultiple(), doc.m_nSpectrum);
    const std::optional<SpectrumPhaseKey> key = request.spectrum == kSpectrumIncident
                                                    ? std::nullopt
                                                    : SpectrumPhaseKeyFor(project, run, request);
    // An incident spectrum has no key by the choice above; another spectrum takes the same direct
    // sum if SpectrumPhaseKeyFor gives none.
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
        // Between sampling steps the table is still claimed, because FeedGraphs ends each walk by
        // releasing the tables that are not wanted.
        KeepPhaseTable(tables, *key);
    }
}

void FeedDocument(const Project& project, const RunState& run, CZelDoc& doc, int n,
                  SpectrumPhaseTables& tables) {
    if (!doc.m_nKind) {
        return;  // a document without a graph receives nothing
    }
    switch (KindFacts(*doc.m_nKind).arrays) {
        case GraphArrays::DensityAndPotential:
            FeedDensity(project, run, doc, n);
            break;
        case GraphArrays::TimeSeries:
            FeedTimeSample(project, run, doc, n);
            break;
        case GraphArrays::Spectrum:
            FeedSpectrum(project, run, doc, n, tables);
            break;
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
        // The document's mutex is already released here, so the callback can lock it for itself.
        if (context.redraw) {
            context.redraw(doc);
        }
    }
    // Runs after the walk, when the spectrum documents have had their turn to claim a table.
    ReleaseUnwantedPhaseTables(context.spectrumTables);
    run.busy = 0;
}

bool RefreshGraphsAfterCase(const Project& project, RunState& run, CZelDoc& doc,
                            GraphFeedContext& context) {
    // The return value speaks only of the series file, so a document with nothing to save counts
    // as success.
    if (!doc.m_nKind) {
        return true;
    }
    const GraphArrays arrays = KindFacts(*doc.m_nKind).arrays;
    if (arrays == GraphArrays::DensityAndPotential) {
        std::lock_guard lock(doc.m_mutex);
        const double lengthAng = run.gridPoints * project.dz * units::kMetresToAngstrom;
        // A range that reaches past the grid is cut to its length. An entire-structure graph takes
        // the full length in any case, so it also grows when the structure does.
        if (lengthAng < doc.m_dTo || doc.m_szTag == kEntireStructureTag) {
            doc.m_dTo = lengthAng;
        }
        // Points trunc(from / dz + 0.5) + 1 .. trunc(to / dz + 0.5): the whole packet, all three
        // channels, whatever component the graph selects.
        const GridRange range = DensityGridRange(doc.m_dFrom, doc.m_dTo, project.dz);
        const long long count = std::min(range.count(), kMaxGraphValues);
        doc.m_pDensity.assign(static_cast<std::size_t>(count), 0.0);
        // The density is reset to zeros above, but the potential is only lengthened here, and the
        // values it already holds stay.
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
    bool written = true;
    // Saving has to come before the clearing below, which would wipe the values. Case index 0 and
    // graphs without a tag write no file.
    if (run.caseIndex != 0 && !doc.m_szTag.empty()) {
        written = WriteSeriesFiles(doc, MakeGraphRunInfo(project, run), context.seriesFolder);
        if (!written) {
            context.seriesWriteFailed = true;
            // A later failure replaces this name, so the context holds the last series that
            // failed. The refresh goes on after a failure and reports it through the return value.
            context.failedSeries = doc.m_szTag;
        }
    }
    if (arrays == GraphArrays::Spectrum && run.moreCases != 1) {
        context.spectrumTables.tables.clear();  // the calculation has ended
        // clear alone may keep the memory allocated; this asks for it to be given back.
        context.spectrumTables.tables.shrink_to_fit();
    }
    std::lock_guard lock(doc.m_mutex);
    long long samples = 0;
    if (arrays == GraphArrays::TimeSeries) {
        samples = SampleCount(doc.displayTimeFs(), project.dt);
        doc.m_nCount = 0;  // the next case starts at time 0
    }
    // Without a further case the series is left in place, so the last result stays in the
    // document.
    if (run.moreCases == 1) {
        auto& series = doc.m_pSeries;
        if (arrays == GraphArrays::Spectrum) {
            // Clears from element 0 up to and including m_nCount: a count of 200 clears 0 to 200,
            // or fewer if the series is shorter.
            const std::size_t end =
                std::min(series.size(), static_cast<std::size_t>(std::max(doc.m_nCount, 0)) + 1);
            std::fill(series.begin(), series.begin() + static_cast<std::ptrdiff_t>(end), 0.0);
        } else if (series.size() > 1) {
            // Element 0 of a time series is kept. With 500 samples, elements 1 to 500 are cleared;
            // with none, end is 1 and the fill is empty. The size test above keeps begin() + 1
            // within the series.
            const std::size_t end =
                std::min(series.size(), static_cast<std::size_t>(std::max(samples, 0LL)) + 1);
            std::fill(series.begin() + 1, series.begin() + static_cast<std::ptrdiff_t>(end), 0.0);
        }
    }
    return written;
}
