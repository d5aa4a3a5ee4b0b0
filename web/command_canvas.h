#pragma once

// A canvas that keeps its calls as lines of text, one call a line, for the page to paint on an
// HTML canvas: "C" clear, "P r g b" pen, "M x y" move, "L x y" line, "R l t r b" rectangle,
// "T x y text" text (the rest of the line). The drawing routines run in the worker; the page's
// thread replays the lines of the latest drawing at its frame rate.

#include <string>

#include "views/canvas.h"

class CommandCanvas : public Canvas {
  public:
    CommandCanvas(int width, int height) : width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    void clear() override;
    void setPen(PenColour colour) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void text(int x, int y, const std::string& text) override;
    void rectangle(int left, int top, int right, int bottom) override;

    // The calls so far; taking them starts an empty list.
    std::string take();

  private:
    void numbers(char op, std::initializer_list<int> values);
    int width_;
    int height_;
    std::string lines_;
};
