/*
 * Calls PlotMain directly with string streams for its two outputs, so a test can compare the
 * status and both texts exactly, then loads the written picture and counts its pixels of one
 * colour.
 */
#pragma once

// Runs zelmora-plot in the test process and reads the pictures it wrote.

#include <QImage>
#include <QString>

#include <sstream>
#include <string>
#include <vector>

#include "app/plot/plot_command.h"

struct PlotOutcome {
    int status = 0;
    std::string out;
    std::string err;
};

inline PlotOutcome runPlot(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    PlotOutcome outcome;
    outcome.status = PlotMain(args, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// Pixels of exactly this colour.
inline int countColour(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// A missing or unreadable file gives a null image, not an error, and countColour finds 0 pixels in
// it.
inline QImage loadPicture(const std::string& path) {
    return QImage(QString::fromStdString(path));
}
