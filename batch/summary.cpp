/*
 * Turns the state of a case and the contents of a graph document into the figures of a summary.
 */
#include "batch/summary.h"

#include <mutex>

#include "graphs/graph_kind.h"
#include "model/units.h"

SummaryRow SummaryRowOf(const RunState& run) {
    SummaryRow row;
    row.caseNumber = run.caseIndex;
    // Energies are held in joules and leave in eV; the other fields are copied unchanged.
    row.energyEv = run.energy * units::kJoulesToEv;
    row.biasV = run.volt;
    row.bosonEnergyEv = run.ep * units::kJoulesToEv;
    row.pulseCenterFs = run.pulseCenter;
    row.potentialIndex = run.potentialIndex;
    row.strengthIndex = run.strengthIndex;
    return row;
}

double SummaryValue(const CZelDoc& doc, int lastSample) {
    std::lock_guard lock(doc.m_mutex);
    const auto& series = doc.m_pSeries;
    if (doc.m_nKind == GraphKind::Spectrum) {
        double sum = 0;
        // The bound m_nCount is inclusive: a count of 3 adds the four values 0 to 3, or fewer when
        // the series is shorter.
        for (std::size_t j = 0; j < series.size() && j <= static_cast<std::size_t>(doc.m_nCount);
             ++j) {
            sum += series[j];
        }
        return sum;
    }
    // A sample outside the series gives 0, which the caller cannot tell from a real 0.
    if (lastSample < 0 || static_cast<std::size_t>(lastSample) >= series.size()) {
        return 0;
    }
    return series[static_cast<std::size_t>(lastSample)];
}
