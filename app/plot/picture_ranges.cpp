/*
 * Decides whether a picture would be readable before anything is drawn, and words the reason when
 * it would not. Each check gathers the lowest and highest of the values on an axis in an Extent
 * and asks spreadProblem whether their difference is still a finite double. Graphs are first
 * tested for an empty range or display time, in a way that depends on which arrays their kind
 * fills. An empty string means no problem was found, and the first problem found is the one
 * returned.
 */
#include "app/plot/picture_ranges.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphs/graph_kind_table.h"
#include "model/number_text.h"

namespace {

// Running minimum and maximum. While `any` is false, low and high are placeholders: the first
// value replaces both, so the initial zeros do not stretch a range such as 5 to 7 down to 0.
struct Extent {
    double low = 0;
    double high = 0;
    bool any = false;
    void take(double v) {
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
};

// Starts at index `first`, so a caller can leave out leading elements; with `first` at or past the
// end the extent stays empty.
Extent extentOf(const std::vector<double>& values, std::size_t first) {
    Extent e;
    for (std::size_t k = first; k < values.size(); ++k) {
        e.take(values[k]);
    }
    return e;
}

// "" when the values' spread is finite, else the reason naming them.
std::string spreadProblem(const Extent& e, const std::string& what) {
    // The difference is tested, not the ends: -1e308 and 1e308 are both finite, but their distance
    // of 2e308 overflows to infinity. An infinite end is refused too, as the difference is then
    // infinite or NaN. An extent that took no value passes, so emptiness has to be tested by the
    // caller.
    if (!e.any || std::isfinite(e.high - e.low)) {
        return "";
    }
    return "its " + what + " run from " + formatReal(e.low) + " to " + formatReal(e.high) +
           ", wider apart than a picture can scale";
}

std::string rangeText(double from, double to, const char* unit) {
    return "from " + formatReal(from) + " to " + formatReal(to) + " " + unit;
}

}  // namespace

std::string GraphPictureProblem(const CZelDoc& doc) {
    // The kind is optional and is dereferenced just below, so this test must come first.
    if (!doc.m_nKind) {
        return "it holds no graph: nothing to draw";
    }
    switch (KindFacts(*doc.m_nKind).arrays) {
        case GraphArrays::DensityAndPotential:
            if (doc.m_pDensity.empty()) {
                return "its range " + rangeText(doc.m_dFrom, doc.m_dTo, "Ang") +
                       " holds no grid point: nothing to draw";
            }
            if (auto p = spreadProblem(extentOf(doc.m_pDensity, 0), "densities"); !p.empty()) {
                return p;
            }
            return spreadProblem(extentOf(doc.m_pPotential, 0), "potentials");
        case GraphArrays::Spectrum:
            // Written as a negated comparison so that equal ends and a NaN end are refused along
            // with a reversed range.
            if (!(doc.m_dTo > doc.m_dFrom)) {
                return "its energy range " + rangeText(doc.m_dFrom, doc.m_dTo, "eV") +
                       " is empty or reversed: nothing to draw";
            }
            // The energy axis comes from the two ends of the range, not from an array, so its
            // width is tested here directly.
            if (!std::isfinite(doc.m_dTo - doc.m_dFrom)) {
                return "its energy range " + rangeText(doc.m_dFrom, doc.m_dTo, "eV") +
                       " is wider than a picture can scale";
            }
            return spreadProblem(extentOf(doc.m_pSeries, 0), "values");
        // A series of one element holds just sample 0, which does not count as a sample to draw;
        // hence the minimum size of 2, and the extent taken from index 1.
        case GraphArrays::TimeSeries:
            // Samples 1..N of the display time.
            if (doc.m_pSeries.size() < 2) {
                return "its display time of " + formatReal(doc.displayTimeFs()) +
                       " fs holds no sample: nothing to draw";
            }
            return spreadProblem(extentOf(doc.m_pSeries, 1), "values");
    }
    return "";
}

std::string SummaryPictureProblem(const SummaryPlot& plot) {
    if (auto p = spreadProblem(extentOf(plot.x, 0), plot.xColumn + " values"); !p.empty()) {
        return p;
    }
    return spreadProblem(extentOf(plot.value, 0), "values");
}

// All curves share one pair of axes, so the extents run over every curve together: two curves that
// are each fine can still be too far apart.
std::string TransmissionPictureProblem(const TransmissionPlot& plot) {
    Extent energy;
    Extent transmission;
    for (const TransmissionCurve& curve : plot.curves) {
        for (const double e : curve.energyEv) {
            energy.take(e);
        }
        for (const double t : curve.transmission) {
            transmission.take(t);
        }
    }
    if (auto p = spreadProblem(energy, "energies"); !p.empty()) {
        return p;
    }
    return spreadProblem(transmission, "transmissions");
}

std::string CurrentVoltagePictureProblem(const CurrentVoltagePlot& plot) {
    Extent bias;
    Extent current;
    for (const CurrentVoltageCurve& curve : plot.curves) {
        for (const double v : curve.biasVolt) {
            bias.take(v);
        }
        for (const double j : curve.currentDensity) {
            current.take(j);
        }
    }
    if (auto p = spreadProblem(bias, "biases"); !p.empty()) {
        return p;
    }
    return spreadProblem(current, "current densities");
}
