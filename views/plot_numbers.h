#pragma once

// The number rules shared by the screen drawing, the printed page and the mouse readouts: the
// truncations of the drawing formulas made safe for any real, the y-axis exponent and tick number,
// and the time a graph shows.

#include <optional>
#include <string>
#include <vector>

#include "graphs/zel_doc.h"
#include "views/view_run_info.h"

// int(x): truncation toward zero, saturated at ±1e18; NaN gives 0.
long long TruncToLong(double x);
// A device coordinate: truncation toward zero, saturated far outside any device (±1e6) so that an
// extreme sample still gives a line off the edge instead of an overflow; NaN gives 0.
int ToCoordinate(double x);
// a × b / c on integers with truncation toward zero, without overflow (saturated); c = 0 gives 0.
long long MulDiv(long long a, long long b, long long c);

// True for a scale value that a logarithm and a division can use: finite and above 0.
bool IsUsableScale(double value);

// e = int(floor(lg S) − 1) for a usable scale S, and the number int(10^(−e) × value).
long long ScaleExponent(double scale);
long long ScaledNumber(double value, long long exponent);

// The y-axis label and tick number: the exponent e = int(floor(lg S) − 1) of exponentOf, the
// label prefix + e + ")", and the number int(10^(−e) × numberOf) × sign. Empty when exponentOf is
// not a usable scale or numberOf is not finite.
struct YScaleTexts {
    std::string label;
    std::string number;
};
std::optional<YScaleTexts> MakeYScale(const char* prefix, double exponentOf, double numberOf,
                                      int sign = 1);

// P = int(lg R) for the place of the right x label; 0 when R is not a usable scale.
int LabelDigits(double rightValue);

// The sample `index` of an array, or 0 where the array has no such entry.
inline double SampleOr0(const std::vector<double>& values, long long index) {
    return index >= 0 && index < static_cast<long long>(values.size())
               ? values[static_cast<std::size_t>(index)]
               : 0.0;
}
// The last of the indices ..last that the array holds, so that a scan for extremes stops at the
// array's end (0 rather than a sample counts for the indices beyond).
long long LastHeld(const std::vector<double>& values, long long last);

// The time the status line and the printed page show, fs: the document's stored time while no
// calculation runs, else the running time of the latest step.
long long ShownTimeFs(const CZelDoc& doc, const ViewRunInfo& run);
// The elapsed step count above which the time per step is shown.
inline constexpr int kStepsBeforeSpeed = 15;

// N: the samples in the display time of a time graph, 0 when the time step is unusable.
long long DisplaySamples(const CZelDoc& doc, const ViewRunInfo& run);
// i0 and i1 of a density graph; an empty range when the grid step is unusable.
GridRange DisplayGridRange(const CZelDoc& doc, const ViewRunInfo& run);
