/*
 * Turns what the user enters for a new graph into document fields. Each request with a dialog
 * builds a set of default values, offers them, and copies back whatever was entered. It then
 * checks the document itself rather than the dialog result, and one failed check discards the
 * entry as a group with a message. Series names pass a separate filter first, so a bad name costs
 * only the name and not the other values. The entire-structure request skips dialog and checks
 * because its values come straight from the grid.
 */
#include "graphs/graph_requests.h"

#include <string>

#include "model/text_file.h"

namespace {

// z of region `row` in Å, or 0 when the table has no such row.
double regionEndAng(const Project& project, int row) {
    // The test comes before the cast below, since a negative row would turn into a huge unsigned
    // index. Row 0 also gives 0, so a project with regionCount 1 starts its region graph at 0.
    if (row < 1 || row >= static_cast<int>(project.regions.size())) {
        return 0;
    }
    return project.regions[static_cast<std::size_t>(row)].z;
}

// Keeps a series name only when it can become part of a file name.
std::string acceptedSeriesName(const std::string& name, GraphDialogs& dialogs) {
    // An empty name means no series and passes without a message; only a non-empty unusable name
    // is reported.
    if (name.empty() || isPlainFileName(name)) {
        return name;
    }
    dialogs.message(kSeriesNameMessage);
    return "";
}

// A display time whose samples would not fit in one graph counts as an illegal value.
bool tooManySamples(double spanFs, double dt) {
    // One value beyond the sample count is allowed for, so a count equal to kMaxGraphValues is
    // already refused.
    return SampleCount(spanFs, dt) + 1 > kMaxGraphValues;
}

}  // namespace

void RequestDensityGraph(CZelDoc& doc, const GraphRunInfo& run, GraphDialogs& dialogs) {
    const double length = run.gridLengthAng();
    const DensityGraphValues shown{0, length, kEntireStructureTag, 3};
    // When the dialog returns nothing, the document keeps the values it came with, and the checks
    // below still apply to them.
    if (const auto entered = dialogs.newDensityGraph(shown)) {
        doc.m_dFrom = entered->fromAng;
        doc.m_dTo = entered->toAng;
        SetTitle(doc, entered->title);
        doc.m_nComponent = entered->component;
        SetTag(doc, kUserDensityTag);
    }
    // The start may be 0 but not the grid length, and the end may be the grid length but not 0.
    // Components 0 to 3 are accepted.
    if (doc.m_dFrom < 0 || doc.m_dFrom >= length || doc.m_dTo <= 0 || doc.m_dTo > length ||
        doc.m_nComponent < 0 || doc.m_nComponent > 3) {
        dialogs.message(kIllegalRangeMessage);
        doc.m_dFrom = 0;
        doc.m_dTo = length;
        doc.m_nComponent = 3;
        SetTitle(doc, kEntireStructureTag);
        // Only the title names the entire structure here; the tag stays the user density one,
        // unlike in RequestEntireStructure.
        SetTag(doc, kUserDensityTag);
    }
}

void RequestEntireStructure(CZelDoc& doc, const GraphRunInfo& run) {
    // The kind is set here, while the dialog requests leave m_nKind as they find it.
    doc.m_nKind = GraphKind::Density;
    doc.m_dFrom = 0;
    doc.m_dTo = run.gridLengthAng();
    doc.m_nComponent = 3;
    SetTitle(doc, kEntireStructureTag);
    SetTag(doc, kEntireStructureTag);
}

// The kind argument only selects the titles; both kinds share the same range and time checks.
void RequestRegionGraph(CZelDoc& doc, GraphKind kind, const GraphRunInfo& run,
                        const Project& project, GraphDialogs& dialogs) {
    const double length = run.gridLengthAng();
    const bool charge = kind == GraphKind::Charge;
    // The default range runs from the z of row regionCount - 1 to the grid end: with regionCount
    // 4, row 3 is looked up.
    const RegionGraphValues shown{regionEndAng(project, project.regionCount - 1), length, 5000,
                                  charge ? "Transmitted Charge" : "Center of Charge", ""};
    if (const auto entered = dialogs.newRegionGraph(shown)) {
        doc.m_dFrom = entered->fromAng;
        doc.m_dTo = entered->toAng;
        doc.setDisplayTimeFs(entered->spanFs);
        SetTitle(doc, entered->title);
        SetTag(doc, acceptedSeriesName(entered->seriesName, dialogs));
    }
    // A display time of exactly 1 fs is refused, and so is one that needs too many samples at the
    // run's time step.
    if (doc.m_dFrom < 0 || doc.m_dFrom >= length || doc.m_dTo <= 0 || doc.m_dTo > length ||
        doc.displayTimeFs() <= 1 || tooManySamples(doc.displayTimeFs(), run.dt)) {
        dialogs.message(kIllegalValuesMessage);
        doc.m_dFrom = shown.fromAng;
        doc.m_dTo = shown.toAng;
        doc.setDisplayTimeFs(shown.spanFs);
        SetTitle(doc, charge ? "Transmitted charge" : "Center of charge");
        SetTag(doc, "");
    }
}

void RequestCurrentGraph(CZelDoc& doc, const GraphRunInfo& run, const Project& project,
                         GraphDialogs& dialogs) {
    const double length = run.gridLengthAng();
    const CurrentGraphValues shown{regionEndAng(project, 1), 5000, "Input Current", ""};
    if (const auto entered = dialogs.newCurrentGraph(shown)) {
        // A current graph is taken at one location, so only m_dFrom is set and checked and m_dTo
        // is left alone.
        doc.m_dFrom = entered->locationAng;
        doc.setDisplayTimeFs(entered->spanFs);
        SetTitle(doc, entered->title);
        SetTag(doc, acceptedSeriesName(entered->seriesName, dialogs));
    }
    if (doc.m_dFrom < 0 || doc.m_dFrom >= length || doc.displayTimeFs() <= 1 ||
        tooManySamples(doc.displayTimeFs(), run.dt)) {
        dialogs.message(kIllegalValuesMessage);
        doc.m_dFrom = shown.locationAng;
        doc.setDisplayTimeFs(shown.spanFs);
        SetTitle(doc, "Input current");
        SetTag(doc, "");
    }
}

void RequestSpectrumGraph(CZelDoc& doc, GraphDialogs& dialogs) {
    static constexpr const char* kTitles[] = {"Initial Incident Energy Spectrum",
                                              "Reflected Energy Spectrum",
                                              "Transmitted Energy Spectrum"};
    const SpectrumGraphValues shown{0, 0.1, 500, 10, 5, 2, ""};
    if (const auto entered = dialogs.newSpectrumGraph(shown)) {
        doc.m_dFrom = entered->fromEv;
        doc.m_dTo = entered->toEv;
        doc.m_nCount = entered->points;
        doc.setTemporalMultiple(entered->temporalMultiple);
        doc.m_nSpatialMultiple = entered->spatialMultiple;
        doc.m_nSpectrum = entered->spectrum;
        SetTag(doc, acceptedSeriesName(entered->seriesName, dialogs));
        // The full check comes later, so the index is tested here before it reaches the
        // three-entry title table. An entry of 3 leaves the title alone until the defaults replace
        // it.
        if (doc.m_nSpectrum >= 0 && doc.m_nSpectrum <= 2) {
            SetTitle(doc, kTitles[doc.m_nSpectrum]);
        }
    }
    // A spatial multiple below 1 would make the spectrum sum step in place for ever, and more
    // points than one graph holds would exhaust memory: both count as illegal values too.
    if (doc.m_nCount < 1 || doc.m_dFrom == doc.m_dTo || doc.temporalMultiple() < 1 ||
        doc.m_nSpatialMultiple < 1 || doc.m_nSpectrum < 0 || doc.m_nSpectrum > 2 ||
        doc.m_nCount + 1LL > kMaxGraphValues) {
        // The point count is widened to long long before 1 is added, so the largest int cannot
        // overflow and slip past the limit.
        dialogs.message(kIllegalValuesMessage);
        doc.m_dTo = shown.toEv;
        doc.setTemporalMultiple(shown.temporalMultiple);
        doc.m_nCount = shown.points;
        doc.m_nSpectrum = shown.spectrum;
        doc.m_nSpatialMultiple = shown.spatialMultiple;
        // The index is written out, so a different default spectrum needs a different title here.
        SetTitle(doc, kTitles[2]);
        SetTag(doc, "");
    }
}
