/*
 * Turns a graph request into a ready document: the contents go back to their start values, then a
 * request function or the file reader fills them in. Except for a graph read from a file, the
 * arrays are then sized here from the parameters and the run. Resetting, allocating and closing
 * each lock the document's mutex, which is not recursive, so their caller must not already hold
 * it.
 */
#include "graphs/zel_doc.h"

#include "graphs/graph_reader.h"
#include "graphs/graph_requests.h"
#include "model/units.h"

void SetTag(CZelDoc& doc, std::string_view tag) {
    doc.m_szTag = std::string(tag.substr(0, kTagCapacity));
}

void SetTitle(CZelDoc& doc, std::string_view title) {
    doc.m_szTitle = std::string(title.substr(0, kTitleCapacity));
}

void SetStartValues(CZelDoc& doc) {
    // The cast assigns only the base part, so the mutex held here and the modified flag stay as
    // they are.
    std::lock_guard lock(doc.m_mutex);
    // Moving a fresh value in also releases the arrays' storage.
    static_cast<GraphContents&>(doc) = GraphContents{};
}

// The + 1 leaves out the point at the left end, so adjoining regions share none: 0 to 100 Å at a
// step of 4e-10 m gives 1..25, and 100 to 200 Å starts at 26.
GridRange DensityGridRange(double fromAng, double toAng, double dz) {
    return {roundToIndex(fromAng * units::kAngstromToMetres / dz) + 1,
            roundToIndex(toAng * units::kAngstromToMetres / dz)};
}

long long SampleCount(double spanFs, double dt) {
    return roundToIndex(spanFs * units::kFemtosecondsToSeconds / dt);
}

namespace {

// A zeroed array of `count` entries, or none when the count is out of bounds.
std::vector<double> zeroedArray(long long count) {
    // Tested before the cast, which would turn a negative count into a huge size.
    if (count <= 0 || count > kMaxGraphValues) {
        return {};
    }
    return std::vector<double>(static_cast<std::size_t>(count), 0.0);
}

}  // namespace

void AllocateGraphArrays(CZelDoc& doc, const GraphRunInfo& run) {
    std::lock_guard lock(doc.m_mutex);
    doc.m_pSeries = {};
    doc.m_pDensity = {};
    doc.m_pPotential = {};
    if (!doc.m_nKind) {
        return;
    }
    switch (KindFacts(*doc.m_nKind).arrays) {
        case GraphArrays::TimeSeries:
            doc.m_nCount = static_cast<int>(
                roundToIndex(run.elapsedSteps * run.dt * units::kSecondsToFemtosecondsExact));
            // Entry 0 is unused, so 100 fs at a 5 fs step takes 20 + 1 entries.
            doc.m_pSeries = zeroedArray(SampleCount(doc.displayTimeFs(), run.dt) + 1);
            break;
        case GraphArrays::Spectrum:
            // Here m_nCount counts intervals, which have one more end point; 1LL makes the sum
            // long long, so it cannot overflow int.
            doc.m_pSeries = zeroedArray(doc.m_nCount + 1LL);
            break;
        case GraphArrays::DensityAndPotential: {
            const GridRange range = DensityGridRange(doc.m_dFrom, doc.m_dTo, run.dz);
            doc.m_pDensity = zeroedArray(range.count());
            doc.m_pPotential = zeroedArray(range.count());
            for (std::size_t k = 0; k < doc.m_pPotential.size(); ++k) {
                const long long i = range.first + static_cast<long long>(k);
                // Points outside the run's grid keep potential 0.
                if (i >= 0 && i < static_cast<long long>(run.effPotential.size())) {
                    doc.m_pPotential[k] = run.effPotential[static_cast<std::size_t>(i)];
                }
            }
            break;
        }
    }
}

bool CZelDoc::OnNewDocument(const GraphRequest& request, const GraphRunInfo& run,
                            const Project& project, GraphDialogs& dialogs) {
    SetStartValues(*this);
    if (const auto* other = std::get_if<DocumentRequest>(&request.what)) {
        if (*other == DocumentRequest::FromFile) {
            // AllocateGraphArrays is not called on this path, as it begins by emptying the arrays.
            ReadGraphDocument(*this, request, run, dialogs);
            return true;
        }
        RequestEntireStructure(*this, run);
        AllocateGraphArrays(*this, run);
        return true;
    }
    const GraphKind kind = std::get<GraphKind>(request.what);
    m_nKind = kind;
    switch (kind) {
        case GraphKind::Density:
            RequestDensityGraph(*this, run, dialogs);
            break;
        case GraphKind::Charge:
        case GraphKind::Centre:
            RequestRegionGraph(*this, kind, run, project, dialogs);
            break;
        case GraphKind::Current:
            RequestCurrentGraph(*this, run, project, dialogs);
            break;
        case GraphKind::Spectrum:
            RequestSpectrumGraph(*this, dialogs);
            break;
    }
    // Has to follow the request, because the sizes come from the range, span and count.
    AllocateGraphArrays(*this, run);
    return true;
}

void CZelDoc::OnCloseDocument() {
    std::lock_guard lock(m_mutex);
    m_pDensity = {};
    m_pPotential = {};
    m_pSeries = {};
}
