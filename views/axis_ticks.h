#pragma once

// The ticks of a plot axis at round numbers: on a linear axis steps of 1, 2 or 5 × 10^n with
// 4 to 8 ticks, the axis widened to the ticks that enclose the data; on a logarithmic axis the
// decades, with minor ticks between the labels. Pure
// functions of the data range, so that every picture with real axes chooses alike.

#include <string>
#include <vector>

// On a logarithmic axis every position (the ends and the ticks) is the decade logarithm lg of
// the value, so that axes of hundreds of decades need no value beyond the doubles.
struct AxisTicks {
    double low = 0;  // the axis ends: the outermost ticks
    double high = 1;
    double step = 1;                  // linear: between two ticks; logarithmic: decades per label
    std::vector<double> major;        // labelled ticks, from low to high
    std::vector<double> minor;        // unlabelled ticks between them (logarithmic axes only)
    std::vector<std::string> labels;  // one per major tick
    bool logarithmic = false;
};

// Linear ticks over the data range [from, to] (either order). A range of one point is widened
// around it, as is a range that is not finite; at most `maxTicks` ticks (4..8 for the default),
// fewer when the caller has room for fewer. Steps below `leastStep` are not taken (1 for an axis
// of whole numbers such as case numbers, which then may have fewer than 4 ticks).
AxisTicks LinearTicks(double from, double to, int maxTicks = 8, double leastStep = 0);

// Logarithmic ticks over the positive data range [from, to]: the decades that enclose it, at
// least one apart, labelled every 1, 2 or 5 × 10^n decades so that at most `maxLabels` are
// labelled; minor ticks at 2..9 times each decade, or, when labels skip decades, at the skipped
// ones (up to 60 decades). A range with no positive end gives the one decade 0.1 to 1.
AxisTicks LogTicks(double from, double to, int maxLabels = 8);

// The label of a linear tick at `value` on an axis of `step`: as many decimals as the step has,
// "2e-7" forms for very small or large steps, "0" for zero.
std::string LinearTickLabel(double value, double step);

// The label of the decade 10^d: "1", "0.01", "1000", "1e-5", "1e12".
std::string DecadeLabel(int d);
