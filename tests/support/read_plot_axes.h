#pragma once

// Reads the axes of a picture with real axes back from what a RecordingCanvas recorded: the plot
// area from the black axis lines, and each tick number with the place of its tick mark, so that
// the tests can say where a value lies without knowing the layout.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/recording_canvas.h"

struct ReadTick {
    std::string label;
    int at = 0;  // x of an x tick, y of a y tick
};

struct ReadAxes {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::vector<ReadTick> x;  // from left to right
    std::vector<ReadTick> y;  // from top to bottom
    int yMinorTicks = 0;

    std::vector<std::string> xLabels() const { return labels(x); }
    std::vector<std::string> yLabels() const { return labels(y); }
    // The place of the tick labelled `label`, if there is one.
    std::optional<int> xOf(const std::string& label) const { return find(x, label); }
    std::optional<int> yOf(const std::string& label) const { return find(y, label); }

  private:
    static std::vector<std::string> labels(const std::vector<ReadTick>& ticks) {
        std::vector<std::string> out;
        for (const ReadTick& t : ticks) {
            out.push_back(t.label);
        }
        return out;
    }
    static std::optional<int> find(const std::vector<ReadTick>& ticks, const std::string& label) {
        for (const ReadTick& t : ticks) {
            if (t.label == label) {
                return t.at;
            }
        }
        return std::nullopt;
    }
};

// The y axis is the longest black vertical line, the x axis the black horizontal line from its
// foot; tick marks are short black lines outside the plot area, their numbers the texts beside
// them (7 pixels a character, as the drawing reckons).
inline std::optional<ReadAxes> ReadPlotAxes(const RecordingCanvas& canvas) {
    ReadAxes axes;
    int longest = 0;
    for (const CanvasSegment& s : canvas.segmentsWith(kBlackPen)) {
        if (s.from.x == s.to.x && s.to.y - s.from.y > longest) {
            longest = s.to.y - s.from.y;
            axes.left = s.from.x;
            axes.top = s.from.y;
            axes.bottom = s.to.y;
        }
    }
    if (longest == 0) {
        return std::nullopt;
    }
    for (const CanvasSegment& s : canvas.segmentsWith(kBlackPen)) {
        if (s.from == CanvasPoint{axes.left, axes.bottom} && s.to.y == axes.bottom) {
            axes.right = s.to.x - 1;
        }
    }
    const auto width = [](const CanvasText& t) { return 7 * static_cast<int>(t.text.size()); };
    for (const CanvasSegment& s : canvas.segmentsWith(kBlackPen)) {
        if (s.to == CanvasPoint{axes.left, s.from.y} && s.from.y == s.to.y &&
            s.from.x < axes.left) {
            if (axes.left - s.from.x < 5) {
                ++axes.yMinorTicks;
                continue;
            }
            for (const CanvasText& t : canvas.texts) {
                if (t.at.y + 7 == s.from.y && t.at.x + width(t) < axes.left) {
                    axes.y.push_back({t.text, s.from.y});
                }
            }
        }
        if (s.from.y == axes.bottom && s.to.y > axes.bottom && s.from.x == s.to.x) {
            for (const CanvasText& t : canvas.texts) {
                if (t.at.y > axes.bottom && t.at.y < axes.bottom + 14 &&
                    t.at.x + width(t) / 2 == s.from.x) {
                    axes.x.push_back({t.text, s.from.x});
                }
            }
        }
    }
    const auto byPlace = [](const ReadTick& a, const ReadTick& b) { return a.at < b.at; };
    std::sort(axes.x.begin(), axes.x.end(), byPlace);
    std::sort(axes.y.begin(), axes.y.end(), byPlace);
    return axes;
}
