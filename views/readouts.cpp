/*
 * Builds the status text for a mouse click on a graph: a left click reads the value under the
 * pointer, a right click the minimum and maximum in a small window around it. Both go through one
 * function that locks the document, tests the click against the plot margins, calls the composer
 * for that button and cuts the text to a limit. The composers turn the click's fraction of the
 * plot width into a sample index and check it against the array, which may be shorter than the
 * graph. They rely on the lock and on a known graph kind.
 */
#include "views/readouts.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "model/number_text.h"
#include "model/units.h"
#include "views/plot_numbers.h"

namespace {

constexpr int kMargin = 22;
constexpr std::size_t kLeftTextLimit = 199;
constexpr std::size_t kRightTextLimit = 99;

const char* componentName(int component) {
    switch (component) {
        case 0:
            return "|2>";
        case 1:
            return "|0>";
        case 2:
            return "|1>";
        default:
            return "total wavefunction";  // the feed also takes any other value as the total
    }
}

// Where the click lies across the plot: X = x − 22 of W = w − 44 columns.
struct PlotClick {
    long long X = 0;
    long long W = 0;
    // Runs from 0 at the left edge to 1 at the right; a plot with no width reads as its left edge.
    double fraction() const { return W > 0 ? static_cast<double>(X) / W : 0.0; }
};

// A click on a time graph: the clicked time T (fs) and its sample s of N.
struct TimeClick {
    long long span = 0;     // D = int(display time + 0.5) − 1, fs
    long long samples = 0;  // N
    long long time = 0;     // T
    long long sample = 0;   // s
};

TimeClick timeClick(const CZelDoc& doc, const ViewRunInfo& run, const PlotClick& click) {
    TimeClick out;
    out.span = TruncToLong(doc.displayTimeFs() + 0.5) - 1;
    out.samples = DisplaySamples(doc, run);
    const long long start = doc.m_nCount + 1LL;
    const double lastStep = static_cast<double>(out.samples - 1);
    if (out.span > 0) {
        // The sample follows from the truncated time, not from the pointer, so that it belongs to
        // the whole femtosecond shown. A display time of 500 fs with 1000 samples and a count of
        // 100 gives span 499 and start 101; a click halfway across 400 columns then reads time 350
        // and sample 499.
        out.time = MulDiv(click.X, out.span, click.W) + start;
        out.sample = TruncToLong(
            static_cast<double>(out.time - start) / static_cast<double>(out.span) * lastStep + 1);
    } else {
        // A display time below 1.5 fs has no whole-fs scale: every click reads the start time,
        // and the sample is the one under the pointer.
        out.time = start;
        out.sample = TruncToLong(click.fraction() * lastStep + 1);
    }
    return out;
}

// The time of sample j: D × (j − 1) / (N − 1) + start, in whole fs.
long long sampleTime(const CZelDoc& doc, const TimeClick& click, long long j) {
    // With one sample the divisor is 0 and MulDiv returns 0, so the result is the start time.
    return MulDiv(std::max(0LL, click.span), j - 1, click.samples - 1) + doc.m_nCount + 1LL;
}

bool holds(const std::vector<double>& values, long long index) {
    return index >= 0 && index < static_cast<long long>(values.size());
}

// Does not check the index: callers must first establish that the array holds it.
double at(const std::vector<double>& values, long long index) {
    return values[static_cast<std::size_t>(index)];
}

// The smallest and largest value of values[first..last] with their indices; the first of equal
// extremes stays.
struct Extremes {
    long long minAt = 0;
    long long maxAt = 0;
    double min = 0;
    double max = 0;
};

// Needs first <= last with both indices held, as limitWindow ensures when it returns true, because
// the first value seeds both extremes.
Extremes findExtremes(const std::vector<double>& values, long long first, long long last) {
    Extremes out{first, first, at(values, first), at(values, first)};
    for (long long i = first + 1; i <= last; ++i) {
        const double value = at(values, i);
        if (value < out.min) {
            out.min = value;
            out.minAt = i;
        }
        if (value > out.max) {
            out.max = value;
            out.maxAt = i;
        }
    }
    return out;
}

// The window [centre − half, centre + half] limited to [low, high] and to the array.
bool limitWindow(const std::vector<double>& values, long long centre, long long half, long long low,
                 long long high, long long& first, long long& last) {
    // In a long enough array, centre 5 and half 10 within 1 to 500 give 1 to 15. An empty array
    // makes last -1, so the result is false.
    first = std::max({centre - half, low, 0LL});
    last = std::min({centre + half, high, static_cast<long long>(values.size()) - 1});
    return first <= last;
}

std::string extremaText(const char* quantity, const std::string& minAt, const std::string& maxAt,
                        const char* unit, const Extremes& e) {
    return std::string("Minima (") + quantity + ": " + minAt + " " + unit + ", " +
           formatReal(e.min) + ")   Maxima (" + quantity + ": " + maxAt + " " + unit + ", " +
           formatReal(e.max) + ")";
}

std::string densityLeftText(const CZelDoc& doc, const ViewRunInfo& run, const PlotClick& click) {
    const GridRange range = DisplayGridRange(doc, run);
    const double z = doc.m_dFrom + (doc.m_dTo - doc.m_dFrom) * click.fraction();
    // g is a grid index while the array starts at range.first, so that offset is taken off before
    // each access. With range 100 to 300, a click halfway gives g = 200 and sample 100.
    const long long g =
        TruncToLong(click.fraction() * static_cast<double>(range.last - range.first) +
                    static_cast<double>(range.first));
    if (!holds(doc.m_pDensity, g - range.first)) {
        return "";
    }
    return "At " + formatInt(TruncToLong(z)) + " Ang, the probability of " +
           componentName(doc.m_nComponent) + " is " +
           formatReal(at(doc.m_pDensity, g - range.first));
}

std::string chargeLeftText(const CZelDoc& doc, const ViewRunInfo& run, const TimeClick& click) {
    const double charge = at(doc.m_pSeries, click.sample);
    std::string text = "For the time of " + formatInt(click.time) + " fs, the charge is " +
                       formatReal(charge) + " integrated from " + formatReal(doc.m_dFrom) + " to " +
                       formatReal(doc.m_dTo) + " Ang.";
    // Sample 0 has no predecessor to form a ratio with.
    if (click.sample >= 1) {
        // The time constant of exp(−t/τ) through samples s − 1 and s; a charge that does not
        // decrease there (τ not positive and finite) gives none.
        const double tau = run.dt * units::kSecondsToFemtosecondsExact /
                           std::log(at(doc.m_pSeries, click.sample - 1) / charge);
        // With a step of 1 fs, a fall from 1.00 to 0.99 gives ln(1 / 0.99) = 0.01005 and a τ of
        // about 99.5 fs. Equal charges divide by ln 1 = 0, a fall to 0 gives τ = 0 and two zeros
        // give NaN; all three fail this test.
        if (std::isfinite(tau) && tau > 0) {
            text += "  The De-caputre time is " + formatReal(tau) + " fs";
        }
    }
    return text;
}

std::string leftText(const CZelDoc& doc, const ViewRunInfo& run, const PlotClick& click) {
    const GraphArrays arrays = KindFacts(*doc.m_nKind).arrays;
    if (arrays == GraphArrays::DensityAndPotential) {
        return densityLeftText(doc, run, click);
    }
    if (arrays == GraphArrays::Spectrum) {
        const double e = doc.m_dFrom + (doc.m_dTo - doc.m_dFrom) * click.fraction();
        // The right edge reads sample m_nCount, so the array needs m_nCount + 1 entries for a
        // click there to give a value.
        const long long p = TruncToLong(click.fraction() * doc.m_nCount);
        if (!holds(doc.m_pSeries, p)) {
            return "";
        }
        return "Energy: " + formatReal(e) + " eV, " + formatReal(at(doc.m_pSeries, p));
    }
    const TimeClick t = timeClick(doc, run, click);
    if (!holds(doc.m_pSeries, t.sample)) {
        return "";
    }
    if (doc.m_nKind == GraphKind::Charge) {
        return chargeLeftText(doc, run, t);
    }
    const std::string value = formatReal(at(doc.m_pSeries, t.sample));
    if (doc.m_nKind == GraphKind::Current) {
        return "For the time of " + formatInt(t.time) + " fs, the current is " + value + " at " +
               formatReal(doc.m_dFrom) + " Ang.";
    }
    return "For the time of " + formatInt(t.time) + " fs, the center of charge is " + value +
           " Ang in the range from " + formatReal(doc.m_dFrom) + " to " + formatReal(doc.m_dTo) +
           " Ang.";
}

std::string rightText(const CZelDoc& doc, const ViewRunInfo& run, const PlotClick& click) {
    long long first = 0;
    long long last = 0;
    const GraphArrays arrays = KindFacts(*doc.m_nKind).arrays;
    if (arrays == GraphArrays::DensityAndPotential) {
        const GridRange range = DisplayGridRange(doc, run);
        // The window reaches a fiftieth of the range to either side: 400 points give 8 samples
        // each way. Below 50 points the integer division gives 0, and the sample under the pointer
        // is both minimum and maximum.
        const long long points = range.last - range.first;
        const long long g = TruncToLong(click.fraction() * static_cast<double>(points) +
                                        static_cast<double>(range.first));
        // The window in array indices: grid index i is density sample i − i0.
        if (!limitWindow(doc.m_pDensity, g - range.first, points / 50, 0, points, first, last)) {
            return "";
        }
        const Extremes e = findExtremes(doc.m_pDensity, first, last);
        auto position = [&](long long k) {
            // Array index 0 lies at m_dFrom, so the grid offset is not needed here: from 0 to 200
            // over 400 points, k = 100 is position 50.
            const double offset =
                points != 0 ? static_cast<double>(k) * (doc.m_dTo - doc.m_dFrom) / points : 0.0;
            return formatInt(TruncToLong(offset + doc.m_dFrom));
        };
        return extremaText("Position", position(e.minAt), position(e.maxAt), "Ang", e);
    }
    if (arrays == GraphArrays::Spectrum) {
        const long long n = doc.m_nCount;
        const long long p = TruncToLong(click.fraction() * static_cast<double>(n));
        if (!limitWindow(doc.m_pSeries, p, n / 50, 0, n, first, last)) {
            return "";
        }
        const Extremes e = findExtremes(doc.m_pSeries, first, last);
        auto energy = [&](long long j) {
            const double offset =
                n != 0 ? (doc.m_dTo - doc.m_dFrom) * static_cast<double>(j) / n : 0.0;
            return formatReal(doc.m_dFrom + offset);
        };
        return extremaText("Energy", energy(e.minAt), energy(e.maxAt), "eV", e);
    }
    const TimeClick t = timeClick(doc, run, click);
    // The lower bound 1 keeps sample 0 out of the window even for a click at the left edge.
    if (!limitWindow(doc.m_pSeries, t.sample, (t.samples - 1) / 50, 1, t.samples, first, last)) {
        return "";
    }
    const Extremes e = findExtremes(doc.m_pSeries, first, last);
    return extremaText("Time", formatInt(sampleTime(doc, t, e.minAt)),
                       formatInt(sampleTime(doc, t, e.maxAt)), "fs", e);
}

// The text of a click, or the kind's click-inside message when the point is outside the plot.
template <class Compose>
std::string clickText(const CZelDoc& doc, const ViewRunInfo& run, int w, int h, int x, int y,
                      std::size_t limit, Compose compose) {
    // Held until the text is complete, because the composers read the kind, the limits and the
    // arrays, which must belong to the same state.
    std::lock_guard lock(doc.m_mutex);
    if (!doc.m_nKind) {
        return "";
    }
    std::string text;
    // Both edges count as inside. For a width of 444, x from 22 to 422 gives X from 0 to 400 with
    // W = 400. Passing the test also means that W is not negative.
    if (x >= kMargin && x <= w - kMargin && y >= kMargin && y <= h - kMargin) {
        text = compose(doc, run, PlotClick{x - kMargin, w - 2LL * kMargin});
    } else {
        text = KindFacts(*doc.m_nKind).clickInside;
    }
    // The limit counts bytes, and a longer text loses its end without a mark.
    if (text.size() > limit) {
        text.resize(limit);
    }
    return text;
}

}  // namespace

std::string LeftClickText(const CZelDoc& doc, const ViewRunInfo& run, int w, int h, int x, int y) {
    return clickText(doc, run, w, h, x, y, kLeftTextLimit, leftText);
}

std::string RightClickText(const CZelDoc& doc, const ViewRunInfo& run, int w, int h, int x, int y) {
    return clickText(doc, run, w, h, x, y, kRightTextLimit, rightText);
}

void OnLeftButtonDown(const CZelDoc& doc, const ViewRunInfo& run, int w, int h, int x, int y,
                      StatusTextSink& sink) {
    // The text is complete and the lock taken for it released before the sink is called, so a slow
    // sink does not hold up the document.
    sink.showStatusText(LeftClickText(doc, run, w, h, x, y));
}

void OnRightButtonDown(const CZelDoc& doc, const ViewRunInfo& run, int w, int h, int x, int y,
                       StatusTextSink& sink) {
    sink.showStatusText(RightClickText(doc, run, w, h, x, y));
}
