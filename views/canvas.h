#pragma once

// The surface every graph picture is drawn on: the window, a picture file and the printed page.
// The desktop program implements it over QPainter; tests record the calls.
//
// Coordinates are whole units of the caller's mapping: pixels with y downwards for the window and
// picture files, 0.01 inch with y upwards for the printed page. The implementation maps them to
// its device; the drawing code never sees the device.

#include <string>

// A pen colour as red, green, blue (0..255).
struct PenColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const PenColour&, const PenColour&) = default;
};

inline constexpr PenColour kBlackPen{0, 0, 0};

class Canvas {
  public:
    virtual ~Canvas() = default;
    // The drawable area in the caller's units (pixels of a window or picture).
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Fills the whole area white.
    virtual void clear() = 0;
    // The pen of the lines and rectangles that follow: 1 unit wide, solid. Black until set.
    virtual void setPen(PenColour colour) = 0;
    // Moves the current point without drawing.
    virtual void moveTo(int x, int y) = 0;
    // Draws from the current point to (x, y), which becomes the current point. As with the
    // platform's line call, the end point itself is not painted.
    virtual void lineTo(int x, int y) = 0;
    // Text with its top-left corner at (x, y), in the default font and in black, on a transparent
    // background.
    virtual void text(int x, int y, const std::string& text) = 0;
    // The outline of a rectangle with the current pen (not filled).
    virtual void rectangle(int left, int top, int right, int bottom) = 0;
};
