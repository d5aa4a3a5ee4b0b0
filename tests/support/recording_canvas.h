/*
 * Turns drawing calls into plain lists that a test can inspect afterwards. The pen and the current
 * point are the shared state: lineTo copies both into the segment it records, so a later setPen
 * leaves earlier segments as they were. The queries scan the lists in drawing order and return
 * copies, which stay valid after a clear.
 */
#pragma once

// A Canvas that records every call, with small queries over what was drawn: the line segments of
// a pen, the texts and their places, the rectangles.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "views/canvas.h"

struct CanvasPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

struct CanvasSegment {
    CanvasPoint from;
    CanvasPoint to;
    PenColour pen;
};

struct CanvasText {
    CanvasPoint at;
    std::string text;
};

struct CanvasRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    PenColour pen;
};

class RecordingCanvas : public Canvas {
  public:
    RecordingCanvas(int width, int height) : width_(width), height_(height) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    // Empties the lists but keeps the pen and the current point, so a lineTo straight after it
    // starts from the old position.
    void clear() override {
        ++clears;
        segments.clear();
        texts.clear();
        rectangles.clear();
    }
    void setPen(PenColour colour) override { pen_ = colour; }
    void moveTo(int x, int y) override { current_ = {x, y}; }
    // The end becomes the next start: moveTo(0, 0), lineTo(5, 0), lineTo(5, 3) records (0, 0)-(5,
    // 0) and (5, 0)-(5, 3).
    void lineTo(int x, int y) override {
        segments.push_back({current_, {x, y}, pen_});
        current_ = {x, y};
    }
    void text(int x, int y, const std::string& text) override { texts.push_back({{x, y}, text}); }
    void rectangle(int left, int top, int right, int bottom) override {
        rectangles.push_back({left, top, right, bottom, pen_});
    }

    int clears = 0;
    std::vector<CanvasSegment> segments;  // since the last clear
    std::vector<CanvasText> texts;
    std::vector<CanvasRectangle> rectangles;

    std::vector<CanvasSegment> segmentsWith(PenColour pen) const {
        std::vector<CanvasSegment> out;
        std::copy_if(segments.begin(), segments.end(), std::back_inserter(out),
                     [&](const CanvasSegment& s) { return s.pen == pen; });
        return out;
    }
    // Direction counts, so a line drawn from `to` to `from` does not match; the pen is ignored.
    bool hasSegment(CanvasPoint from, CanvasPoint to) const {
        return std::any_of(segments.begin(), segments.end(),
                           [&](const CanvasSegment& s) { return s.from == from && s.to == to; });
    }
    // The first text that starts with `prefix`, if any.
    std::optional<CanvasText> textStarting(const std::string& prefix) const {
        for (const auto& t : texts) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test; an empty prefix matches the first text.
            if (t.text.rfind(prefix, 0) == 0) {
                return t;
            }
        }
        return std::nullopt;
    }
    // The position must match exactly; where texts share a place, the earliest is returned.
    std::optional<CanvasText> textAt(CanvasPoint at) const {
        for (const auto& t : texts) {
            if (t.at == at) {
                return t;
            }
        }
        return std::nullopt;
    }
    bool hasText(const std::string& text) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const CanvasText& t) { return t.text == text; });
    }
    // Every pen other than black used for a segment.
    std::vector<PenColour> colouredPens() const {
        std::vector<PenColour> out;
        for (const auto& s : segments) {
            // The search through `out` keeps each pen once, in order of first use.
            if (!(s.pen == kBlackPen) && std::find(out.begin(), out.end(), s.pen) == out.end()) {
                out.push_back(s.pen);
            }
        }
        return out;
    }

  private:
    int width_;
    int height_;
    PenColour pen_ = kBlackPen;
    CanvasPoint current_;
};
