#pragma once

// A transmission curve file of two curves, shared by the reader's and the drawing's tests.

#include <string>

inline const std::string kCurveHeader =
    "energy_eV,bias_V,potential_index,transmission,reflection\r\n";

// Two curves, rows out of energy order; the second has T = 0 in the middle.
inline const std::string kTwoCurves = kCurveHeader +
                                      "0.3,0,0,0.5,0.5\r\n"
                                      "0.1,0,0,0.01,0.99\r\n"
                                      "0.2,0,0,1,0\r\n"
                                      "0.1,0.05,1,0.002,0.998\r\n"
                                      "0.2,0.05,1,0,1\r\n"
                                      "0.3,0.05,1,0.1,0.9\r\n";
