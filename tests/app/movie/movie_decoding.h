#pragma once

// A movie file read back through libavformat and libavcodec for the tests: its size, frame
// count and duration, and its frames as RGB pixels.

#include <string>
#include <vector>

struct DecodedMovie {
    bool read = false;
    std::string error;
    std::string codec;        // the stream's codec name ("h264", "vp9", "gif")
    std::string pixelFormat;  // as the stream holds its pictures ("yuv420p", "pal8", ...)
    int width = 0;
    int height = 0;
    int frames = 0;              // frames decoded
    double durationSeconds = 0;  // the container's duration of the stream
    // The frames asked for when reading, 3 bytes (R, G, B) a pixel, rows width * 3 apart.
    std::vector<std::vector<unsigned char>> kept;
};

// Reads `path` whole; keeps the frames numbered in `keep` (−1: the last one).
DecodedMovie DecodeMovie(const std::string& path, const std::vector<int>& keep = {});

// The mean over the pixels of |a − b| of each channel, the largest of the three; `b` is 3 bytes
// a pixel like `a`.
double MeanChannelDifference(const std::vector<unsigned char>& a,
                             const std::vector<unsigned char>& b);
