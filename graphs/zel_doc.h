#pragma once

// The graph document: the parameters of one graph and the arrays that the calculation fills while
// it runs and that the view draws.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/graph_dialogs.h"
#include "graphs/graph_kind_table.h"
#include "graphs/graph_run_info.h"
#include "model/project.h"

// Capacities of the two texts (their buffers keep one more place for the terminating NUL).
inline constexpr std::size_t kTagCapacity = 99;
inline constexpr std::size_t kTitleCapacity = 103;

// What a graph document holds: its parameters and arrays, a plain value, so that a copy of a
// document (the view's snapshot) is one assignment.
struct GraphContents {
    DocumentKind m_nKind;  // the graph kind; none while the document holds no graph
    // Kinds 1, 2, 4: start time of the graph, fs. Kind 3: number of energy intervals n.
    int m_nCount = 1;
    int m_nShownTime = 1;        // time stamp shown while no calculation runs, fs
    int m_nSpectrum = 0;         // kind 3: 0 initial incident, 1 reflected, 2 transmitted
    int m_nSpatialMultiple = 0;  // kind 3
    int m_nComponent = 3;        // kind 0: 0 "| 2 >", 1 "| 0 >", 2 "| 1 >", 3 "Total"
    // Kinds 0, 1, 4: start of the region, Å. Kind 2: location, Å. Kind 3: start energy, eV.
    double m_dFrom = 0;
    // Kinds 0, 1, 4: end of the region, Å. Kind 3: end energy, eV. Kind 2: not used.
    double m_dTo = 100.0;
    double m_dSpan = 1.0;  // kinds 1, 2, 4: display time, fs. Kind 3: temporal multiple
    // Kinds 1 to 4: series name (a non-empty name makes the calculation save the graph).
    // Kind 0: "WAVE" for a user's density graph, "Entire Structure" for the whole grid.
    std::string m_szTag;
    std::vector<double> m_pSeries;     // kinds 1, 2, 4: samples 0..N (0 unused); 3: values 0..n
    std::vector<double> m_pDensity;    // kind 0: W at the grid points i0..i1 of the region
    std::vector<double> m_pPotential;  // kind 0: potential at the same points, J
    std::string m_szTitle = "TITLE";   // graph title, also the window title

    // m_dSpan by its meaning for the kind (SpanMeaning of the kind table).
    double displayTimeFs() const { return m_dSpan; }     // time graphs
    double temporalMultiple() const { return m_dSpan; }  // spectra
    void setDisplayTimeFs(double fs) { m_dSpan = fs; }
    void setTemporalMultiple(double multiple) { m_dSpan = multiple; }

    bool operator==(const GraphContents&) const = default;
};

class CZelDoc : public GraphContents {
  public:
    // Guards the arrays and the fields the calculation changes after creation (m_dTo, m_nCount).
    // The worker writes under it; the writer and the views read under it. Not recursive.
    mutable std::mutex m_mutex;

    CZelDoc() = default;
    CZelDoc(const CZelDoc&) = delete;
    CZelDoc& operator=(const CZelDoc&) = delete;

    // Makes the document for a request: the start values, then the dialog of the kind (or the
    // file reader for request 100), its checks and the arrays. Always succeeds.
    bool OnNewDocument(const GraphRequest& request, const GraphRunInfo& run, const Project& project,
                       GraphDialogs& dialogs);
    // Releases the three arrays; the document list then removes the document.
    void OnCloseDocument();

    // Nothing marks a graph modified, so closing one never asks to save.
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

  private:
    bool m_bModified = false;
};

// Restores every field to the values of a fresh document and releases the arrays.
void SetStartValues(CZelDoc& doc);
// Store a text cut to its capacity.
void SetTag(CZelDoc& doc, std::string_view tag);
void SetTitle(CZelDoc& doc, std::string_view title);

// Grid indices i0..i1 of a density graph from fromAng to toAng on a grid of step dz (m); empty
// when last < first.
struct GridRange {
    long long first = 0;
    long long last = -1;
    long long count() const { return last >= first ? last - first + 1 : 0; }
};
GridRange DensityGridRange(double fromAng, double toAng, double dz);

// N: the number of samples a display time of spanFs holds at time step dt (s).
long long SampleCount(double spanFs, double dt);

// Allocates the arrays of a new graph after its request: zeroed series for kinds 1 to 4 (and the
// start time of a time graph), zeroed density and the potential for kind 0.
void AllocateGraphArrays(CZelDoc& doc, const GraphRunInfo& run);
